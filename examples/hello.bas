# hello.bas: a small numbered-mode program for tapeloom.
# Lines starting with '#' are comments and never reach the tape.
10 REM Hello from tapeloom
20 BORDER 1: PAPER 1: INK 7: CLS
30 FOR i=1 TO 10
40 PRINT AT i,i;"Hello, Spectrum!"
50 NEXT i
60 PRINT AT 15,0;"Press a key..."
70 PAUSE 0
80 GO TO 20
