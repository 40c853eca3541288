// The zip entry check on arbitrary names and attributes. Every name it lets through is resolved the
// way a file system would (lexically, below a folder) and must stay strictly below that folder; every
// kind it lets through must not be a link or other special file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/zip/ZipEntryCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 6) {
    uint16_t madeBy;
    uint32_t attributes;
    std::memcpy(&madeBy, data, 2);
    std::memcpy(&attributes, data + 2, 4);
    const bool plain = platform::zip::IsPlainEntryKind(madeBy, attributes);
    const unsigned host = madeBy >> 8;
    const uint32_t type = (attributes >> 16) & 0170000;
    if (plain && (host == 3 || host == 19) && type == 0120000) __builtin_trap();
    if (plain && (attributes & 0x400)) __builtin_trap();
  }

  const std::string_view name(reinterpret_cast<const char*>(data), size);
  if (!platform::zip::IsSafeEntryName(name)) return 0;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    __builtin_trap();
  const std::filesystem::path folder("/stage");
  const std::filesystem::path resolved =
      (folder / std::filesystem::path(std::string(name))).lexically_normal();
  const std::string text = resolved.string();
  if (text.rfind("/stage/", 0) != 0 || text.size() <= std::strlen("/stage/")) __builtin_trap();
  for (const auto& part : resolved)
    if (part == "..") __builtin_trap();
  return 0;
}
