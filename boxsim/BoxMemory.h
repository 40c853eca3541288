#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "boxsim/BoxConfig.h"

namespace boxsim {

// The memory of one boot-loader target: one byte buffer per configured region, Size x
// BytesPerAddress bytes, all 0xFF at the start. Byte k of a region's buffer is byte
// k mod BytesPerAddress of device address Address + k / BytesPerAddress. Runs of bytes are given
// by a device address (their first byte is that address's first byte) and a count; bytes in no
// region read as 0xFF and are dropped on writing. Not thread-safe: BoxCore locks around it.
class BoxMemory {
 public:
  explicit BoxMemory(const TargetConfig& config);

  const TargetConfig& Config() const { return config_; }
  uint8_t BytesPerAddress() const { return bytesPerAddress_; }

  // E, the end of region 0 (Address + Size), and the blocks below it; 0 when there is no region 0
  // or E lies below the block.
  uint64_t End() const;
  uint32_t BlockBelowEnd(uint32_t distance) const;
  uint32_t VersionBlock() const { return BlockBelowEnd(0x4000); }
  uint32_t ProgramLimit() const { return BlockBelowEnd(0x3000); }
  uint32_t IdentityBlock() const { return BlockBelowEnd(0x2000); }
  uint32_t SettingsBlock() const { return BlockBelowEnd(0x1000); }

  void Read(uint32_t address, uint8_t* out, size_t count) const;
  void Write(uint32_t address, const uint8_t* in, size_t count);
  void Fill(uint32_t address, size_t count, uint8_t value);

  // Erase: every non-configuration region (Type != 3) below the programming limit becomes 0xFF.
  void EraseProgramMemory();
  // EraseUserData: the settings block (0x1000 addresses) becomes 0xFF.
  void EraseSettingsBlock();

 private:
  struct Area {
    uint64_t FirstByte;  // Address x BytesPerAddress
    std::vector<uint8_t> Bytes;
  };
  // Index of the area holding byte address b (device address x BytesPerAddress + byte within the
  // address), or -1.
  int Find(uint64_t b) const;
  template <typename Fn>
  void ForEachRun(uint32_t address, size_t count, Fn fn) const;

  TargetConfig config_;
  uint8_t bytesPerAddress_;
  std::vector<Area> areas_;
};

}  // namespace boxsim
