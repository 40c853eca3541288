/*
 * Reads a zip archive through minizip in two passes. Open walks the directory, checks each entry
 * and stores the accepted ones in entries_; ExtractAll walks the same open file again, compares
 * each name with that list and writes the contents through descriptors relative to the target
 * folder. Both passes move the one current-entry position inside the minizip handle, so they
 * cannot be interleaved. Cleanup rests on destructors: an early return from ExtractAll closes the
 * descriptors and removes what was created, and Close drops the handle and the list together.
 */
#include "platform/zip/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <cerrno>
#include <set>
#include <string_view>

#include "platform/zip/ZipEntryCheck.h"

namespace platform::zip {
namespace {

constexpr size_t kBlockSize = 64 * 1024;
constexpr unsigned long kEncryptedFlag = 1;

struct Created {
  std::string path;  // relative to the extraction folder
  bool folder;
};

// Removes what an extraction created unless it is told to keep it; newest first, so folders are empty
// by the time their turn comes.
class CreatedFiles {
 public:
  // The descriptor is borrowed, not owned: it must still be open when the destructor runs, since
  // the paths are resolved against it.
  explicit CreatedFiles(int root) : root_(root) {}
  ~CreatedFiles() {
    if (keep_) return;
    for (auto it = list_.rbegin(); it != list_.rend(); ++it)
      ::unlinkat(root_, it->path.c_str(), it->folder ? AT_REMOVEDIR : 0);
  }
  void Add(std::string path, bool folder) { list_.push_back({std::move(path), folder}); }
  void Keep() { keep_ = true; }

 private:
  int root_;
  bool keep_ = false;
  std::vector<Created> list_;
};

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Reset(-1); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Takes ownership of fd and closes the one held before. In a call such as
  // at.Reset(openat(at.Get(), ...)) the argument is evaluated first, so the old folder is still
  // open while the next one is looked up in it.
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now and tells whether the close went well (a late write error shows here).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    // An interrupted close counts as done and is not retried, because on Linux the descriptor is
    // already released and its number may be in use again.
    return fd < 0 || ::close(fd) == 0 || errno == EINTR;
  }

 private:
  int fd_;
};

// A write may take only part of the data: if 1000 of 4096 bytes are taken, the loop goes on with
// the other 3096. An interrupted call is repeated; a result of 0 is a failure, so the loop cannot
// spin.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Splits at each '/', after dropping one at the end: "a/b/" and "a/b" both give "a", "b". The
// result has at least one part, so back() and size() - 1 are valid for the caller.
std::vector<std::string> Components(std::string_view name) {
  if (!name.empty() && name.back() == '/') name.remove_suffix(1);
  std::vector<std::string> parts;
  while (true) {
    const size_t slash = name.find('/');
    parts.emplace_back(name.substr(0, slash));
    if (slash == std::string_view::npos) return parts;
    name = name.substr(slash + 1);
  }
}

// The name of the current entry of an open archive, byte for byte (a NUL inside stays in).
bool CurrentEntry(unzFile file, unz_file_info64& info, std::string& name) {
  // The first call fetches only the info, which tells the name's length; the second fills a buffer
  // of exactly that size.
  if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  name.assign(info.size_filename, '\0');
  if (name.empty()) return true;
  return unzGetCurrentFileInfo64(file, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                 nullptr, 0) == UNZ_OK;
}

// Copies the current entry's bytes into fd: ZipOk, ZipReadFailed or ZipWriteFailed.
int CopyCurrentEntry(unzFile file, int fd) {
  if (unzOpenCurrentFile(file) != UNZ_OK) return ZipReadFailed;
  std::vector<char> block(kBlockSize);
  int result = ZipOk;
  while (true) {
    const int n = unzReadCurrentFile(file, block.data(), static_cast<unsigned>(block.size()));
    if (n < 0) {
      result = ZipReadFailed;
      break;
    }
    if (n == 0) break;
    if (!WriteAll(fd, block.data(), static_cast<size_t>(n))) {
      result = ZipWriteFailed;
      break;
    }
  }
  // Closing the entry compares the CRC of what was read with the stored one.
  const int closed = unzCloseCurrentFile(file);
  // A read or write failure found earlier keeps its own code; the result of closing counts only
  // when the copy itself went well.
  if (result == ZipOk && closed != UNZ_OK) result = ZipReadFailed;
  return result;
}

}  // namespace

struct ZipArchive::Impl {
  unzFile file = nullptr;
  ~Impl() { Close(); }
  void Close() {
    if (file) unzClose(file);
    file = nullptr;
  }
};

ZipArchive::ZipArchive() : impl_(std::make_unique<Impl>()) {}

ZipArchive::~ZipArchive() = default;

bool ZipArchive::IsOpen() const {
  return impl_->file != nullptr;
}

void ZipArchive::Close() {
  impl_->Close();
  entries_.clear();
}

int ZipArchive::Open(const std::string& archivePath, const ZipLimits& limits) {
  Close();
  unzFile file = unzOpen64(archivePath.c_str());
  if (!file) return ZipOpenFailed;
  impl_->file = file;
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(file, &global) != UNZ_OK) {
    Close();
    return ZipOpenFailed;
  }
  // Turns away a directory that announces too many entries before walking it; the loop below
  // counts the entries again as it meets them.
  if (global.number_entry > limits.MaxEntries) {
    Close();
    return ZipTooLarge;
  }
  std::set<std::string> seen;
  uint64_t total = 0;
  int step = unzGoToFirstFile(file);
  while (step == UNZ_OK) {
    unz_file_info64 info{};
    ZipEntry entry;
    // Leaving here keeps step at UNZ_OK, which the test after the loop reports as ZipOpenFailed.
    if (!CurrentEntry(file, info, entry.Name)) break;
    const auto madeBy = static_cast<uint16_t>(info.version);
    const auto attributes = static_cast<uint32_t>(info.external_fa);
    entry.Size = info.uncompressed_size;
    entry.IsFolder = IsFolderEntry(entry.Name, madeBy, attributes);
    // Without its final '/', a folder "a/" collides with a file "a" and is refused as a duplicate.
    std::string plainName = entry.Name;
    if (!plainName.empty() && plainName.back() == '/') plainName.pop_back();
    // A folder that carries data is not what it claims to be.
    const bool unsafe = !IsSafeEntryName(entry.Name) || !IsPlainEntryKind(madeBy, attributes) ||
                        (entry.IsFolder && entry.Size != 0) || !seen.insert(plainName).second;
    if (unsafe) {
      Close();
      return ZipUnsafeEntry;
    }
    // Comparing with the remaining room avoids overflow in a sum. With a limit of 100 and a total
    // of 70, an entry of 40 exceeds the 30 left; total never passes the limit, so the subtraction
    // cannot wrap.
    if (entry.Size > limits.MaxTotalBytes - total || entries_.size() >= limits.MaxEntries) {
      Close();
      return ZipTooLarge;
    }
    total += entry.Size;
    entries_.push_back(std::move(entry));
    step = unzGoToNextFile(file);
  }
  if (step != UNZ_END_OF_LIST_OF_FILE) {
    Close();
    return ZipOpenFailed;
  }
  return ZipOk;
}

int ZipArchive::ExtractAll(const std::string& folder) {
  unzFile file = impl_->file;
  if (!file) return ZipNotOpen;
  Descriptor root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.Get() < 0) return ZipWriteFailed;
  // Must be declared after root: destructors run in reverse, so the removal happens while root is
  // still open.
  CreatedFiles created(root.Get());

  int step = unzGoToFirstFile(file);
  for (const ZipEntry& entry : entries_) {
    unz_file_info64 info{};
    std::string name;
    // The directory was read at Open; the same entries must come back in the same order.
    if (step != UNZ_OK || !CurrentEntry(file, info, name) || name != entry.Name) return ZipReadFailed;
    if (!entry.IsFolder && (info.flag & kEncryptedFlag)) return ZipReadFailed;

    const std::vector<std::string> parts = Components(entry.Name);
    // For a file the last part is the file's own name, so "a/b/c" makes folders "a" and "b" only.
    const size_t folders = entry.IsFolder ? parts.size() : parts.size() - 1;
    // Each entry starts from a duplicate, as the walk closes the descriptor it leaves behind and
    // root must last for all entries.
    Descriptor at(::fcntl(root.Get(), F_DUPFD_CLOEXEC, 0));
    if (at.Get() < 0) return ZipWriteFailed;
    std::string relative;
    for (size_t i = 0; i < folders; ++i) {
      relative += (i ? "/" : "") + parts[i];
      // A folder that already exists is used but not recorded, so a later failure does not remove
      // it.
      if (::mkdirat(at.Get(), parts[i].c_str(), 0700) == 0) {
        created.Add(relative, true);
      } else if (errno != EEXIST) {
        return ZipWriteFailed;
      }
      // Never through a link: whatever lies in the folder, nothing lands outside it.
      at.Reset(::openat(at.Get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (at.Get() < 0) return ZipWriteFailed;
    }
    if (!entry.IsFolder) {
      Descriptor out(::openat(at.Get(), parts.back().c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (out.Get() < 0) return ZipWriteFailed;
      // Recorded only after the exclusive create succeeded; otherwise the cleanup would delete a
      // file that was there before.
      created.Add(entry.Name, false);
      if (int r = CopyCurrentEntry(file, out.Get()); r != ZipOk) return r;
      // Closed by hand because the destructor would discard a late write error.
      if (!out.Close()) return ZipWriteFailed;
    }
    step = unzGoToNextFile(file);
  }
  created.Keep();
  return ZipOk;
}

int ExtractZip(const std::string& archivePath, const std::string& folder, const ZipLimits& limits) {
  ZipArchive archive;
  if (int r = archive.Open(archivePath, limits); r != ZipOk) return r;
  return archive.ExtractAll(folder);
}

}  // namespace platform::zip
