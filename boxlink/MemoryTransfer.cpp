#include "boxlink/MemoryTransfer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "boxlink/BootCommands.h"
#include "boxlink/BootLoader.h"
#include "boxlink/BoxLinkTiming.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/DeviceAccess.h"
#include "boxlink/DeviceInfo.h"
#include "boxlink/ReadReply.h"
#include "boxlink/RegionImages.h"

namespace boxlink {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kReportLast = platform::hid::kReportSize - 1;  // byte 64

void WriteLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Programs one region; 0 or the result code of the write that failed.
int32_t ProgramRegion(BootLoader& bl, platform::hid::HidDevice& writer, const stMemoryRegion& region,
                      const uint8_t* image, uint32_t limit) {
  const bool allowProtected = (bl.Options & AllowProtectedArea) != 0;
  const uint64_t start = region.Address;
  const uint64_t end = start + region.Size;
  const bool rightJustified = BytesPerPacket != 48;
  const uint32_t perAddress = BytesPerAddress;

  uint64_t a = start;
  const uint8_t* p = image;
  bool blank = true;
  bool pending = false;
  uint32_t k = 1;
  ReportBuffer report{};
  report[1] = TargetCommand(bl, CmdProgramData);
  while (a < end) {
    std::memset(report + 2, 0, sizeof report - 2);
    report[1] = TargetCommand(bl, CmdProgramData);
    WriteLe32(report + 2, static_cast<uint32_t>(a));
    bl.Progress = static_cast<uint8_t>((a - start) * 100 / region.Size);
    uint8_t data[kMaxPacketData];
    size_t n = BytesPerPacket;
    for (size_t l = 0; l < BytesPerPacket; ++l) {
      const uint8_t byte = *p++;
      data[l] = byte;
      const bool phantom = perAddress == 2 && k == 2 && (a & 1) != 0;
      if (byte != 0xFF && !phantom) blank = false;
      if (!allowProtected && a >= limit) blank = true;
      if (k == perAddress) {
        ++a;
        k = 1;
      } else {
        ++k;
      }
      if (a >= end) {
        n = l + 1;
        break;
      }
    }
    // Data at byte 7 for 48-byte packets, else ending at byte 64.
    uint8_t* place = rightJustified ? report + kReportLast + 1 - n : report + 7;
    std::memcpy(place, data, n);
    report[6] = static_cast<uint8_t>(n);
    if (!blank) {
      if (pending) {
        if (!WriteCommand(writer, TargetCommand(bl, CmdProgramComplete))) return kProgramResumeCompleteFailed;
        pending = false;
      }
      if (!WriteReport(writer, report)) return kProgramDataFailed;
    } else {
      pending = true;
    }
    blank = true;
  }
  report[1] = TargetCommand(bl, CmdProgramComplete);
  if (!WriteReport(writer, report)) return kProgramRegionCompleteFailed;
  return 0;
}

}  // namespace

int32_t ProgramDevice(BootLoader& bl) {
  const int t = bl.Target == 1 ? 1 : 0;
  auto writer = OpenForWriting(bl);
  auto reader = OpenForReading(bl);
  bl.ProgramStatus = 5;
  bl.Progress = 0;
  auto fail = [&](uint8_t status, int32_t result) {
    bl.ProgramStatus = status;
    return result;
  };
  if (!MemoryMapUsable()) return EndWithStatus(bl, bl.ProgramStatus, 2, kProgramNoMemoryMap);
  if (!writer || !WriteCommand(*writer, TargetCommand(bl, CmdErase))) return fail(2, kProgramEraseFailed);
  const bool queried = WriteCommand(*writer, TargetCommand(bl, CmdQuery));
  bl.Progress = 50;
  if (!queried) return fail(2, kProgramQueryWriteFailed);
  ReportBuffer reply{};
  if (!reader || ReadReport(*reader, reply, Timing().ReplyTimeoutMs) != platform::hid::kOk) {
    return fail(3, kProgramQueryReadFailed);
  }
  bl.ProgramStatus = 6;

  for (int r = 0; r < RegionCount; ++r) {
    const stMemoryRegion& region = RegionTable[r];
    if (region.Type == kConfigurationRegion) continue;
    if (!(bl.Options & AllowProtectedArea) && region.Address >= ProgramLimit[t]) continue;
    // An image that does not cover the region (none allocated, or the table changed since) has nothing
    // to program.
    const std::vector<uint8_t>* image = GetRegionImage(r);
    if (!image || image->size() < static_cast<uint64_t>(region.Size) * BytesPerAddress) continue;
    const int32_t result = ProgramRegion(bl, *writer, region, image->data(), ProgramLimit[t]);
    if (result != 0) return fail(2, result);
  }
  bl.Progress = 100;
  bl.ProgramStatus = 1;
  return kProgramDone;
}

namespace {

// The read's watchdog: it gives up after two consecutive windows without a request written or a reply
// received.
struct Watchdog {
  std::chrono::milliseconds Window;
  Clock::time_point T0 = Clock::now();
  bool Stalled = false;

  // False when the read must give up.
  bool Check() {
    const Clock::time_point now = Clock::now();
    if (now - T0 <= Window) return true;
    if (Stalled) return false;
    T0 = now;
    Stalled = true;
    return true;
  }
  // Milliseconds until the next check is due (at least 1).
  int UntilNextCheck() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(T0 + Window - Clock::now()).count();
    return static_cast<int>(std::max<int64_t>(left + 1, 1));
  }
};

// Reads the part of region r from VersionBlock[t] up into its image. False when the read must fail.
bool ReadRegion(BootLoader& bl, int t, int r, platform::hid::HidDevice& writer,
                platform::hid::HidDevice& reader, Watchdog& watchdog) {
  const stMemoryRegion region = RegionTable[r];
  const uint64_t end = static_cast<uint64_t>(region.Address) + region.Size;
  const uint64_t progressBase = region.Size == 0 ? region.Address + 1ull : end;
  const uint32_t step = BytesPerPacket / BytesPerAddress;  // addresses per request, >= 1
  const uint8_t getData = TargetCommand(bl, CmdGetData);
  std::vector<uint8_t>* image = GetRegionImage(r);
  uint64_t a = std::max<uint64_t>(VersionBlock[t], region.Address);
  int inFlight = 0;

  auto sendRequest = [&]() {
    ReportBuffer request{};
    request[1] = getData;
    WriteLe32(request + 2, static_cast<uint32_t>(a));
    uint32_t c = BytesPerPacket;
    if (a + step > end) c = BytesPerPacket - BytesPerAddress * static_cast<uint32_t>(a + step - end);
    c = (c + BytesPerAddress - 1) / BytesPerAddress * BytesPerAddress;
    request[6] = static_cast<uint8_t>(c);
    if (!WriteReport(writer, request)) return false;
    ++inFlight;
    a += step;
    watchdog.Stalled = false;
    return true;
  };

  while (inFlight > 0 || a < end) {
    bl.Progress = static_cast<uint8_t>(std::min<uint64_t>(a * 100 / progressBase, 100));
    if (!watchdog.Check()) return false;
    // Two request slots, each refilled as soon as its previous write is done (a write has completed when
    // it returns), while fewer than ten requests are in flight.
    for (int slot = 0; slot < 2; ++slot) {
      if (inFlight < kMaxRequestsInFlight && a < end && !sendRequest()) return false;
    }
    if (inFlight == 0) continue;
    // The one outstanding read: poll while more requests may go out; once none may, wait for the reply,
    // but no longer than the watchdog's next check.
    const bool mustWait = inFlight >= kMaxRequestsInFlight || a >= end;
    ReportBuffer reply{};
    const int rc = ReadReport(reader, reply, mustWait ? watchdog.UntilNextCheck() : 0);
    if (rc == platform::hid::kPending) continue;
    if (rc != platform::hid::kOk) return false;
    watchdog.Stalled = false;
    --inFlight;
    StoreReadReply(reply, bl.ReadKey, BytesPerPacket, BytesPerAddress, region.Address,
                   image ? image->data() : nullptr, image ? image->size() : 0);
  }
  return true;
}

}  // namespace

int32_t ReadDeviceMemory(BootLoader& bl) {
  const int t = bl.Target == 1 ? 1 : 0;
  if (!MemoryMapUsable()) return EndWithStatus(bl, bl.ReadStatus, 2, 0);
  auto writer = OpenForWriting(bl);
  if (!writer) return EndWithStatus(bl, bl.ReadStatus, 3, 0);
  auto reader = OpenForReading(bl);
  if (!reader) return EndWithStatus(bl, bl.ReadStatus, 2, 0);
  Watchdog watchdog{std::chrono::milliseconds(Timing().ReadWatchdogMs)};
  for (int r = 0; r < RegionCount; ++r) {
    if (!ReadRegion(bl, t, r, *writer, *reader, watchdog)) return EndWithStatus(bl, bl.ReadStatus, 2, 0);
  }
  bl.ReadStatus = 1;
  bl.Progress = 100;
  writer.reset();
  reader.reset();
  DecodeDeviceInfo(bl);
  return 0;
}

}  // namespace boxlink
