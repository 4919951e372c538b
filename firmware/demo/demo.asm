; ===========================================================================
; vantor demo: what the built-in snapshot shows.
;
; A program in RAM (>0200-7FFF), started by the ROM through the signature at
; >7FFC.  It draws a mix-mode screen - double-height title, coloured and
; attributed text, a block-graphic band, a bitmap area - then plays a tune,
; says hello, echoes typed keys (RETURN prints the line, digits are
; spoken), lets the mouse draw in the bitmap area, and shows in a live
; line what the machine is doing: the co-processor's last key code, the
; speaker, the speech and the digits waiting.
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
PENDOWN EQU  R56                ; 1 while a stroke is being drawn
LX0     EQU  R57                ; the stroke's last point
LY0     EQU  R58
LX1     EQU  R59                ; its next point
LY1     EQU  R60
PX      EQU  R61                ; the pixel PLOT sets
PY      EQU  R62
DX      EQU  R63                ; LINE's distances, steps and error term
DY      EQU  R64
SX      EQU  R65
SY      EQU  R66
STEPS   EQU  R67
ERR     EQU  R68
QHEAD   EQU  R69                ; the digit queue: first waiting, how many
QCOUNT  EQU  R70
SHOWNKEY EQU R71                ; the live line as last shown
SHOWNSND EQU R72
SHOWNSPK EQU R73
SHOWNQ  EQU  R74
; R76-R79: SCROLL's two pointers

LINEBUF EQU  >C700              ; the line being typed, for the printer (RAM)
SHADOW  EQU  >C200              ; the typing area's 6 rows of 40 words (RAM)
QUEUE   EQU  >C400              ; 16 digits waiting to be said (RAM)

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
        CLR  PENDOWN
        CLR  QHEAD
        CLR  QCOUNT
        MOV  %>FF,SHOWNKEY      ; the live line is drawn at the first LIVE
        CALL @CLEARSHADOW
READY   MOVD %TUNE,R5           ; the snapshot starts here
        TRAP T_PLAY
        MOVD %GREETING,R5
        MOVD %GREETING_LENGTH,R7
        TRAP T_SPEAK
        TRAP T_WAIT             ; the pointer reports nothing sound before
        TRAP T_WAIT             ; the host has shown a frame: let one pass

MAIN    CALL @CURSOR
        TRAP T_POLL
        JNC  .mouse
        CALL @KEY
.mouse  CALL @DOMOUSE
        CALL @SPEAKNEXT
        CALL @LIVE
        JMP  MAIN

        INCLUDE "screen.inc"
        INCLUDE "typing.inc"
        INCLUDE "drawing.inc"
        INCLUDE "live.inc"
        INCLUDE "tune.inc"
        INCLUDE "speech/phrases.inc"

; The ROM starts a program that ends with this signature.
        ORG  >7FFC
        TEXT "VT"
        DATA START
