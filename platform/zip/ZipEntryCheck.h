#pragma once

#include <cstdint>
#include <string_view>

namespace platform::zip {

// Whether an entry name may be written below an extraction folder. Names are relative paths with '/'
// between components, a folder entry ending in one '/'. Refused: an empty name, a name with a NUL or
// a backslash anywhere (a backslash separates folders on other systems and could hide a ".." or an
// absolute path), an absolute name ("/..."), a drive-letter form ("C:..."), any ".." anywhere in the
// name, and empty or "." components ("a//b", "./a"), which no archiver writes.
bool IsSafeEntryName(std::string_view name);

// Whether an entry's kind, as its "version made by" and external attributes tell it, is a plain file
// or folder. Refused: entries made on Unix (or macOS) whose mode is a symbolic link, device, pipe or
// socket, and entries of any system that carry the Windows reparse-point attribute (a link there).
bool IsPlainEntryKind(uint16_t versionMadeBy, uint32_t externalAttributes);

// Whether the entry is a folder: a name ending in '/', or a folder mode or attribute.
bool IsFolderEntry(std::string_view name, uint16_t versionMadeBy, uint32_t externalAttributes);

}  // namespace platform::zip
