* keys.asm: a model 0 internal ROM that takes every byte the co-processor
* hands over and stores it, in order, from R64 on; B counts them.
*
* A hand-over: the co-processor puts the byte in P48, clears port A bit 0
* and raises INT1.  The handler reads P48, acknowledges on port B bit 1,
* waits for the co-processor to set port A bit 0, and drops the
* acknowledge again.
LINK    EQU P48
PORTA   EQU P4
PORTB   EQU P6
        ORG >F800
START:  MOVP %>03,P0            ; INT1 enabled, the reset's request dropped
        EINT
.idle   JMP .idle

INT1:   MOVP LINK,A
        STA @>0040(B)           ; R64 + B
        INC B
        ORP %>02,PORTB          ; acknowledge
.wait   BTJZP %>01,PORTA,.wait  ; until the co-processor has seen it
        ANDP %>FD,PORTB
        RETI

        ORG >FFFC
        DATA INT1
        DATA START
