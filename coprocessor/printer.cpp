// Printer output: the byte stream the machine prints, appended to a file.
#include "coprocessor/printer.h"

#include <sys/file.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vantor {

namespace {

// Past this many bytes waiting for another instance to finish its line,
// this one waits for the lock instead: a line that long is no line.
constexpr size_t PENDING_LIMIT = 4096;

void lose(Machine& m, size_t count, int error_number) {
  Printer& p = m.printer;
  p.bytes_lost += static_cast<int64_t>(count);
  if (p.failure_reported || m.host == nullptr) return;
  p.failure_reported = true;
  m.host->show_message(false,
                       "The printer file " + p.printer_path + " cannot be written (" +
                           std::strerror(error_number) +
                           "): what the machine prints is lost.",
                       "Printer");
}

// Takes the lock for a line.  Returns false when another instance holds it
// and `wait` is false.  Where the file system has no locks, lines go
// unlocked.
bool lock_line(Printer& p, bool wait) {
  if (p.line_locked) return true;
  const int operation = LOCK_EX | (wait ? 0 : LOCK_NB);
  int result;
  do {
    result = ::flock(::fileno(p.printer_file), operation);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && errno == EWOULDBLOCK) return false;
  p.line_locked = result == 0;
  return true;
}

void unlock_line(Printer& p) {
  if (!p.line_locked) return;
  ::flock(::fileno(p.printer_file), LOCK_UN);
  p.line_locked = false;
}

// Writes the waiting bytes.  Flushed at once, so the text shows in the file
// while the program runs.
void write_pending(Machine& m) {
  Printer& p = m.printer;
  errno = 0;
  const bool written = std::fwrite(p.pending.data(), 1, p.pending.size(), p.printer_file) ==
                           p.pending.size() &&
                       std::fflush(p.printer_file) == 0;
  if (!written) {
    lose(m, p.pending.size(), errno != 0 ? errno : EIO);
    std::clearerr(p.printer_file);
  }
  const bool line_ended = !p.pending.empty() && p.pending.back() == '\n';
  p.pending.clear();
  if (line_ended) unlock_line(p);
}

}  // namespace

Printer::~Printer() {
  if (printer_file == nullptr) return;
  if (!pending.empty() && lock_line(*this, true)) {
    std::fwrite(pending.data(), 1, pending.size(), printer_file);
  }
  std::fclose(printer_file);  // the lock goes with the file
}

void open_printer_file(Machine& m) {
  Printer& p = m.printer;
  p.printer_path = m.shell.start_directory + "vantor-printer.txt";
  // Binary append: 0x0D, 0x0A and 128-255 land exactly as printed, and
  // every write lands at the file's end whoever else appends.
  p.printer_file = std::fopen(p.printer_path.c_str(), "ab");
}

void printer_output(Machine& m, uint8_t byte) {
  Printer& p = m.printer;
  if (p.printer_file == nullptr) open_printer_file(m);
  if (p.printer_file == nullptr) {  // dropped; the next byte tries again
    lose(m, 1, errno);
    return;
  }
  p.pending.push_back(static_cast<char>(byte));
  if (!lock_line(p, p.pending.size() >= PENDING_LIMIT)) return;  // another instance is mid-line
  write_pending(m);
}

}  // namespace vantor
