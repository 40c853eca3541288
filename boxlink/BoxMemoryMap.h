#pragma once

#include <cstddef>
#include <cstdint>

// The box's memory layout as the last query reported it, shared by every command routine of the box
// link (one set for the process; the block addresses have one slot per target).
namespace boxlink {

// One memory region of the query reply: 9 bytes on the wire (Type, Address, Size, little-endian),
// Address and Size in device address units.
struct stMemoryRegion {
  uint8_t Type = 0;  // 0xFF ends a list; kConfigurationRegion is never programmed
  uint32_t Address = 0;
  uint32_t Size = 0;
};

constexpr uint8_t kRegionListEnd = 0xFF;
constexpr uint8_t kConfigurationRegion = 3;
constexpr int kRegionTableSize = 6;
constexpr int kMaxQueriedRegions = 4;
constexpr size_t kRegionEntryBytes = 9;

// Offsets of the top blocks below the end E of region 0, in device address units, and the bytes of
// each that the decoding reads.
constexpr uint32_t kVersionBlockOffset = 0x4000;
constexpr uint32_t kProgramLimitOffset = 0x3000;
constexpr uint32_t kIdentityBlockOffset = 0x2000;
constexpr uint32_t kSettingsBlockOffset = 0x1000;
constexpr size_t VersionBlockSize = 16;   // byte 0 type, 1 language, 2 count, 8..15 version text
constexpr size_t IdentityBlockSize = 48;  // serial, product, date, hardware revision, reseller
constexpr size_t SettingsBlockSize = 4096;

// Data bytes that fit into one report after the 7 header bytes (report id, command, address, count).
constexpr uint8_t kMaxPacketData = 58;

extern stMemoryRegion RegionTable[kRegionTableSize];
extern int RegionCount;          // entries of RegionTable in use, 0..4
extern uint8_t BytesPerPacket;   // data bytes per data packet, from the query reply
extern uint8_t BytesPerAddress;  // 2 for the PIC24 family, 1 for the others, 0 before any valid query
extern int32_t DeviceFamily[2];  // family code of the last query, per target
extern uint32_t VersionBlock[2];
extern uint32_t ProgramLimit[2];
extern uint32_t IdentityBlock[2];
extern uint32_t SettingsBlock[2];

// True when the last query gave a memory map that reading and programming can use: a known
// BytesPerAddress (1 or 2) and a packet size that holds at least one address and fits into a report.
// Reading and programming refuse to run otherwise (they would divide by zero or never advance).
bool MemoryMapUsable();

// Sets the four block addresses of both targets from the end of region 0.
void SetBlockAddresses(uint32_t endOfRegion0);

// Image byte offset of box address a in region 0's image: (a - Address) x BytesPerAddress. Negative
// when a lies below the region's start. With one byte per address this is a - Address.
int64_t Region0Offset(uint32_t a);

// Forgets the memory map: no regions, packet size and bytes per address 0, block addresses 0.
void ResetMemoryMap();

}  // namespace boxlink
