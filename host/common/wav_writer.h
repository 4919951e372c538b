// Writes 8-bit unsigned mono samples as a WAV file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantor {

// Writes exactly the file at path (a name OutputFiles::reserve gave).
// Returns false and sets error (naming the file and the reason) on failure.
// Past 4 GiB of samples the file is RF64, below it a plain WAV.
bool write_wav(const std::string& path, const uint8_t* samples, size_t count,
               int32_t sample_rate, std::string& error);

}  // namespace vantor
