# numbers.bas: numeric literals of every shape, user functions and DATA.
# Negative, fractional and exponent literals, BIN in binary and in hex,
# whole numbers in the short form and the largest magnitudes the Spectrum
# holds. Convert with: tapeloom -o numbers.tap numbers.bas
10 REM Numbers, functions and DATA
20 DEF FN h(x,y)=SQR (x*x+y*y)
30 DEF FN c$(a$,n)=a$(n TO )
40 LET a=-1.5: LET b=.25: LET c=-.5e-3: LET d=1E10: LET e=6.02e23
50 LET m=BIN 10110011: LET k=BIN 0xFF00: LET z=0: LET t=1.7e38
60 PRINT a;" ";b;" ";c;" ";d;" ";e
70 PRINT m,k,FN h(3,4),t
80 PRINT FN c$("tapeloom",5)
90 PRINT INT (PI*1e2)/100;" ";ABS -7;" ";SGN -2;" ";EXP 1;" ";LN 10
100 PRINT SIN (PI/6),COS 0,TAN (PI/4)
110 PRINT ASN 1,ACS 0,ATN 1
120 PRINT STR$ 65535;" ";STR$ 65536;" ";VAL "1.5e-3";" ";VAL$ """ok"""
130 RESTORE 200
140 FOR i=1 TO 3: READ v: PRINT v;" ";: NEXT i
150 PRINT LEN "abc";" ";CODE "A";" ";CHR$ 65
160 IF a<0 AND b>=0.25 OR c<=-1 THEN PRINT "yes"
170 IF NOT z THEN PRINT z<>1
180 RANDOMIZE 1: PRINT RND*10
190 STOP
200 DATA -65535,123.456,3e-39
