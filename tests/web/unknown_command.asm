* A cartridge that sends the co-processor a command it does not know (200):
* the machine shows its "fonction 200 non prevue" message box.
        INCLUDE "hardware.inc"
        ORG  >7F00
START   MOV  %200,A
        TRAP T_SEND
LOOP    TRAP T_POLL
        JMP  LOOP
        ORG  >7FFC
        TEXT "VT"
        DATA START
