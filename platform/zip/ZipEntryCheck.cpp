/*
 * Judges a zip entry from its directory data alone, without touching the disk. The three tests are
 * independent of each other: one reads the name, one the attributes and one both. Unix mode bits
 * are consulted only when the entry's host system is known to store them.
 */
#include "platform/zip/ZipEntryCheck.h"

namespace platform::zip {
namespace {

constexpr unsigned kHostUnix = 3;
constexpr unsigned kHostMacOs = 19;
constexpr uint32_t kModeTypeMask = 0170000;
constexpr uint32_t kModeRegular = 0100000;
constexpr uint32_t kModeFolder = 0040000;
constexpr uint32_t kDosFolder = 0x10;
constexpr uint32_t kWindowsReparsePoint = 0x400;
// Longer names than the system's path limit cannot be created anyway.
constexpr size_t kMaxNameLength = 4095;

// The high byte names the host system: 0x0314 gives 3, so the mode is used.
bool UnixModeKnown(uint16_t versionMadeBy) {
  const unsigned host = versionMadeBy >> 8;
  return host == kHostUnix || host == kHostMacOs;
}

}  // namespace

bool IsSafeEntryName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  if (name.front() == '/') return false;
  const bool driveLetter = name.size() >= 2 && name[1] == ':' &&
                           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  if (driveLetter) return false;
  // Broader than a test for a ".." component: "notes..txt" is refused as well.
  if (name.find("..") != std::string_view::npos) return false;
  // A folder entry ends in one '/'; apart from that every component must be a real name.
  std::string_view rest = name.back() == '/' ? name.substr(0, name.size() - 1) : name;
  // Only one final '/' was dropped, so "a//" leaves "a/", whose second component is empty and
  // refused.
  while (true) {
    const size_t slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    if (component.empty() || component == ".") return false;
    if (slash == std::string_view::npos) return true;
    rest = rest.substr(slash + 1);
  }
}

bool IsPlainEntryKind(uint16_t versionMadeBy, uint32_t externalAttributes) {
  if (externalAttributes & kWindowsReparsePoint) return false;
  if (UnixModeKnown(versionMadeBy)) {
    // The mode sits in the upper 16 bits: 0xA1FF0000 gives 0120777, whose type 0120000 is a link
    // and is refused.
    const uint32_t type = (externalAttributes >> 16) & kModeTypeMask;
    // 0: an archiver that left the mode out.
    if (type != 0 && type != kModeRegular && type != kModeFolder) return false;
  }
  return true;
}

bool IsFolderEntry(std::string_view name, uint16_t versionMadeBy, uint32_t externalAttributes) {
  if (!name.empty() && name.back() == '/') return true;
  // This bit is honoured whatever the host system, unlike the mode below.
  if (externalAttributes & kDosFolder) return true;
  return UnixModeKnown(versionMadeBy) && ((externalAttributes >> 16) & kModeTypeMask) == kModeFolder;
}

}  // namespace platform::zip
