#pragma once

#include <cstdint>

// The boot-loader commands of the box link (report layout: byte 0 report id 0, byte 1 command, + 0x20
// for target 1; bytes 2..5 address, little-endian; byte 6 byte count; bytes 7..64 data). Every routine
// opens the box by DevicePath itself, addresses BootLoader::Target, updates Progress and its status
// byte, closes what it opened, and returns 0 for success.
namespace boxlink {

class BootLoader;

enum BootCommand : uint8_t {
  CmdQuery = 0x01,
  CmdErase = 0x02,
  CmdProgramData = 0x03,
  CmdProgramComplete = 0x04,
  CmdGetData = 0x05,
  CmdReset = 0x06,
  CmdEraseUserData = 0x09,
  CmdSettingsData = 0x10,
  CmdRestart = 0x12,
  CmdCommand50 = 0x50,
};

// Results of WriteSettingsBlock besides 0.
constexpr int32_t kSettingsCannotOpen = 1;   // the box cannot be opened, or its memory map is unknown
constexpr int32_t kSettingsWriteFailed = 2;  // a report could not be sent

// Operation 5, and the query of every attachment. 1 the write handle cannot be opened, 2 the read handle
// cannot be opened, else 0 (a failed transfer shows in QueryStatus: 2 write, 3 read). A good reply sets
// RegionTable/RegionCount, the block addresses of both targets, BytesPerPacket, DeviceFamily of the
// target, and by the family code BytesPerAddress and DeviceFields[Target].ProcessorModel.
int32_t QueryDevice(BootLoader& bl);
// The same, waiting at most replyTimeoutMs for the reply (QueryDevice(bl) waits ReplyTimeoutMs).
int32_t QueryDevice(BootLoader& bl, int replyTimeoutMs);
// Erase 0x02. 1 the box cannot be opened, else 0; EraseStatus 1 done, 2 error.
int32_t EraseDevice(BootLoader& bl);
// EraseUserData 0x09 (0x29 and 0x09 with BothTargets), only when the flag is set if onlyIfRequested;
// clears EraseUserDataRequested. 1 cannot open, else 0; EraseStatus 1, or 2 when a write failed.
int32_t EraseUserData(BootLoader& bl, bool onlyIfRequested);
// Operation 3: builds the settings block of the target in region 0's image from WriteFields[Target] and
// sends it in SettingsData packets encrypted with WriteKey, one every SettingsPacketPauseMs; a box in
// application mode is restarted afterwards. 0 done (SettingsStatus 1); kSettingsCannotOpen or
// kSettingsWriteFailed (SettingsStatus 2).
int32_t WriteSettingsBlock(BootLoader& bl);
// Reset 0x06. 1 cannot open, else 0; ResetStatus 1 or 2.
int32_t ResetDevice(BootLoader& bl);
// Restart 0x12 (0x32 and 0x12 with BothTargets), only when the flag is set if onlyIfRequested; clears
// RestartRequested. 3 cannot open, 5 a write failed, else 0.
int32_t RestartDevice(BootLoader& bl, bool onlyIfRequested);
// Command 0x50 for either target. 1 cannot open, else 0; Command50Status 1 or 2.
int32_t SendCommand50(BootLoader& bl);

// Encrypts the whole 16-byte groups of count bytes at data in place with the write key (a remainder stays
// plain), as the settings packets carry them.
void EncryptGroups(const BootLoader& bl, uint8_t* data, int count);

}  // namespace boxlink
