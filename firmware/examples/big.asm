* big.asm: double width and double height.  A letter in double width
* takes two cells, written with the same code: the first shows its left
* half, the second its right half.  In double height the row below holds
* the lower halves: the same words written again there.
        INCLUDE "hardware.inc"
        ORG  >0200
START   MOVD %0,R5              ; text page at video address 0
        MOV  %V_BAPA,A
        TRAP T_VBASE
        MOV  %V_CM3,A           ; videotex mode, display on
        MOV  %>40,B
        TRAP T_VREG
        MOVD %80*2+2,R5         ; row 2, column 1: the upper halves
        TRAP T_VADDR
        MOVD %BIG,R5
        MOV  %YELLOW*32+A_DWIDE+A_DHIGH,R6
        TRAP T_TEXT
        MOVD %80*3+2,R5         ; row 3, column 1: the lower halves
        TRAP T_VADDR
        MOVD %BIG,R5
        MOV  %YELLOW*32+A_DWIDE+A_DHIGH,R6
        TRAP T_TEXT
        MOVD %80*5+2,R5         ; row 5: double width only, one row
        TRAP T_VADDR
        MOVD %BIG,R5
        MOV  %CYAN*32+A_DWIDE,R6
        TRAP T_TEXT
LOOP    TRAP T_POLL
        JMP  LOOP
BIG     TEXT "HHii!!",0         ; each character twice
        ORG  >7FFC              ; the ROM starts a program that ends so
        TEXT "VT"
        DATA START
