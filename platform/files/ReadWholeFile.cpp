#include "platform/files/ReadWholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace platform::files {

namespace {

// The read itself, of a regular file open at fd.
int ReadOpenFile(int fd, size_t size, std::string& bytes) {
  try {
    bytes.resize(size);
    size_t have = 0;
    while (true) {
      if (have == bytes.size()) bytes.resize(bytes.size() + 65536);  // the file grew meanwhile
      const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return kReadFailed;
      if (n == 0) break;
      have += static_cast<size_t>(n);
    }
    bytes.resize(have);
  } catch (const std::bad_alloc&) {
    return kReadNoMemory;
  }
  return kReadOk;
}

// Opens path for reading if it is a regular file and gives its size; -1 with result set otherwise.
int OpenRegularFile(const std::string& path, size_t& size, int& result) {
  // Without O_NONBLOCK the open of a named pipe would wait until a writer came; O_NOCTTY keeps a
  // terminal from becoming the program's controlling terminal. What was opened is then told by the
  // descriptor, not by the name, which may stand for something else by then.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    result = kReadCannotOpen;
    return -1;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    result = kReadCannotOpen;
  } else if (!S_ISREG(opened.st_mode)) {
    result = kReadNotRegular;
  } else {
    // A regular file's reads wait for nothing, but they are not to end early with EAGAIN either.
    const int flags = ::fcntl(fd, F_GETFL);
    result = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? kReadOk : kReadFailed;
  }
  if (result != kReadOk) {
    ::close(fd);
    return -1;
  }
  size = static_cast<size_t>(opened.st_size);
  return fd;
}

}  // namespace

int ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (path.empty()) return kReadCannotOpen;
  int result = kReadOk;
  size_t size = 0;
  const int fd = OpenRegularFile(path, size, result);
  if (fd < 0) return result;
  result = ReadOpenFile(fd, size, bytes);
  ::close(fd);
  if (result != kReadOk) std::string().swap(bytes);
  return result;
}

std::string NotRegularFileLine(const std::string& path) {
  return "Error: " + path + " is not a regular file (a pipe, a device or a folder); nothing was read";
}

}  // namespace platform::files
