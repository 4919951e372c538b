// Placeholder until the PNG writer lands.
#include "host/common/png_writer.h"

namespace vantor {
bool write_png(const std::string& path, const uint8_t*, int32_t, int32_t, std::string& error) {
  error = path + ": PNG output is not available yet";
  return false;
}
}  // namespace vantor
