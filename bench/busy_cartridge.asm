* busy_cartridge.asm: a CPU-bound loop (register, memory, port and jump
* work, a call and a return) under a page of text, for --bench:
*   tms7asm bench/busy_cartridge.asm -I firmware/rom --image 0x0200:0x7E00:0:busy.bin
*   vantor-headless --snapshot busy.bin --frames 4000 --bench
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
        CLR  B
LOOP    MOV  R44,A              ; register, memory, port and jump work
        ADD  %3,A
        MOV  A,R44
        STA  @>C100(B)
        LDA  @>C140
        XOR  R44,R45
        XORP %>08,P6            ; the speaker bit
        CMP  %>40,A
        JZ   SKIP
        INC  B
SKIP    DECD R47
        CALL @ROUTINE
        DJNZ R43,LOOP
        JMP  LOOP
ROUTINE RETS
GREETING TEXT "Busy.",0
        ORG  >7FFC
        TEXT "VT"
        DATA START
