/*
 * Works out where the user's files go and what they are called, from the environment with fixed
 * fallbacks. The directory functions return text ending in '/', so a file name can be appended
 * directly. They create nothing; make_directories does that. The slot names take program_name as
 * it stands, so it should come from program_name_for.
 */
#include "host/sdl/user_files.h"

#include <cstdlib>
#include <filesystem>

#include "host/sdl/helper_program.h"

namespace vantor::desktop {
namespace {

std::string with_slash(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

// An absolute path from the environment, or empty.
std::string absolute_variable(const char* name) {
  // A relative value would depend on the current directory, so it counts as unset, as does an
  // empty one.
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::string home() {
  const std::string home_directory = absolute_variable("HOME");
  return home_directory.empty() ? std::string("/tmp") : home_directory;
}

}  // namespace

std::string states_directory() {
  std::string data = absolute_variable("XDG_DATA_HOME");
  if (data.empty()) data = home() + "/.local/share";
  return with_slash(data) + "vantor/states/";
}

std::string program_name_for(const std::string& path) {
  if (path.empty()) return "demo";
  // For example, "/tapes/My Game.v1.bin" has the stem "My Game.v1" and ends up as "My_Game.v1".
  std::string name = std::filesystem::path(path).stem().string();
  if (name.empty()) name = "program";
  // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores.
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    if (!plain) c = '_';
  }
  return name;
}

std::string state_file_name(const std::string& program_name, int32_t slot) {
  return program_name + "-slot" + std::to_string(slot) + ".state";
}

std::string thumbnail_file_name(const std::string& program_name, int32_t slot) {
  return program_name + "-slot" + std::to_string(slot) + ".png";
}

std::string pictures_directory() {
  std::string pictures = absolute_variable("XDG_PICTURES_DIR");
  if (pictures.empty()) {
    std::string said;
    // The helper's answer counts only if it succeeded and gave an absolute path.
    if (run_helper({"xdg-user-dir", "PICTURES"}, said) == 0 && !said.empty() && said[0] == '/') {
      pictures = said;
    }
  }
  if (pictures.empty()) pictures = home() + "/Pictures";
  return with_slash(pictures);
}

std::string screenshot_file_name(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char name[64];
  std::strftime(name, sizeof name, "vantor-%Y%m%d-%H%M%S.png", &local);
  return name;
}

bool make_directories(const std::string& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  // Checked separately because create_directories also returns false when the folder already
  // exists. The error_code overloads report failure without throwing.
  return std::filesystem::is_directory(directory, error);
}

}  // namespace vantor::desktop
