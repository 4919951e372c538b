/*
 * Runs a program from the PATH without a shell, gathers its standard output through a pipe and
 * returns its exit code.
 */
#include "host/sdl/helper_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace vantor::desktop {

int run_helper(const std::vector<std::string>& arguments, std::string& output) {
  output.clear();
  if (arguments.empty()) return HELPER_MISSING;
  int pipe_ends[2];
  // Close-on-exec keeps both ends out of the child; the copy made as its descriptor 1 stays open.
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return HELPER_MISSING;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go, or the read loop would never see the end of the output.
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    return HELPER_MISSING;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipe_ends[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Drops one newline only, so a name's own trailing newline survives.
  if (!output.empty() && output.back() == '\n') output.pop_back();
  // A helper ended by a signal counts as missing too.
  return WIFEXITED(status) ? WEXITSTATUS(status) : HELPER_MISSING;
}

}  // namespace vantor::desktop
