#pragma once

#include <string>

namespace platform::files {

// Results of ReadWholeFile.
constexpr int kReadOk = 0;
constexpr int kReadCannotOpen = 1;  // missing, not a file the user may read, or an empty name
constexpr int kReadFailed = 2;      // the read broke off
constexpr int kReadNoMemory = 3;    // the file does not fit into memory

// Reads the whole file at path into bytes (raw, no conversion). bytes is left empty on failure.
int ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform::files
