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

        INCLUDE "vectors.inc"
