#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::zip {

// Results of ZipArchive and ExtractZip.
enum ZipResult : int {
  ZipOk = 0,
  ZipOpenFailed = 1,   // the archive cannot be opened, or it is no zip archive, or its directory is damaged
  ZipUnsafeEntry = 2,  // an entry could leave the folder, is a link or other special file, or is named twice
  ZipTooLarge = 3,     // more entries or more bytes than the limits allow
  ZipReadFailed = 4,   // an entry cannot be read: encrypted, unknown method, damaged data or a wrong CRC
  ZipWriteFailed = 5,  // the folder cannot be opened, or a file or folder below it cannot be made or written
  ZipNotOpen = 6,      // no archive is open
};

// Limits that keep a hostile archive from filling the disk. The sizes are the ones the archive's
// directory announces; the reader never delivers more than that for an entry.
struct ZipLimits {
  uint64_t MaxTotalBytes = 1ull << 30;
  uint64_t MaxEntries = 10000;
};

struct ZipEntry {
  std::string Name;  // as stored: relative, '/' between folders, a folder's name ends in '/'
  uint64_t Size = 0;
  bool IsFolder = false;
};

// A zip archive opened for extraction. Open reads the archive's whole directory and checks every
// entry before anything is written: one unsafe entry refuses the whole archive (see ZipEntryCheck.h
// for the rules; names that occur twice are refused too, so that what was checked is what lands).
// ExtractAll then writes every entry below a folder the caller gives. Not thread-safe.
class ZipArchive {
 public:
  ZipArchive();
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // ZipOk, ZipOpenFailed, ZipUnsafeEntry or ZipTooLarge. On failure nothing stays open.
  int Open(const std::string& archivePath, const ZipLimits& limits = {});
  void Close();
  bool IsOpen() const;

  // The entries of the open archive in their stored order.
  const std::vector<ZipEntry>& Entries() const { return entries_; }

  // Writes every entry below folder, which must exist (preferably new and private to the caller).
  // Files are created with mode 0600 and folders with 0700 whatever the archive says: nothing that
  // is extracted is executable. Every step is taken relative to the folder without following links,
  // and an existing file is never overwritten (ZipWriteFailed). On any failure every file and folder
  // that this call created is removed again. ZipOk, ZipNotOpen, ZipReadFailed or ZipWriteFailed.
  int ExtractAll(const std::string& folder);

 private:
  struct Impl;  // keeps minizip's headers out of this one
  std::unique_ptr<Impl> impl_;
  std::vector<ZipEntry> entries_;
};

// Opens archivePath and extracts it below folder: the first failing step's result.
int ExtractZip(const std::string& archivePath, const std::string& folder, const ZipLimits& limits = {});

}  // namespace platform::zip
