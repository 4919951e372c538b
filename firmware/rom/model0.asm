; ===========================================================================
; vantor model 0 internal ROM: 2,048 bytes at >F800-FFFF.
;
; Model selection patches three small ranges of this ROM (>FCAC-FCBB,
; >FDE5-FDE6, >FE82-FE83), so the code is laid out around them.
; Entry points for programs: the TRAP services listed in hardware.inc.
; ===========================================================================
        INCLUDE "hardware.inc"

FONTSHIFT EQU 0                 ; model 0: font record n is character n
CARTSIG EQU >7FFC               ; "VT" then the program's start address

        ORG  >F800
        INCLUDE "startup.inc"
        INCLUDE "link.inc"
        INCLUDE "video.inc"
ROM1END EQU  $                  ; must stay below >FCAC

        ORG  >FCBC
        INCLUDE "monitor.inc"
ROM2END EQU  $                  ; must stay below >FDE5

        ORG  >FDE7
        INCLUDE "sound.inc"
ROM3END EQU  $                  ; must stay below >FE82

        ORG  >FE84
        INCLUDE "mouse.inc"
BANNERON RETS
BANNEROFF RETS
BANNER  TEXT "VANTOR  -  no program in memory",0
        TEXT "Type: the keys echo here.",0
ROM4END EQU  $                  ; must stay below >FFD0

; TRAP vectors: TRAP n jumps through >FFFE - 2n.
        ORG  >FFD0
        DATA RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN,RETURN ; 23-16
        DATA RETURN             ; 15
        DATA WAIT               ; 14 T_WAIT
        DATA PUTTEXT            ; 13 T_TEXT
        DATA PLAY               ; 12 T_PLAY
        DATA MOUSEPOS           ; 11 T_MOUSE
        DATA SPEAK              ; 10 T_SPEAK
        DATA PRINT              ; 9  T_PRINT
        DATA POLL               ; 8  T_POLL
        DATA SEND               ; 7  T_SEND
        DATA VBASE              ; 6  T_VBASE
        DATA VADDR              ; 5  T_VADDR
        DATA VREG               ; 4  T_VREG
        DATA INT3               ; 3
        DATA INT2               ; 2
        DATA INT1               ; 1
        DATA RESET              ; 0: reset
