; ===========================================================================
; vantor demo: what the built-in snapshot shows.
;
; A program in RAM (>0200-7FFF), started by the ROM through the signature at
; >7FFC.  It draws a mix-mode screen - double-height title, coloured and
; attributed text, a block-graphic band, a bitmap area - then plays a tune,
; says hello, echoes typed keys (RETURN prints the line, digits are
; spoken), and lets the mouse draw in the bitmap area.
;
; The snapshot is taken when the program reaches READY.
; ===========================================================================
        INCLUDE "hardware.inc"
        INCLUDE "layout.inc"

; Demo registers (R40-R95 belong to programs).
CURCOL  EQU  R40                ; typing cursor column
CURROW  EQU  R41                ; typing cursor row
LINELEN EQU  R42                ; characters typed on this line
COLOUR  EQU  R43                ; drawing colour, 1-7
LASTXH  EQU  R44                ; mouse state last shown
LASTXL  EQU  R45
LASTY   EQU  R46
LASTBTN EQU  R47
ROWSEL  EQU  R48                ; scratch: row for ROWADDR
T0      EQU  R50                ; scratch registers
T1      EQU  R51
T2      EQU  R52
T3      EQU  R53
T4      EQU  R54
T5      EQU  R55

LINEBUF EQU  >C700              ; the line being typed, for the printer (RAM)

        ORG  >0200
START   MOV  %1,COLOUR
        CALL @CLEARPAGE
        CALL @BLOCKSET
        CALL @DRAWTEXT
        CALL @BAND
        CALL @SWATCH
        MOVD %PAGE,R5           ; show it: page base, row 0 hidden, mix mode
        MOV  %V_BAPA,A
        TRAP T_VBASE
        MOV  %V_CM2,A
        CLR  B
        TRAP T_VREG
        MOV  %V_CM4,A
        MOV  %D_TEXT,B
        TRAP T_VREG
        MOV  %V_CM3,A
        MOV  %>C0,B
        TRAP T_VREG
        MOV  %ROW_TYPE0,CURROW
        CLR  CURCOL
        CLR  LINELEN
        MOV  %>FF,LASTBTN
READY   MOVD %TUNE,R5           ; the snapshot starts here
        TRAP T_PLAY
        MOVD %GREETING,R5
        MOVD %GREETING_LENGTH,R7
        TRAP T_SPEAK

MAIN    CALL @CURSOR
        TRAP T_POLL
        JNC  .mouse
        CALL @KEY
.mouse  CALL @DOMOUSE
        JMP  MAIN

        INCLUDE "screen.inc"
        INCLUDE "typing.inc"
        INCLUDE "drawing.inc"
        INCLUDE "tune.inc"
        INCLUDE "speech/phrases.inc"

; The ROM starts a program that ends with this signature.
        ORG  >7FFC
        TEXT "VT"
        DATA START
