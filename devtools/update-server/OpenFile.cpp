#include "devtools/update-server/OpenFile.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace boxtool::updateserver {

OpenFile::OpenFile(const std::string& path, uint64_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool OpenFile::SendTo(int socketFd, uint64_t count) const {
  if (fd_ < 0) return false;
  off_t offset = 0;
  while (static_cast<uint64_t>(offset) < count) {
    // The kernel copies from the page cache to the socket; the offset argument leaves the file's
    // position alone, so connections can share the file.
    const ssize_t n =
        ::sendfile(socketFd, fd_, &offset, static_cast<size_t>(count - static_cast<uint64_t>(offset)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
  }
  return true;
}

bool OpenFile::ReadAll(std::string& out) const {
  if (fd_ < 0) return false;
  out.resize(static_cast<size_t>(size_));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace boxtool::updateserver
