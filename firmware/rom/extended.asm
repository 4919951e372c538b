; ===========================================================================
; vantor boot image for models 1-4: 69,632 bytes, the 64 KB system ROM
; followed by the 4 KB internal ROM at >F000-FFFF.
;
; The internal ROM holds the same services as the model 0 ROM and starts
; the monitor.  The monitor's banner lives in the system ROM: writing P57
; shows its upper half in the banked window (bank 3, >0200-7FFF = system
; ROM >8200-FFFF), reading P57 hides it again.
; ===========================================================================
        INCLUDE "hardware.inc"

FONTSHIFT EQU 1                 ; models 1-4: font record n is character n + 1
CARTSIG EQU >7FFC

        ORG  >F000
        INCLUDE "startup.inc"
        INCLUDE "link.inc"
        INCLUDE "video.inc"
        INCLUDE "monitor.inc"
        INCLUDE "sound.inc"
        INCLUDE "mouse.inc"
BANNERON MOVP %0,SYSROM         ; bank 3: the system ROM's upper half
        RETS
BANNEROFF MOVP SYSROM,A         ; back to the RAM bank
        RETS
        INCLUDE "vectors.inc"

; In the system ROM, seen through bank 3.
        ORG  >0200
BANNER  TEXT "VANTOR  -  extended model",0
        TEXT "This line comes from the system ROM.",0
