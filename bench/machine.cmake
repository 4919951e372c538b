# The whole-machine benchmark assembles its program with the assembler library.
set(BENCH_LIBS_machine vantor_asm)
