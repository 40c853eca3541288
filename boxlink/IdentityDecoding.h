#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "boxlink/BootLoaderField.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/SettingsMaps.h"

// Decoding of the box's top memory blocks (version, identity, settings) into a BootLoaderField, and
// the small text routines it uses. Free of any GUI and of the BootLoader object: the box link finds
// the blocks in region 0's image and passes them in.
namespace boxlink {

// Where the blocks lie and how many bytes of each the decoding reads: BoxMemoryMap.h.

// Per-target buffers the decoding fills on the way (the raw values behind the texts). ClearDeviceInfo
// and the library loading empty them with Clear().
struct DecodingBuffers {
  char ProductCode[5];  // four characters and a terminating 0
  uint32_t Serial;
  char Reseller[33];    // 32 characters and a terminating 0
  char VersionText[9];  // eight characters and a terminating 0
  uint32_t HwRevision;

  void Clear();
};

// The low n bytes (n = 1..4; other n are clamped) of value as 2n upper-case hexadecimal digits.
std::string ToHexText(uint32_t value, int n);
// Unsigned decimal text of value, prefixed with "0" up to width characters.
std::string ToZeroPaddedDecimal(uint32_t value, int width);
// Decimal text of a signed 64-bit value.
std::string Int64ToText(int64_t value);
// Inserts fill at the front until text is width characters long; a longer text is returned as is.
std::string PadLeft(const std::string& text, size_t width, char fill);
// Reverses the order of the four bytes in place and returns them read as a little-endian uint32
// afterwards (that is, the big-endian value of the original bytes).
uint32_t ReadBigEndian32(uint8_t* fourBytes);

// Text describing the cluster firmware from the version block's type, language and count bytes:
// "<count> " (unless count is 255), then the type's name ("Red Dot", ..., "Battery Drain Fix"), then,
// for types below 10, " <language>". Unknown types and languages append nothing.
std::string DescribeCluster(int type, int language, int count);

// Version number of the eight bytes c0..c7 of the version field (read as signed characters):
// (c0-48)*10000 + (c2-48)*1000 + (c4-48)*100, plus, only when c5 is 'b', (c6-48)*10 + (c7-48) when
// c7 >= '0', else (c6-48). "0.3.3b12" gives 3312 and "0.3.2" gives 3200; an all-zero field gives
// -532800, far below every threshold.
int32_t ComputeVersionNumber(const char* field8);

// Decodes one target's blocks into field, as the box link does after every complete read:
// Serial, ProductCode, ProgDate, HwRevision, Reseller, FwVersion, VersionNumber, ClusterDescription
// and, by product family (ProductFamilies.h: activators, cluster displays, the LED box), the
// ActivatorData or the ClusterSettings or LedBoxSettings decoded from the settings block; any other
// product leaves the settings records as they were. ProcessorModel is not touched (the query sets it).
//
// versionBlock: VersionBlockSize bytes. identityBlock: IdentityBlockSize bytes; the four date bytes
// +8..+11 are reversed in place, as the box link's image keeps them afterwards, so decode each read
// image once. settingsBlock: SettingsBlockSize bytes, only read. Never fails: an erased box gives
// empty FwVersion, ClusterDescription and HwRevision and the erased-block settings defaults.
void DecodeDeviceBlocks(const uint8_t* versionBlock, uint8_t* identityBlock, uint8_t* settingsBlock,
                        DecodingBuffers& buffers, BootLoaderField& field);

}  // namespace boxlink
