# screen.bas: draws a loading screen and waits for a key. tapeloom-run -p
# saves it as a PNG, and tapeloom -S takes that PNG as the SCREEN$ of a tape:
#   tapeloom -o screen.tap examples/screen.bas
#   tapeloom-run -p screen.png screen.tap
#   tapeloom -a 10 -S screen.png -o game.tap loader.bas
10 REM A loading screen
20 BORDER 1: PAPER 1: INK 7: BRIGHT 0: CLS
30 FOR r=14 TO 21: PRINT AT r,0; PAPER 4;"                                ": NEXT r
40 INK 6: CIRCLE 200,120,16: FOR i=0 TO 7: PLOT 200+20*COS (i*PI/4),120+20*SIN (i*PI/4): DRAW 8*COS (i*PI/4),8*SIN (i*PI/4): NEXT i
50 INK 0: BRIGHT 0: FOR x=0 TO 224 STEP 32: PLOT x,63: DRAW 16,24: DRAW 15,-24: NEXT x
60 PRINT AT 3,3; INK 5; BRIGHT 1;"T A P E L O O M"
70 PRINT AT 5,3; INK 7;"a screen from a PNG"
80 PRINT AT 19,9; PAPER 4; INK 0;"press any key"
90 PAUSE 0
