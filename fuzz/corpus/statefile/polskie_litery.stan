<ZMIANY>TRUE
<PLIK>file:///home/ewa/%C5%81%C3%B3d%C5%BA/klasa%20I%23a.kdl
