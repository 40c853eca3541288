#pragma once

#include <string>

namespace platform::files {

// Results of ReadWholeFile.
constexpr int kReadOk = 0;
constexpr int kReadCannotOpen = 1;  // missing, not a file the user may read, or an empty name
constexpr int kReadFailed = 2;      // the read broke off
constexpr int kReadNoMemory = 3;    // the file does not fit into memory
constexpr int kReadNotRegular = 4;  // a named pipe, a device, a folder or a socket: nothing was read

// Reads the whole file at path into bytes (raw, no conversion). bytes is left empty on failure. Only a
// regular file is read: anything else is refused without waiting for it (a named pipe nobody writes
// to would otherwise hold the caller until somebody does).
int ReadWholeFile(const std::string& path, std::string& bytes);

// The log line that says why path was refused with kReadNotRegular.
std::string NotRegularFileLine(const std::string& path);

}  // namespace platform::files
