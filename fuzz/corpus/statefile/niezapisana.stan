<ZMIANY>TRUE
<PLIK>file:///home/nauczyciel/klasy/3a%20zawodowa.kdl
