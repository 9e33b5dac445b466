<ZMIANY>FALSE
<PLIK>file:///home/anna/Dokumenty/klasa_2b.kdl
