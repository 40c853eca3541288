#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::files {

// Results of BesideFile and WriteFileBeside.
enum FilesResult : int {
  FilesOk = 0,
  FilesCreateFailed = 1,  // no temporary file could be made beside the target (no folder, no right to write)
  FilesWriteFailed = 2,   // a write failed (disk full, file-size limit, input/output error)
  FilesSyncFailed = 3,    // flushing the file to disk or closing it failed
  FilesRenameFailed = 4,  // the finished file could not take the target's name
  FilesTargetExists = 5,  // the target exists and the options say not to replace it
  FilesNotOpen = 6,       // nothing is open: never opened, or already committed or abandoned
  FilesReadFailed = 7,    // CopyFileBeside: the source cannot be opened or read
};

struct BesideOptions {
  // False: an existing target is never replaced (Open and Commit then give FilesTargetExists).
  bool ReplaceExisting = true;
  // Mode bits of the new file, before the process's umask. No caller should ask for execute bits
  // here: a program is made executable only after it has been checked.
  unsigned Permissions = 0666;
  // True: the new file gets exactly Permissions, whatever the process's umask would take away.
  bool ExactPermissions = false;
};

// Writes a new version of a file without ever leaving a half-written file under the target's name.
// Open creates, exclusively, a temporary file beside the target: the target's name followed by
// ".part" and a random suffix, in the same folder, so that the final rename stays on one file system.
// Write appends to it; Commit flushes it to disk, closes it and renames it over the target in one
// step. Every failure removes the temporary file, and the target (when it existed) stays exactly as
// it was. The first failure sticks: later Write and Commit calls return it again. The destructor
// abandons a file that was not committed. The new file has its own mode (BesideOptions::Permissions),
// not the replaced file's, and a target that is a symbolic link is replaced itself, not written
// through. Not thread-safe; one writer per object.
class BesideFile {
 public:
  BesideFile() = default;
  ~BesideFile();
  BesideFile(const BesideFile&) = delete;
  BesideFile& operator=(const BesideFile&) = delete;

  // Creates the temporary file for target. FilesCreateFailed when it cannot be made,
  // FilesTargetExists when the options forbid replacing and the target exists. A file still open from
  // an earlier Open is abandoned first.
  int Open(const std::string& target, const BesideOptions& options = {});

  // Appends size bytes (all of them, or the call fails with FilesWriteFailed and removes the file).
  int Write(const void* data, size_t size);

  // Flushes and closes the file and gives it the target's name: FilesOk, FilesSyncFailed,
  // FilesRenameFailed or FilesTargetExists (no replacing and the target appeared meanwhile). After
  // any result nothing is open any more.
  int Commit();

  // Closes and removes the temporary file; the target is not touched. Harmless when nothing is open.
  void Abandon();

  bool IsOpen() const { return fd_ >= 0; }
  // The temporary file's path while one is open, else empty.
  const std::string& TemporaryPath() const { return temporary_; }
  // Bytes written since Open.
  int64_t BytesWritten() const { return written_; }

 private:
  int Fail(int result);

  int fd_ = -1;
  int failure_ = FilesNotOpen;  // what Write and Commit return while nothing is open
  std::string target_;
  std::string temporary_;
  BesideOptions options_;
  int64_t written_ = 0;
};

// Writes data as the whole new content of target through a BesideFile: one of the results above.
int WriteFileBeside(const std::string& target, const void* data, size_t size,
                    const BesideOptions& options = {});

// Writes a copy of the file at source as the whole new content of target through a BesideFile, read
// in blocks: one of the results above, FilesReadFailed when source cannot be opened or read (the
// target then stays as it was).
int CopyFileBeside(const std::string& source, const std::string& target, const BesideOptions& options = {});

// Whether this user may replace the existing file target by writing beside it and renaming: the file
// itself is writable and its folder lets files be created and renamed, as the system's access check
// for the effective user and its capabilities tells it. Root passes wherever the file system is
// writable. A yes is no promise (the write itself may still fail); a no means nothing should be tried.
bool CanReplaceFile(const std::string& target);

}  // namespace platform::files
