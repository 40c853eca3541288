/*
 * Sends the box its boot-loader commands, from query and erase to restart and the settings block.
 * The routines open the box themselves and leave the outcome in a status byte, a return code or
 * both. A query has to have succeeded before WriteSettingsBlock, because QueryDevice fills the
 * shared region table, packet size, address width and block addresses from which the settings
 * packets are cut and addressed. A settings write builds the block in region 0's image and sends
 * it packet by packet.
 */
#include "boxlink/BootCommands.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "boxlink/BootLoader.h"
#include "boxlink/BoxLinkTiming.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/DeviceAccess.h"
#include "boxlink/DeviceDiscovery.h"
#include "boxlink/RegionImages.h"
#include "boxlink/SettingsMaps.h"
#include "boxlink/crypto/Aes128.h"
#include "boxlink/families/ProductFamilies.h"

namespace boxlink {

namespace {

uint32_t ReadLe32(const uint8_t* p) {
  // Bytes are widened to unsigned before the shift, because a promoted int would overflow when a
  // top byte of 0x80 or more moves up 24 bits. Bytes 00 90 00 00 give 0x9000.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void WriteLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

struct FamilyEntry {
  int32_t Code;
  uint8_t BytesPerAddress;
  const char* ProcessorModel;
};

// Searched with the family code of the query reply. For a code outside the table the lookup leaves
// BytesPerAddress, the processor model and region entry 2 untouched.
constexpr FamilyEntry kFamilies[] = {
    {1, 1, "PIC18"},
    {2, 2, "PIC24"},
    {3, 1, "PIC32MX775F512H"},
    {4, 1, "PIC32MK1024GPE064"},
    {5, 1, "PIC32MK1024MCM064"},
    {6, 1, "LPC1768"},
};
constexpr int32_t kFamilyLpc1768 = 6;
constexpr uint32_t kLpcConfigAddress = 0x9000;
constexpr uint32_t kTopRegionSize = 0x3000;

}  // namespace

void EncryptGroups(const BootLoader& bl, uint8_t* data, int count) {
  // A group is taken only if all its 16 bytes lie within count: with count 56 the groups at 0, 16
  // and 32 are encrypted and the last 8 bytes stay plain.
  for (int g = 0; g + 16 <= count; g += 16) Aes128EncryptBlock(data + g, data + g, 16, bl.WriteKey);
}

int32_t QueryDevice(BootLoader& bl) {
  return QueryDevice(bl, Timing().ReplyTimeoutMs);
}

int32_t QueryDevice(BootLoader& bl, int replyTimeoutMs) {
  // Cleared before anything can fail, so that an unanswered query leaves no region count from an
  // earlier reply.
  RegionCount = 0;
  auto writer = OpenForWriting(bl);
  if (!writer) return EndWithStatus(bl, bl.QueryStatus, 2, 1);
  auto reader = OpenForReading(bl);
  if (!reader) return EndWithStatus(bl, bl.QueryStatus, 3, 2);
  bl.Progress = 10;

  if (!WriteCommand(*writer, TargetCommand(bl, CmdQuery))) {
    bl.QueryStatus = 2;
  } else {
    bl.Progress = 50;
    ReportBuffer reply{};
    if (ReadReport(*reader, reply, replyTimeoutMs) != platform::hid::kOk) {
      bl.QueryStatus = 3;
    } else {
      bl.Progress = 90;
      int count = 0;
      for (; count < kMaxQueriedRegions; ++count) {
        // Entries start at reply byte 4 and hold the type in byte 0, the address in bytes 1 to 4
        // and the size in bytes 5 to 8. The end marker or kMaxQueriedRegions stops the scan,
        // whichever comes first.
        const uint8_t* entry = reply + 4 + kRegionEntryBytes * count;
        if (entry[0] == kRegionListEnd) break;
        RegionTable[count].Type = entry[0];
        RegionTable[count].Address = ReadLe32(entry + 1);
        RegionTable[count].Size = ReadLe32(entry + 5);
      }
      RegionCount = count;
      const uint32_t e = RegionTable[0].Address + RegionTable[0].Size;
      // A reply without regions leaves the previous block addresses: no memory map is usable anyway.
      if (count > 0) SetBlockAddresses(e);
      BytesPerPacket = reply[2];
      const int32_t family = reply[3];
      // SetTarget stores any number, so everything but 1 falls back to slot 0, which keeps the
      // index in range.
      DeviceFamily[bl.Target == 1 ? 1 : 0] = family;
      for (const FamilyEntry& f : kFamilies) {
        if (f.Code != family) continue;
        BytesPerAddress = f.BytesPerAddress;
        bl.DeviceFields[bl.Target == 1 ? 1 : 0].ProcessorModel = f.ProcessorModel;
        RegionTable[2].Address = family == kFamilyLpc1768 ? kLpcConfigAddress : e - kVersionBlockOffset;
        RegionTable[2].Size = kTopRegionSize;
      }
      bl.QueryStatus = 1;
    }
  }
  bl.Progress = 100;
  return 0;
}

int32_t EraseDevice(BootLoader& bl) {
  auto writer = OpenForWriting(bl);
  if (!writer) {
    bl.EraseStatus = 2;
    return 1;
  }
  bl.EraseStatus = WriteCommand(*writer, TargetCommand(bl, CmdErase)) ? 1 : 2;
  return 0;
}

int32_t EraseUserData(BootLoader& bl, bool onlyIfRequested) {
  auto writer = OpenForWriting(bl);
  if (!writer) {
    bl.EraseStatus = 2;
    return 1;
  }
  // A skipped erase counts as success: EraseStatus becomes 1 with nothing sent.
  bool ok = true;
  if (!onlyIfRequested || bl.EraseUserDataRequested) {
    if (bl.Options & BothTargets) {
      // The write stands left of "&& ok", so the second command goes out even when the first one
      // failed.
      ok = WriteCommand(*writer, CmdEraseUserData + 0x20) && ok;
      ok = WriteCommand(*writer, CmdEraseUserData) && ok;
    } else {
      ok = WriteCommand(*writer, TargetCommand(bl, CmdEraseUserData));
    }
  }
  bl.EraseUserDataRequested = 0;
  bl.EraseStatus = ok ? 1 : 2;
  return 0;
}

// No status byte belongs to a restart, so failure shows only in the return code; Progress reaches
// 100 either way.
int32_t RestartDevice(BootLoader& bl, bool onlyIfRequested) {
  bl.Progress = 0;
  auto writer = OpenForWriting(bl);
  if (!writer) {
    bl.Progress = 100;
    return 3;
  }
  bl.Progress = 10;
  bl.Progress = 50;
  bool ok = true;
  if (!onlyIfRequested || bl.RestartRequested) {
    if (bl.Options & BothTargets) {
      ok = WriteCommand(*writer, CmdRestart + 0x20) && ok;
      ok = WriteCommand(*writer, CmdRestart) && ok;
    } else {
      ok = WriteCommand(*writer, TargetCommand(bl, CmdRestart));
    }
  }
  bl.RestartRequested = 0;
  writer.reset();
  bl.Progress = 100;
  return ok ? 0 : 5;
}

namespace {

// Reset and command 0x50 share their shape: one command, a status byte, progress 0, 10, 100.
int32_t SendSingleCommand(BootLoader& bl, uint8_t command, std::atomic<uint8_t>& status) {
  bl.Progress = 0;
  auto writer = OpenForWriting(bl);
  if (!writer) return EndWithStatus(bl, status, 2, 1);
  bl.Progress = 10;
  // A failed write shows only in the status byte; the return value is still 0.
  status = WriteCommand(*writer, command) ? 1 : 2;
  writer.reset();
  bl.Progress = 100;
  return 0;
}

}  // namespace

int32_t ResetDevice(BootLoader& bl) {
  return SendSingleCommand(bl, TargetCommand(bl, CmdReset), bl.ResetStatus);
}

int32_t SendCommand50(BootLoader& bl) {
  return SendSingleCommand(bl, CmdCommand50, bl.Command50Status);
}

int32_t WriteSettingsBlock(BootLoader& bl) {
  const int t = bl.Target == 1 ? 1 : 0;
  bl.Progress = 0;
  bl.SettingsStatus = 0;
  auto writer = OpenForWriting(bl);
  auto reader = OpenForReading(bl);  // opened as the box expects, not used
  std::vector<uint8_t>* image = GetRegionImage(0);
  const int64_t offset = Region0Offset(SettingsBlock[t]);
  // The block is built in region 0's image; without a usable map or an image that holds it there is
  // nothing sound to send.
  if (!writer || !image || !MemoryMapUsable() || offset < 0 ||
      offset + static_cast<int64_t>(SettingsBlockSize) > static_cast<int64_t>(image->size())) {
    return EndWithStatus(bl, bl.SettingsStatus, 2, kSettingsCannotOpen);
  }

  // User data is erased before the first packet. A failure here does not stop the packets, but ok
  // stays false and the result becomes kSettingsWriteFailed.
  bool ok = WriteCommand(*writer, TargetCommand(bl, CmdEraseUserData));

  uint8_t* block = image->data() + offset;
  std::memset(block, 0, SettingsBlockSize);
  const BootLoaderField& identity = bl.DeviceFields[t];
  // The identity read from the box picks the map, while the values come from WriteFields. The
  // cluster map is tested first and wins if both would match; with neither, the block goes out as
  // zeros.
  if (HasClusterSettingsMap(identity.ProductCode, identity.VersionNumber)) {
    MapClusterSettings(bl.WriteFields[t], block, MapDirection::RecordToBlock);
  } else if (IsInFamily(identity.ProductCode, ProductFamily::LedBox)) {
    MapLedSettings(bl.WriteFields[t], block, MapDirection::RecordToBlock);
  }

  // Packets of n bytes from position p while p < 4096 - n: the packet that would reach the block's end
  // is not sent, as the box expects.
  const int n = BytesPerPacket;
  ReportBuffer report{};
  for (int p = 0; p < static_cast<int>(SettingsBlockSize) - n; p += n) {
    std::memset(report, 0, sizeof report);
    report[1] = TargetCommand(bl, CmdSettingsData);
    // The address counts device units; on a two-byte-per-address box block byte p lies at p / 2, where
    // the memory read finds it again.
    WriteLe32(report + 2, SettingsBlock[t] + static_cast<uint32_t>(p) / BytesPerAddress);
    report[6] = static_cast<uint8_t>(n);
    std::memcpy(report + 7, block + p, static_cast<size_t>(n));
    // Encrypts the report's copy, so the image keeps the plain block.
    EncryptGroups(bl, report + 7, n);
    ok = WriteReport(*writer, report) && ok;
    std::this_thread::sleep_for(std::chrono::milliseconds(Timing().SettingsPacketPauseMs));
  }
  if (ApplicationMode == 1) {
    report[1] = TargetCommand(bl, CmdRestart);
    ok = WriteReport(*writer, report) && ok;
  }
  bl.Progress = 100;
  bl.SettingsStatus = ok ? 1 : 2;
  return ok ? 0 : kSettingsWriteFailed;
}

}  // namespace boxlink
