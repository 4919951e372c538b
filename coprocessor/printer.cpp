// Printer output: the byte stream the machine prints, appended to a file.
#include "coprocessor/printer.h"

#include <cstdio>

namespace vantor {

void open_printer_file(Machine& m) {
  Printer& p = m.printer;
  p.printer_path = m.shell.start_directory + "vantor-printer.txt";
  // Binary append: 0x0D, 0x0A and 128-255 land exactly as printed.
  p.printer_file = std::fopen(p.printer_path.c_str(), "ab");
}

void printer_output(Machine& m, uint8_t byte) {
  Printer& p = m.printer;
  if (p.printer_file == nullptr) open_printer_file(m);
  if (p.printer_file == nullptr) return;  // dropped; the next byte tries again
  // Flushed byte by byte so the text shows in the file while the program
  // runs.  A failed write is ignored.
  std::fputc(byte, p.printer_file);
  std::fflush(p.printer_file);
}

}  // namespace vantor
