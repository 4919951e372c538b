* long_speech.asm: a model 0 internal ROM that streams the cartridge's
* bytes (bank 6, from >0200 on) to the speech synthesizer as fast as the
* link allows: command 9 with the first 24 bytes, then command 10 with the
* next 8 after every SPEECH_LOW (the byte 3).  Every byte the co-processor
* hands over is logged from >C000 on with the time it came: the byte, then
* the high and low bytes of a count of timer 1's underflows (INT2), one
* every 2,048 cycles from the start.
LINK    EQU P48
PORTA   EQU P4
PORTB   EQU P6
DATA    EQU R11                 ; R10:R11, the next byte to send
LOG     EQU R13                 ; R12:R13, the next log entry
TICKS   EQU R15                 ; R14:R15
COUNT   EQU R20
WANTED  EQU R21                 ; SPEECH_LOWs not answered yet
        ORG >F800
START:  MOV %>60,B              ; the stack from R97 on
        LDSP
        MOVD %>0200,DATA
        MOVD %>C000,LOG
        MOVP %>FF,P2            ; timer 1: 256 counts of 8 cycles
        MOVP %>80,P3            ; started, not prescaled
        MOVP %>0E,P0            ; INT2 alone enabled, both requests dropped
        EINT
        MOV %9,A                ; speak: 24 data bytes follow
        MOV %24,COUNT
        JMP .send
.main   MOVP %>07,P0            ; INT1 enabled again, the acknowledges'
.wait   CMP %0,WANTED           ; request dropped
        JZ .wait
        DEC WANTED
        MOV %10,A               ; 8 more data bytes follow
        MOV %8,COUNT
.send   CALL @SEND
.next   LDA *DATA
        CALL @SEND
        INC DATA
        ADC %0,R10
        DJNZ COUNT,.next
        JMP .main

* Hands A to the co-processor: the byte in P48, the strobe on port B bit 0
* until INT1's request says it was taken, then the strobe dropped until
* port A bit 0 falls.  (Port A bit 0 may still be up from the last byte
* received.)  INT1 stays off meanwhile; the timer's INT2 does not.
SEND:   MOVP %>06,P0            ; INT1 off, its request dropped
        MOVP A,LINK
        ORP %>01,PORTB
.taken  BTJZP %>02,P0,.taken
        ANDP %>FE,PORTB
.done   BTJOP %>01,PORTA,.done
        RETS

INT1:   PUSH A
        MOVP LINK,A
        CMP %3,A
        JNZ .log
        INC WANTED
.log    CALL @LOGA
        MOV R14,A
        CALL @LOGA
        MOV TICKS,A
        CALL @LOGA
        ORP %>02,PORTB          ; acknowledge
.wait   BTJZP %>01,PORTA,.wait
        ANDP %>FD,PORTB
        POP A
        RETI

* A into the log, unless it is full.
LOGA:   CMP %>C8,R12
        JZ .full
        STA *LOG
        INC LOG
        ADC %0,R12
.full   RETS

INT2:   INC TICKS
        ADC %0,R14
        RETI

        ORG >FFFA
        DATA INT2
        DATA INT1
        DATA START
