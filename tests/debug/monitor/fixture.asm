* fixture.asm: a model 0 internal ROM for the monitor's scripts.  A loop
* counts in A, calls a routine that writes it to video memory through P46
* and keeps a copy at >C000; timer 1 raises INT2, whose handler counts in
* R10.
        ORG >F800
START   MOV %>40,B
        LDSP
        MOVP %>04,P0            ; INT2 enabled
        MOVP %>40,P2            ; timer 1 reload
        MOVP %>80,P3            ; start, prescale 1
        CLR A
        EINT
LOOP    INC A
        CALL @SHOW
CHECK   NOP
        JMP LOOP

SHOW    MOVP A,P46
        STA @>C000
        RETS

INT2    INC R10
        RETI

        ORG >FFFA
        DATA INT2
        ORG >FFFE
        DATA START
