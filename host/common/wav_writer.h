// Writes 8-bit unsigned mono samples as a WAV file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantor {

// Returns false and sets error (naming the file and the reason) on failure;
// no partial file is left behind.
bool write_wav(const std::string& path, const uint8_t* samples, size_t count,
               int32_t sample_rate, std::string& error);

}  // namespace vantor
