/*
 * Finds the SDK by looking from the running program's own path, which the kernel gives as the link
 * /proc/self/exe, and returns just the folders that exist, the installed one first.
 */
#include "tools/asm/sdk_folders.h"

#include <filesystem>
#include <system_error>

namespace vantor::tms7 {

namespace fs = std::filesystem;

std::vector<std::string> sdk_include_folders_for(const std::string& program_path) {
  std::vector<std::string> folders;
  std::error_code failed;
  const fs::path program_folder = fs::path(program_path).parent_path();
  const fs::path installed = (program_folder / ".." / "share" / "vantor").lexically_normal();
  if (fs::is_directory(installed, failed)) folders.push_back(installed.string());
  const fs::path build_folder = fs::weakly_canonical(VANTOR_ASM_BUILD_FOLDER, failed);
  // The error code is tested after each call because the next one resets it: a success here would
  // otherwise hide a failure above.
  if (!failed && fs::weakly_canonical(program_folder, failed) == build_folder && !failed &&
      fs::is_directory(VANTOR_FIRMWARE_ROM_FOLDER, failed)) {
    folders.push_back(VANTOR_FIRMWARE_ROM_FOLDER);
  }
  return folders;
}

std::vector<std::string> sdk_include_folders() {
  std::error_code failed;
  const fs::path program = fs::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  return sdk_include_folders_for(program.string());
}

}  // namespace vantor::tms7
