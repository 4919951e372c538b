// vantor: the machine in a desktop window.
#include "host/sdl/application.h"
#include "host/sdl/command_line.h"

int main(int argc, char** argv) {
  vantor::desktop::Options options;
  int exit_status = 0;
  if (!vantor::desktop::parse_command_line(argc, argv, options, exit_status)) return exit_status;
  return vantor::desktop::run_application(options);
}
