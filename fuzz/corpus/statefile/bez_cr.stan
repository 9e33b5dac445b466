<PLIK>file:///media/pendrive/klasa.kdl
<ZMIANY>TRUE