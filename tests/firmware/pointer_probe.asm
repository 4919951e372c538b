* pointer_probe.asm: reads the pointer through the ROM without end, so a
* test can set the mouse and look at R36:R37 (X) and R38 (Y).
        INCLUDE "hardware.inc"
        ORG  >0200
START   TRAP T_WAIT             ; a frame shown first: the pointer reports
        TRAP T_WAIT
LOOP    TRAP T_MOUSE
        JMP  LOOP
        ORG  >7FFC
        TEXT "VT"
        DATA START
