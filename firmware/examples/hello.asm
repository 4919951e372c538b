* hello.asm: a program for the vantor ROM.  Shows a line of text and
* echoes the keys typed after it.
        INCLUDE "hardware.inc"
        ORG  >0200
START   MOVD %0,R5              ; text page at video address 0
        MOV  %V_BAPA,A
        TRAP T_VBASE
        MOV  %V_CM3,A           ; videotex mode, display on
        MOV  %>40,B
        TRAP T_VREG
        MOVD %80*2+2,R5         ; row 2, column 1
        TRAP T_VADDR
        MOVD %GREETING,R5
        MOV  %YELLOW*32,R6
        TRAP T_TEXT
        MOVD %80*4+2,R5         ; keys go to row 4
        TRAP T_VADDR
LOOP    TRAP T_POLL             ; C = 1 and A = key code when a key changed
        JNC  LOOP
        CMP  %' ',A             ; show printable keys only
        JNC  LOOP
        CMP  %127,A
        JC   LOOP
        MOV  %WHITE*32,B
        MOVP B,VDATAW
        MOVP A,VDATAW
        JMP  LOOP
GREETING TEXT "Hello from my own program!",0
        ORG  >7FFC              ; the ROM starts a program that ends so
        TEXT "VT"
        DATA START
