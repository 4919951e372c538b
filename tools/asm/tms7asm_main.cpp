/*
 * Hands the arguments, without the program's name, and the standard streams to run_tms7asm.
 */
#include <iostream>

#include "tools/asm/command_line.h"

int main(int argc, char** argv) {
  return vantor::tms7::run_tms7asm(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
