/*
 * Writes output files by way of temporaries placed beside their targets. reserve() resolves a path
 * to its real target, creates the temporary and records the pair; the caller fills it, and
 * commit() renames it into place. A temporary still recorded when the OutputFiles is destroyed is
 * unlinked. A process-wide table repeats the temporary names for the signal handler, so creating,
 * renaming and removing a temporary must keep that table in step.
 */
#include "host/common/output_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vantor {

namespace {

namespace fs = std::filesystem;

// The temporaries of every live OutputFiles, for the signal handlers: fixed
// buffers, so the handler only reads memory and calls unlink().
constexpr int SIGNAL_SLOTS = 32;
constexpr size_t SIGNAL_NAME_MAX = 4096;
char signal_names[SIGNAL_SLOTS][SIGNAL_NAME_MAX];
volatile sig_atomic_t signal_slot_used[SIGNAL_SLOTS];

// Copies the name before setting the flag, so the handler never finds a used slot with a
// half-written name. A name too long for a slot, or one that finds every slot taken, is not
// recorded here and is left to commit() and the destructor.
void remember_for_signals(const std::string& name) {
  if (name.size() >= SIGNAL_NAME_MAX) return;
  for (int i = 0; i < SIGNAL_SLOTS; ++i) {
    if (signal_slot_used[i]) continue;
    std::memcpy(signal_names[i], name.c_str(), name.size() + 1);
    signal_slot_used[i] = 1;
    return;
  }
}

void forget_for_signals(const std::string& name) {
  for (int i = 0; i < SIGNAL_SLOTS; ++i) {
    if (signal_slot_used[i] && name == signal_names[i]) signal_slot_used[i] = 0;
  }
}

void on_signal(int number) {
  for (int i = 0; i < SIGNAL_SLOTS; ++i) {
    if (signal_slot_used[i]) ::unlink(signal_names[i]);
  }
  // The signal being handled stays blocked until the handler returns, so the raise is held pending
  // and the default action then ends the process with the original signal.
  std::signal(number, SIG_DFL);
  std::raise(number);
}

std::string reason(int error_number) { return std::strerror(error_number); }

// Holds off SIGINT, SIGTERM and SIGHUP while it lives, so a temporary is
// never made without its name being where the handler looks.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, number);
    ::pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  // Puts back the earlier mask instead of unblocking the three, so a signal the caller already
  // held stays held.
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// Follows symbolic links from path to the name they end at (which need not
// exist yet).  Sets looped when the chain does not end.
std::string follow_links(const std::string& path, bool& looped) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::error_code error;
    fs::path target = fs::read_symlink(current, error);
    if (error) return current;
    // A relative target counts from the link's own directory, not the working one: a link a/b
    // pointing to c gives a/c.
    if (target.is_relative()) target = fs::path(current).parent_path() / target;
    current = target.string();
  }
  looped = true;
  return current;
}

// The permissions a new file gets from open(..., 0666): what fopen() gave
// the outputs before they went through temporaries.
mode_t new_file_mode() {
  // umask() reports the mask only by replacing it, hence the second call to restore it. A mask of
  // 022 gives 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFiles::~OutputFiles() {
  for (const File& file : files_) {
    if (file.temporary.empty()) continue;
    ::unlink(file.temporary.c_str());
    forget_for_signals(file.temporary);
  }
}

std::string OutputFiles::reserve(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "an output file needs a name";
    return {};
  }
  bool looped = false;
  const std::string final_path = follow_links(path, looped);
  if (looped) {
    error = "cannot write '" + path + "': " + reason(ELOOP);
    return {};
  }
  struct stat status {};
  const bool exists = ::stat(final_path.c_str(), &status) == 0;
  if (exists && S_ISDIR(status.st_mode)) {
    error = "cannot write '" + path + "': " + reason(EISDIR);
    return {};
  }
  if (exists && !S_ISREG(status.st_mode)) {
    // A device or a FIFO: written in place, never replaced.
    if (::access(final_path.c_str(), W_OK) != 0) {
      error = "cannot write '" + path + "': " + reason(errno);
      return {};
    }
    // The empty temporary marks a file written in place; commit(), name_final() and the destructor
    // skip it.
    files_.push_back(File{"", final_path});
    return final_path;
  }

  // The temporary shares the target's directory because rename() cannot cross file systems.
  // mkstemps() fills in the six X's in place and needs the length of the suffix after them, 8.
  std::string name = final_path + ".XXXXXX.partial";
  const SignalsHeld held;
  const int fd = ::mkstemps(name.data(), static_cast<int>(std::strlen(".partial")));
  if (fd < 0) {
    error = "cannot write '" + path + "': " + reason(errno);
    return {};
  }
  // A replaced file keeps its permissions; a new one gets the usual ones.
  const mode_t mode = exists ? (status.st_mode & 07777) : new_file_mode();
  const bool mode_set = ::fchmod(fd, mode) == 0;
  // Saved at once, since close() and unlink() may change errno before the message is built.
  const int saved = errno;
  ::close(fd);
  if (!mode_set) {
    ::unlink(name.c_str());
    error = "cannot write '" + path + "': " + reason(saved);
    return {};
  }
  remember_for_signals(name);
  files_.push_back(File{name, final_path});
  return name;
}

bool OutputFiles::commit(std::string& error) {
  for (File& file : files_) {
    if (file.temporary.empty()) continue;
    if (::rename(file.temporary.c_str(), file.final_path.c_str()) != 0) {
      error = "cannot write '" + file.final_path + "': " + reason(errno);
      return false;
    }
    forget_for_signals(file.temporary);
    // Cleared so that the destructor does not unlink a name that has already become the output.
    file.temporary.clear();
  }
  files_.clear();
  return true;
}

void OutputFiles::name_final(std::string& message) const {
  for (const File& file : files_) {
    if (file.temporary.empty()) continue;
    // The search resumes after the inserted final name, so replaced text is not scanned again.
    for (size_t at = message.find(file.temporary); at != std::string::npos;
         at = message.find(file.temporary, at + file.final_path.size())) {
      message.replace(at, file.temporary.size(), file.final_path);
    }
  }
}

std::string repeated_output(const std::vector<std::string>& paths) {
  struct Seen {
    std::string normal;
    bool exists;
    dev_t device;
    ino_t inode;
  };
  std::vector<Seen> seen;
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    std::error_code error;
    bool looped = false;
    // The normalized absolute text catches repeats of files that do not exist yet, such as out.png
    // and ./out.png. Device and inode catch existing files reached by different names, such as
    // hard links.
    Seen here{fs::absolute(follow_links(path, looped), error).lexically_normal().string(), false,
              0, 0};
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
      // A device or a FIFO is written in place: /dev/null may take several.
      if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) continue;
      here.exists = true;
      here.device = status.st_dev;
      here.inode = status.st_ino;
    }
    for (const Seen& earlier : seen) {
      const bool same_file = here.exists && earlier.exists && here.device == earlier.device &&
                             here.inode == earlier.inode;
      if (same_file || here.normal == earlier.normal) return path;
    }
    seen.push_back(here);
  }
  return {};
}

bool write_whole_file(const std::string& name, const std::string& display_path,
                      const void* data, size_t size, std::string& error) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write '" + display_path + "': " + reason(errno);
    return false;
  }
  const bool written = std::fwrite(data, 1, size, file) == size;
  // Keeps the errno of the first step that failed: the later flush and close still run, and may
  // overwrite it, but replace the saved value only if everything before them succeeded.
  int saved = errno;
  const bool flushed = std::fflush(file) == 0;
  if (written && !flushed) saved = errno;
  const bool closed = std::fclose(file) == 0;
  if (written && flushed && !closed) saved = errno;
  if (written && flushed && closed) return true;
  error = "cannot write '" + display_path + "': " + reason(saved);
  return false;
}

bool write_output_files(const std::vector<std::pair<std::string, std::string>>& files,
                        std::string& error) {
  OutputFiles outputs;
  std::vector<std::string> names;
  // Every path is reserved before any contents are written, so an unusable one is found early. On
  // each failing return the destructor of outputs removes the temporaries.
  for (const auto& [path, contents] : files) {
    names.push_back(outputs.reserve(path, error));
    if (names.back().empty()) return false;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& contents = files[i].second;
    if (!write_whole_file(names[i], files[i].first, contents.data(), contents.size(), error)) {
      return false;
    }
  }
  return outputs.commit(error);
}

void remove_outputs_on_signals() {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
  }
}

}  // namespace vantor
