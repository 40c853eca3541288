#include "devtools/update-server/OpenFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace boxtool::updateserver {

namespace {

// sendfile() has no MSG_NOSIGNAL: a write to a peer that has gone raises SIGPIPE, whose default action
// ends the whole process. While this object lives, SIGPIPE is blocked on the calling thread (the
// disposition, which belongs to the whole program, stays as it is); a SIGPIPE raised meanwhile is taken
// back before the thread's mask is restored, so it is never delivered.
class SigPipeBlocked {
 public:
  SigPipeBlocked() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~SigPipeBlocked() {
    if (sigismember(&previous_, SIGPIPE) == 1) return;  // blocked before: the thread's owner handles it
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      const timespec noWait{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &noWait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigPipeBlocked(const SigPipeBlocked&) = delete;
  SigPipeBlocked& operator=(const SigPipeBlocked&) = delete;

 private:
  sigset_t pipe_;
  sigset_t previous_;
};

}  // namespace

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
  const SigPipeBlocked noSignal;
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
