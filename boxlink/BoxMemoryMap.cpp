/*
 * Holds the box's memory layout as process-wide state and converts box addresses into image
 * offsets. Region 0 anchors both: its end fixes the block addresses and its start is the zero
 * point of Region0Offset. The values mean something only after a query has filled them.
 */
#include "boxlink/BoxMemoryMap.h"

namespace boxlink {

stMemoryRegion RegionTable[kRegionTableSize];
int RegionCount = 0;
uint8_t BytesPerPacket = 0;
uint8_t BytesPerAddress = 0;
int32_t DeviceFamily[2] = {0, 0};
uint32_t VersionBlock[2] = {0, 0};
uint32_t ProgramLimit[2] = {0, 0};
uint32_t IdentityBlock[2] = {0, 0};
uint32_t SettingsBlock[2] = {0, 0};

bool MemoryMapUsable() {
  return (BytesPerAddress == 1 || BytesPerAddress == 2) && BytesPerPacket >= BytesPerAddress &&
         BytesPerPacket <= kMaxPacketData;
}

void SetBlockAddresses(uint32_t endOfRegion0) {
  for (int t = 0; t < 2; ++t) {
    // Both targets get the same addresses: an end of 0x2A000 puts the version block at 0x26000 and
    // the settings block at 0x29000.
    VersionBlock[t] = endOfRegion0 - kVersionBlockOffset;
    ProgramLimit[t] = endOfRegion0 - kProgramLimitOffset;
    IdentityBlock[t] = endOfRegion0 - kIdentityBlockOffset;
    SettingsBlock[t] = endOfRegion0 - kSettingsBlockOffset;
  }
}

int64_t Region0Offset(uint32_t a) {
  const int64_t perAddress = BytesPerAddress == 0 ? 1 : BytesPerAddress;
  // The subtraction is signed and 64 bits wide, so an address below the region gives a negative
  // offset instead of wrapping.
  return (static_cast<int64_t>(a) - static_cast<int64_t>(RegionTable[0].Address)) * perAddress;
}

void ResetMemoryMap() {
  for (auto& r : RegionTable) r = stMemoryRegion{};
  RegionCount = 0;
  BytesPerPacket = 0;
  BytesPerAddress = 0;
  for (int t = 0; t < 2; ++t) {
    DeviceFamily[t] = 0;
    VersionBlock[t] = ProgramLimit[t] = IdentityBlock[t] = SettingsBlock[t] = 0;
  }
}

}  // namespace boxlink
