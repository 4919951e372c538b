* speech.asm: a model 0 internal ROM that sends one short utterance to the
* speech synthesizer through the co-processor (command 9 and its 24 data
* bytes: two voiced frames and a stop frame), then stores every byte the
* co-processor hands over from R64 on, as keys.asm does.  Once the
* utterance has played, the co-processor reports 4 (speech done).
LINK    EQU P48
PORTA   EQU P4
PORTB   EQU P6
POINTER EQU R11                 ; R10:R11
COUNT   EQU R20
        ORG >F800
START:  MOV %>60,B              ; the stack from R97 on
        LDSP
        CLR B
        MOVP %>03,P0            ; INT1 enabled, the reset's request dropped
        MOV %9,A                ; speak: 24 data bytes follow
        CALL @SEND
        MOVD %UTTERANCE,POINTER
        MOV %24,COUNT
.next   LDA *POINTER
        CALL @SEND
        INC POINTER
        ADC %0,R10
        DJNZ COUNT,.next
        MOVP %>03,P0            ; drop the acknowledges' requests
        EINT
.idle   JMP .idle

* Hands A to the co-processor: the byte in P48, the strobe on port B bit 0
* until port A bit 0 says it was taken, then the strobe dropped until port
* A bit 0 falls again.
SEND:   MOVP A,LINK
        ORP %>01,PORTB
.taken  BTJZP %>01,PORTA,.taken
        ANDP %>FE,PORTB
.done   BTJOP %>01,PORTA,.done
        RETS

INT1:   MOVP LINK,A
        STA @>0040(B)           ; R64 + B
        INC B
        ORP %>02,PORTB          ; acknowledge
.wait   BTJZP %>01,PORTA,.wait
        ANDP %>FD,PORTB
        RETI

UTTERANCE
        BYTE >C5,>2B,>26,>2C,>3D,>E2,>84,>24,>39,>4F,>0B,>77
        BYTE >FC,>FF,>FF,>FF,>FF,>FF,>FF,>FF,>FF,>FF,>FF,>FF

        ORG >FFFC
        DATA INT1
        DATA START
