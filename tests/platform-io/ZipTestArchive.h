#pragma once

#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScratchDir.h"

namespace platform::test {

// One entry of an archive made for a test.
struct TestZipEntry {
  std::string Name;
  std::string Data;
  uint16_t MadeBy = (3 << 8) | 20;       // Unix, zip 2.0
  uint32_t Attributes = 0100644u << 16;  // a regular file, rw-r--r--
  int Method = Z_DEFLATED;
  const char* Password = nullptr;
};

inline TestZipEntry FolderEntry(const std::string& name) {
  return {name, "", (3 << 8) | 20, (0040755u << 16) | 0x10, Z_DEFLATED, nullptr};
}

// Writes a zip archive with minizip's writer; false when minizip refuses.
inline bool MakeTestZip(const std::string& path, const std::vector<TestZipEntry>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const TestZipEntry& e : entries) {
    zip_fileinfo info{};
    info.external_fa = e.Attributes;
    uLong crc = 0;
    if (e.Password)
      crc = crc32(0, reinterpret_cast<const Bytef*>(e.Data.data()), static_cast<uInt>(e.Data.size()));
    ok = ok && zipOpenNewFileInZip4_64(zip, e.Name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e.Method,
                                       e.Method ? Z_DEFAULT_COMPRESSION : 0, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                       Z_DEFAULT_STRATEGY, e.Password, crc, e.MadeBy, 0, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, e.Data.data(), static_cast<unsigned>(e.Data.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Replaces every occurrence of from by to (of the same length) in the file's bytes: for names that
// minizip's writer cannot take, and for damaged data.
inline bool PatchFile(const std::string& path, const std::string& from, const std::string& to) {
  std::string bytes = ReadFileBytes(path);
  bool found = false;
  for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
    bytes.replace(at, from.size(), to);
    found = true;
  }
  WriteFileBytes(path, bytes);
  return found;
}

}  // namespace platform::test
