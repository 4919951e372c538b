#include "host/sdl/start_timing.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace vantor::desktop {
namespace {

// Milliseconds since the process started, from the kernel's record of its
// start (in clock ticks since boot, so to 10 ms) and the boot-time clock.
// Negative when the record cannot be read.
double milliseconds_since_process_start() {
  std::ifstream stat_file("/proc/self/stat");
  std::string line;
  if (!std::getline(stat_file, line)) return -1;
  // The command name in brackets may hold spaces; the fields after it are
  // plain numbers, the start time being the 20th of them.
  const size_t name_end = line.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(line.substr(name_end + 1));
  std::string field;
  for (int i = 0; i < 20 && fields >> field; ++i) {
  }
  if (!fields) return -1;
  const double start_seconds = std::strtod(field.c_str(), nullptr) / sysconf(_SC_CLK_TCK);
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (now.tv_sec + now.tv_nsec / 1e9 - start_seconds) * 1000.0;
}

}  // namespace

void report_first_frame() {
  const char* setting = std::getenv("VANTOR_TIMING");
  if (setting == nullptr || std::strcmp(setting, "stderr") != 0) return;
  std::fprintf(stderr, "vantor: first frame presented %.0f ms after start\n",
               milliseconds_since_process_start());
  std::fflush(stderr);
}

}  // namespace vantor::desktop
