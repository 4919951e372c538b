// The files a program writes for the user, written all or nothing and
// never destroying what their names point at.
//
//   OutputFiles files;
//   std::string name = files.reserve("out.png", error);   // where to write it
//   ... write every reserved name ...
//   files.commit(error);   // only now do the outputs take their names
//
// What a name gets depends on what is there:
//   - nothing, or a regular file: a fresh temporary beside it (a name no
//     user file has, made with O_EXCL), renamed over it at commit, so the
//     old file stays whole until the new one is complete;
//   - a symbolic link: the same for the file the link points to; the link
//     stays a link;
//   - a device or a FIFO (/dev/null, /dev/full, a pipe): the path itself,
//     written directly, since renaming over it would replace the device;
//   - a directory: refused before anything is written.
// Temporaries not committed are removed when the OutputFiles goes away and,
// once remove_outputs_on_signals() has run, on SIGINT, SIGTERM and SIGHUP.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vantor {

class OutputFiles {
 public:
  OutputFiles() = default;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;
  ~OutputFiles();

  // Returns the name to write for path, or an empty string and sets error
  // (naming path and the reason) when it cannot be written there.
  std::string reserve(const std::string& path, std::string& error);

  // Renames every temporary to its final name.  Every place was checked at
  // reserve time, so this fails only when the file system changed since.
  bool commit(std::string& error);

  // Puts the final names in place of the temporary ones in a writer's
  // error message, so it names the file the user asked for.
  void name_final(std::string& message) const;

 private:
  struct File {
    std::string temporary;  // empty: written directly
    std::string final_path;
  };
  std::vector<File> files_;
};

// The first path of `paths` that names the same file as an earlier one
// (the same text, or the same existing file through another name or a
// link), or an empty string.  Empty paths are not outputs and are skipped;
// so are devices and FIFOs, written in place (two outputs to /dev/null are
// fine).
std::string repeated_output(const std::vector<std::string>& paths);

// Writes each (path, contents) pair through one OutputFiles: all or
// nothing.  Returns false and sets error naming the file on failure.
bool write_output_files(const std::vector<std::pair<std::string, std::string>>& files,
                        std::string& error);

// Writes `size` bytes to the file `name` (a name reserve() gave): true when
// they all reached it and it closed cleanly, else false with error naming
// display_path and the system's reason.
bool write_whole_file(const std::string& name, const std::string& display_path,
                      const void* data, size_t size, std::string& error);

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove every
// temporary not yet committed, then end the process by the same signal
// (exit status 130, 143 or 129 in a shell).
void remove_outputs_on_signals();

}  // namespace vantor
