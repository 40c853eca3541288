#pragma once

#include <string>

namespace NivexClient {

// One entry of a server file list, as ParseFileListAnswer reads it from a file element. All values
// are the attribute texts unchanged.
struct FileInfo {
  std::string FileId;  // attribute fileid
  std::string Name;    // attribute name
  std::string Size;    // attribute size: bytes as decimal text
  std::string Type;    // attribute type: its first two characters are decoded by FileTypeCode
  std::string Price;   // attribute price
  std::string Path;    // attribute path
};

}  // namespace NivexClient
