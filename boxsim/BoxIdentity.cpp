/*
 * Lays out a box's identity as the raw bytes of its version and identity blocks. Both builders
 * start from erased (0xFF) bytes and overwrite the fields they know.
 */
#include "boxsim/BoxIdentity.h"

#include <algorithm>

namespace boxsim {
namespace {

uint8_t ToBcd(unsigned value) {
  // Two digits fit in one byte: 24 becomes 0x24, and higher digits are cut off.
  value %= 100;
  return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> VersionBlockBytes(const BoxIdentity& identity) {
  std::vector<uint8_t> bytes(16, 0xFF);
  if (identity.FirmwareVersion.empty()) return bytes;
  bytes[0] = identity.ClusterType;
  bytes[1] = identity.Language;
  bytes[2] = identity.Count;
  // Bytes 3 to 7 keep their 0xFF; a text longer than 8 characters is cut.
  for (size_t i = 0; i < 8; ++i)
    bytes[8 + i] =
        i < identity.FirmwareVersion.size() ? static_cast<uint8_t>(identity.FirmwareVersion[i]) : 0;
  return bytes;
}

std::vector<uint8_t> IdentityBlockBytes(const BoxIdentity& identity) {
  std::vector<uint8_t> bytes(48, 0xFF);
  PutLe32(bytes, 0, identity.Serial);
  for (size_t i = 0; i < 4; ++i)
    bytes[4 + i] = i < identity.ProductCode.size() ? static_cast<uint8_t>(identity.ProductCode[i]) : 0;
  // Year 2024 is stored as 0x24, then 0x20.
  bytes[8] = ToBcd(identity.Year % 100);
  bytes[9] = ToBcd(identity.Year / 100);
  bytes[10] = ToBcd(identity.Month);
  bytes[11] = ToBcd(identity.Day);
  PutLe32(bytes, 12, identity.HwRevision);
  // The limit keeps the text within bytes 16 to 47, the end of the buffer.
  const size_t n = std::min<size_t>(identity.Reseller.size(), 32);
  for (size_t i = 0; i < n; ++i) bytes[16 + i] = static_cast<uint8_t>(identity.Reseller[i]);
  return bytes;
}

}  // namespace boxsim
