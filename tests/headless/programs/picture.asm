* picture.asm: a model 0 internal ROM that fills the screen in mapping
* mode and then plays a square wave on the speaker, for ever.
*
* Line L (250 down to 1) of the 250 mapping lines has, in cell C (40 down
* to 1), the blue plane L, the green plane C and the red plane L xor C.
* The border is green.
REGPORT EQU P45
DATAPORT EQU P46
LINES   EQU R3
CELLS   EQU R4
        ORG >F800
START:  MOVP %6,REGPORT         ; CM3: mapping mode
        MOVP %>80,REGPORT
        MOVP %7,REGPORT         ; CM4: border colour 2, green
        MOVP %>40,REGPORT
        MOVP %1,REGPORT         ; access address >FFFF ...
        MOVP %>FF,REGPORT
        MOVP %2,REGPORT
        MOVP %>FF,REGPORT
        MOVP %10,REGPORT        ; ... so BAPA = >FFFF + 1 = 0
        MOVP %0,REGPORT
        MOVP %1,REGPORT         ; access address 0: writes start there
        MOVP %0,REGPORT
        MOVP %2,REGPORT
        MOVP %0,REGPORT
        MOV %250,LINES
.line   MOV %40,CELLS
.cell   MOV LINES,A
        MOVP A,DATAPORT         ; blue
        MOV CELLS,A
        MOVP A,DATAPORT         ; green
        MOV LINES,A
        XOR CELLS,A
        MOVP A,DATAPORT         ; red
        DJNZ CELLS,.cell
        MOVP %0,DATAPORT        ; the line's descriptor
        MOVP %0,DATAPORT
        DJNZ LINES,.line
TONE:   XORP %>08,P6            ; speaker bit
        MOV %200,R5
.wait   DJNZ R5,.wait
        JMP TONE
        ORG >FFFE
        DATA START
