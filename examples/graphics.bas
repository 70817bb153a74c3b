# graphics.bas: block graphics, user-defined graphics and colour.
# \a to \u are the user-defined graphics; a backslash followed by two of
# blank, ' . and : draws a block graphic (left half, right half). \* is the
# copyright sign and \\ a backslash. Graphics belong inside strings: the
# Spectrum's editor refuses a line with a graphic outside one ("C Nonsense
# in BASIC"), and the program stops there when run.
10 REM Graphics and colour
20 BORDER 0: PAPER 7: INK 0: CLS
30 FOR i=0 TO 7: READ b: POKE USR "a"+i,b: NEXT i
40 DATA BIN 00111100,BIN 01000010,BIN 10100101,BIN 10000001
50 DATA BIN 10100101,BIN 10011001,BIN 01000010,BIN 00111100
60 PRINT AT 0,0;"\a smile \a"
70 PRINT "\::\''\..\: \ :\' \ '\. \ .\  \':\.'\'.\.:\:.\:'"
80 PRINT "\a";"\b";"\s";"\t\u"
90 PRINT INK 2; FLASH 1;"\::"; FLASH 0; BRIGHT 1;"\*"; INVERSE 1;"x"; INVERSE 0; OVER 1;"\\"
100 PLOT 128,88: DRAW 50,-20: CIRCLE 128,88,40: DRAW -50,20,PI/2
110 PRINT AT 10,0;ATTR (0,0);" ";POINT (128,88);" ";SCREEN$ (0,2)
120 BEEP .25,0: BEEP 0.5,-12: BEEP 1e-1,12
130 IF INKEY$="" THEN GO TO 130
140 PRINT TAB 5;"done \..\..\.."; OVER 0
