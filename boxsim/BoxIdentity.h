#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace boxsim {

// What a box carries about itself in its version block (E - 0x4000) and identity block
// (E - 0x2000).
struct BoxIdentity {
  uint32_t Serial = 0;
  std::string ProductCode;  // 4 characters; a shorter code is padded with 0
  // Programming date, stored as BCD bytes: year within the century, century, month, day.
  unsigned Year = 2024;
  unsigned Month = 1;
  unsigned Day = 1;
  uint32_t HwRevision = 0xFFFFFFFF;  // 0xFFFFFFFF: none
  std::string Reseller;              // up to 32 characters, ended by 0xFF when shorter
  // Version block: firmware version text of up to 8 characters (padded with 0); an empty text
  // leaves the whole version block erased (no firmware).
  std::string FirmwareVersion;
  uint8_t ClusterType = 0xFF;
  uint8_t Language = 0xFF;
  uint8_t Count = 0xFF;
};

// The first 16 bytes of the version block: cluster type, language, count, five 0xFF, then the
// version text. All 0xFF when FirmwareVersion is empty.
std::vector<uint8_t> VersionBlockBytes(const BoxIdentity& identity);
// The first 48 bytes of the identity block: serial (uint32 LE), product code, the date in BCD
// (year within the century, century, month, day), hardware revision (uint32 LE), reseller text
// followed by 0xFF up to 32 bytes.
std::vector<uint8_t> IdentityBlockBytes(const BoxIdentity& identity);

}  // namespace boxsim
