#include "platform/files/BesideFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>

namespace platform::files {
namespace {

constexpr int kCreateAttempts = 16;

std::string RandomSuffix() {
  try {
    std::random_device rd;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(rd()));
    return text;
  } catch (...) {
    // No random source: the exclusive create still refuses a name that exists, so a clock value serves.
    return std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid());
  }
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Renames without replacing: the kernel's no-replace rename where the file system has it, else a hard
// link (which fails on an existing name) followed by removing the temporary name.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return FilesOk;
  if (errno == EEXIST) return FilesTargetExists;
  if (errno != EINVAL && errno != ENOSYS) return FilesRenameFailed;
  if (::link(from.c_str(), to.c_str()) != 0) return errno == EEXIST ? FilesTargetExists : FilesRenameFailed;
  ::unlink(from.c_str());
  return FilesOk;
}

}  // namespace

BesideFile::~BesideFile() {
  Abandon();
}

int BesideFile::Open(const std::string& target, const BesideOptions& options) {
  Abandon();
  failure_ = FilesNotOpen;
  written_ = 0;
  options_ = options;
  if (target.empty() || target.back() == '/') return failure_ = FilesCreateFailed;
  if (!options.ReplaceExisting && Exists(target)) return failure_ = FilesTargetExists;
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const std::string name = target + ".part" + RandomSuffix();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          static_cast<mode_t>(options.Permissions & 0777));
    if (fd >= 0) {
      if (options.ExactPermissions && ::fchmod(fd, static_cast<mode_t>(options.Permissions & 0777)) != 0) {
        ::close(fd);
        ::unlink(name.c_str());
        break;
      }
      fd_ = fd;
      target_ = target;
      temporary_ = name;
      return FilesOk;
    }
    if (errno != EEXIST) break;
  }
  return failure_ = FilesCreateFailed;
}

int BesideFile::Write(const void* data, size_t size) {
  if (fd_ < 0) return failure_;
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    // A write that moves nothing would loop for ever: count it as failed.
    if (n <= 0) return Fail(FilesWriteFailed);
    bytes += n;
    size -= static_cast<size_t>(n);
    written_ += n;
  }
  return FilesOk;
}

int BesideFile::Commit() {
  if (fd_ < 0) return failure_;
  if (::fsync(fd_) != 0) return Fail(FilesSyncFailed);
  const int fd = fd_;
  fd_ = -1;
  // On Linux the descriptor is gone after close even when it reports EINTR; the data is already on disk.
  if (::close(fd) != 0 && errno != EINTR) return Fail(FilesSyncFailed);
  int result = FilesOk;
  if (options_.ReplaceExisting) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) result = FilesRenameFailed;
  } else {
    result = RenameNoReplace(temporary_, target_);
  }
  if (result != FilesOk) return Fail(result);
  // Make the new name itself durable. The file is complete under its name either way, so a folder
  // that cannot be flushed (some file systems refuse) is not a failure of the write.
  const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  temporary_.clear();
  failure_ = FilesNotOpen;
  return FilesOk;
}

void BesideFile::Abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

int BesideFile::Fail(int result) {
  Abandon();
  failure_ = result;
  return result;
}

int WriteFileBeside(const std::string& target, const void* data, size_t size, const BesideOptions& options) {
  BesideFile file;
  if (int r = file.Open(target, options); r != FilesOk) return r;
  if (int r = file.Write(data, size); r != FilesOk) return r;
  return file.Commit();
}

int CopyFileBeside(const std::string& source, const std::string& target, const BesideOptions& options) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FilesReadFailed;
  BesideFile file;
  int result = file.Open(target, options);
  char block[64 * 1024];
  while (result == FilesOk) {
    const ssize_t n = ::read(in, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = FilesReadFailed;
    if (n <= 0) break;
    result = file.Write(block, static_cast<size_t>(n));
  }
  ::close(in);
  // A failed read leaves the part file to the writer's destructor, which removes it.
  return result == FilesOk ? file.Commit() : result;
}

bool CanReplaceFile(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 &&
         ::faccessat(AT_FDCWD, FolderOf(target).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace platform::files
