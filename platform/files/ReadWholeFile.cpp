#include "platform/files/ReadWholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace platform::files {

int ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (path.empty()) return kReadCannotOpen;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kReadCannotOpen;
  struct stat st {};
  int result = kReadOk;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = kReadCannotOpen;
  } else {
    try {
      bytes.resize(static_cast<size_t>(st.st_size));
      size_t have = 0;
      while (true) {
        if (have == bytes.size()) bytes.resize(bytes.size() + 65536);  // the file grew meanwhile
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          result = kReadFailed;
          break;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
      }
      bytes.resize(have);
    } catch (const std::bad_alloc&) {
      result = kReadNoMemory;
    }
  }
  ::close(fd);
  if (result != kReadOk) std::string().swap(bytes);
  return result;
}

}  // namespace platform::files
