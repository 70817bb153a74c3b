# streams.bas: a tour of the remaining keywords: streams and channels held
# in variables, the printer, tape, memory, ports and the Interface 1 words.
# It is meant to be listed rather than run from start to end.
10 REM Streams, tape, memory and ports
20 CLEAR 32767: LET s=3
30 OPEN #s,"p": PRINT #s;"to the printer": CLOSE #s
40 LPRINT "lprint";CHR$ 13: LLIST 10: COPY
50 INPUT "Your name? ";n$: INPUT LINE l$
60 PRINT "Hello ";n$;STR$ s
70 GO SUB 200
80 OUT 254,BIN 111: PRINT IN 254,PEEK 23672+256*PEEK 23673
90 DIM a(10): DIM b$(3,8): LET a(1)=-1e-2
100 LIST 200: PAUSE 50: STOP
110 SAVE "demo" LINE 10: VERIFY "demo"
120 LOAD "" CODE 32768,10: MERGE "more"
130 CAT 1: FORMAT "m";1;"x": MOVE "a" TO "b": ERASE "m";1;"x"
140 CONTINUE: RUN 10
150 NEW
200 FOR j=10 TO 0 STEP -2: NEXT j
210 RETURN
