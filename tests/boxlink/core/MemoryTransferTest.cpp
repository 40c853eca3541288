#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <thread>

#include "HexText.h"
#include "SimulatedBoxFixture.h"
#include "boxlink/BootCommands.h"
#include "boxlink/IntelHexLoader.h"
#include "boxlink/MemoryTransfer.h"
#include "boxsim/DemoBox.h"

namespace boxlink {
namespace {

using test::MakeHexText;
using test::SimulatedBoxFixture;

constexpr uint32_t kBase = 0x1D000000;
constexpr uint32_t kSize = 0x8000;

uint32_t AddressOf(const boxsim::ReceivedReport& r) {
  uint32_t a = 0;
  std::memcpy(&a, &r.Bytes[2], 4);
  return a;
}

// Firmware bytes for a region image: 256-byte runs of data and of 0xFF in turn, phantom bytes 0 on a
// two-byte-per-address box.
std::vector<uint8_t> Firmware(size_t bytes, uint8_t bytesPerAddress, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out(bytes, 0xFF);
  for (size_t k = 0; k < bytes; ++k) {
    if ((k / 256) % 2 == 0) out[k] = static_cast<uint8_t>(random());
    if (bytesPerAddress == 2 && k % 4 == 3) out[k] = 0x00;
  }
  return out;
}

// Compares box or image bytes with the firmware, skipping the phantom bytes of a PIC24 box (a blank
// packet is not sent, so the box keeps 0xFF where the image holds 0) and, when skipDateAt is set, the
// four date bytes of the identity block, which the decoding leaves reversed in the image.
void ExpectSameBytes(const std::vector<uint8_t>& expected, const uint8_t* actual, size_t from, size_t to,
                     uint8_t bytesPerAddress, size_t skipDateAt = SIZE_MAX) {
  for (size_t k = from; k < to; ++k) {
    if (bytesPerAddress == 2 && k % 4 == 3) continue;
    if (k >= skipDateAt && k < skipDateAt + 4) continue;
    ASSERT_EQ(expected[k], actual[k - from]) << "byte " << k;
  }
}

class MemoryTransferTest : public SimulatedBoxFixture {
 protected:
  // Runs op on the worker and waits for it to end.
  int32_t RunOnWorker(int32_t op) {
    SetOptions(static_cast<uint8_t>(bl_->Options | UseWorkerThread));
    EXPECT_EQ(0, bl_->StartOperation(op));
    for (int i = 0; i < 30000 && bl_->IsWorkerRunning(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(bl_->IsWorkerRunning());
    return bl_->LastResult;
  }
};

struct RoundTripCase {
  uint8_t Family;
  uint8_t BytesPerPacket;
  int Target;
};

class RoundTripTest : public MemoryTransferTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, ProgrammedHexReadsBackByteForByte) {
  const RoundTripCase& c = GetParam();
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  config.Targets[c.Target] = Target(c.Family, c.BytesPerPacket, kSize);
  BootLoader& bl = Attach(config);
  if (c.Target == 1) {
    ASSERT_EQ(0, bl.SetTarget(1));
    ASSERT_EQ(0, bl.ConnectDevice());  // queries target 1
  }
  const uint8_t bpa = c.Family == 2 ? 2 : 1;
  ASSERT_EQ(bpa, BytesPerAddress);
  const std::vector<uint8_t> firmware = Firmware(size_t{kSize} * bpa, bpa, c.Family * 7u + c.BytesPerPacket);
  ASSERT_EQ(kHexLoaded, LoadIntelHex(bl, MakeHexText(uint64_t{kBase} * bpa, firmware)));
  SetOptions(AllowProtectedArea);
  box_->ClearReceived();
  ASSERT_EQ(0, bl.StartOperation(OpProgram));
  EXPECT_EQ(1, bl.ProgramStatus);
  EXPECT_EQ(100, bl.GetProgress());
  for (const auto& r : box_->Received()) ASSERT_EQ(c.Target, r.Target);
  // Blank packets are not sent: about half of the data packets are left out.
  const size_t packetsPerRegion = (size_t{kSize} * bpa + c.BytesPerPacket - 1) / c.BytesPerPacket;
  EXPECT_LT(Received(0x03).size(), packetsPerRegion * 3 / 4);
  const std::vector<uint8_t> inBox = box_->ReadMemory(c.Target, kBase, firmware.size());
  ExpectSameBytes(firmware, inBox.data(), 0, firmware.size(), bpa);

  // A fresh attachment reads the top of memory into blank images.
  ASSERT_EQ(0, bl.ConnectDevice());
  ASSERT_EQ(0, bl.StartOperation(OpReadMemory));
  ASSERT_EQ(1, bl.ReadStatus);
  const std::vector<uint8_t>& image = *GetRegionImage(0);
  const size_t top = size_t{kSize - 0x4000} * bpa;
  ExpectSameBytes(firmware, image.data() + top, top, firmware.size(), bpa, size_t{kSize - 0x2000} * bpa + 8);
  for (size_t k = 0; k < top; ++k) {
    if (bpa == 2 && k % 4 == 3) continue;
    ASSERT_EQ(0xFF, image[k]) << "below the version block nothing is read: " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Families, RoundTripTest,
                         ::testing::Values(RoundTripCase{1, 48, 0}, RoundTripCase{2, 56, 0},
                                           RoundTripCase{2, 48, 1}, RoundTripCase{3, 58, 0},
                                           RoundTripCase{4, 32, 1}, RoundTripCase{5, 48, 1},
                                           RoundTripCase{6, 56, 0}, RoundTripCase{3, 17, 1}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                           const RoundTripCase& c = info.param;
                           return "Family" + std::to_string(c.Family) + "At" +
                                  std::to_string(c.BytesPerPacket) + "Target" + std::to_string(c.Target);
                         });

TEST_F(MemoryTransferTest, ProtectedAreaIsNotProgrammedWithoutTheOption) {
  BootLoader& bl = Attach(boxsim::DefaultBoxConfig());
  box_->WriteIdentity(0, boxsim::DemoBoxIdentity());
  const uint32_t size = 0x80000;  // the default box's program memory
  const std::vector<uint8_t> before = box_->ReadMemory(0, kBase + size - 0x3000, 0x3000);
  std::vector<uint8_t> firmware(size, 0x5A);
  ASSERT_EQ(kHexLoaded, LoadIntelHex(bl, MakeHexText(kBase, firmware)));
  ASSERT_EQ(0, bl.StartOperation(OpProgram));
  EXPECT_EQ(before, box_->ReadMemory(0, kBase + size - 0x3000, 0x3000));
  // The packet that reaches the limit carries data below it too, and is not sent.
  const uint32_t limit = ProgramLimit[0] - kBase;
  const uint32_t straddling = limit / 48 * 48;
  ASSERT_NE(straddling, limit);
  const std::vector<uint8_t> gap = box_->ReadMemory(0, kBase + straddling, limit - straddling);
  for (uint8_t b : gap) ASSERT_EQ(0xFF, b);
  const std::vector<uint8_t> below = box_->ReadMemory(0, kBase, straddling);
  for (uint8_t b : below) ASSERT_EQ(0x5A, b);
}

TEST_F(MemoryTransferTest, GapsAreClosedByOneProgramCompleteAndBlankRegionsOnlyByTheirOwn) {
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  // Entry 2 of the table is replaced by the top area E - 0x4000 (keeping its type 3): never programmed.
  // Entry 3 lies above ProgramLimit: skipped whole, without even a ProgramComplete, unless the
  // protected area is allowed.
  config.Targets[0].Regions = {
      {1, kBase, kSize}, {1, 0x1C000000, 0x100}, {3, 0x1FC02FF0, 16}, {1, 0x1E000000, 0x100}};
  BootLoader& bl = Attach(config);
  ASSERT_EQ(4, RegionCount);
  ASSERT_GE(RegionTable[3].Address, ProgramLimit[0]);
  std::vector<uint8_t> firmware(kSize, 0xFF);
  std::fill_n(firmware.begin(), 48, 0x11);           // packet 0
  std::fill_n(firmware.begin() + 4 * 48, 48, 0x22);  // packet 4, after three blank packets
  ASSERT_EQ(kHexLoaded, LoadIntelHex(bl, MakeHexText(kBase, firmware)));
  // Region 2 (configuration) holds data but is never programmed.
  RegionImages[2][0] = 0;
  RegionImages[3][0] = 0x77;
  box_->ClearReceived();
  ASSERT_EQ(0, bl.StartOperation(OpProgram));
  std::vector<uint8_t> commands;
  for (const auto& r : box_->Received()) commands.push_back(r.Command);
  const std::vector<uint8_t> expected = {0x02, 0x02, 0x01, 0x03, 0x04, 0x03, 0x04, 0x04};
  ASSERT_EQ(expected, commands);
  const auto received = box_->Received();
  EXPECT_EQ(kBase, AddressOf(received[3]));
  for (size_t i = 2; i < 65; ++i) ASSERT_EQ(0, received[4].Bytes[i]) << "a fresh ProgramComplete";
  EXPECT_EQ(kBase + 4 * 48, AddressOf(received[5]));
  // The region's closing ProgramComplete still holds the last packet built (the short last one).
  EXPECT_EQ(kBase + kSize - kSize % 48, AddressOf(received[6]));
  EXPECT_EQ(kSize % 48, received[6].Bytes[6]);
  // The blank region sends its ProgramComplete alone, holding its last (unsent) packet.
  EXPECT_EQ(0x1C000000u + 0x100 - 0x100 % 48, AddressOf(received[7]));
  EXPECT_EQ(0xFF, box_->ReadMemory(0, 0x1E000000, 1)[0]);

  // With the protected area allowed, the region above the limit is programmed and closed as well.
  SetOptions(AllowProtectedArea);
  box_->ClearReceived();
  ASSERT_EQ(0, bl.StartOperation(OpProgram));
  const auto allowed = box_->Received();
  ASSERT_EQ(10u, allowed.size());
  EXPECT_EQ(0x03, allowed[8].Command);
  EXPECT_EQ(0x1E000000u, AddressOf(allowed[8]));
  EXPECT_EQ(0x04, allowed[9].Command);
  EXPECT_EQ(0x1E000000u + 0x100 - 0x100 % 48, AddressOf(allowed[9]));
  EXPECT_EQ(0x77, box_->ReadMemory(0, 0x1E000000, 1)[0]);
}

// A region by the programming limit: one that starts at or above it is skipped whole, without even a
// ProgramComplete, unless the protected area is allowed; one that starts just below it sends its
// closing ProgramComplete, but not its packet, which holds data at and above the limit.
struct LimitRegionCase {
  const char* Name;
  int64_t FromLimit;  // the region's start relative to ProgramLimit
  bool AllowProtected;
  std::vector<uint8_t> Commands;  // region 0 is blank: only its closing ProgramComplete
};

class LimitRegionTest : public MemoryTransferTest, public ::testing::WithParamInterface<LimitRegionCase> {};

TEST_P(LimitRegionTest, ARegionByTheLimitIsProgrammedOnlyBelowItUnlessAllowed) {
  const LimitRegionCase& c = GetParam();
  const uint32_t limit = kBase + kSize - 0x3000;
  const auto start = static_cast<uint32_t>(limit + c.FromLimit);
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  config.Targets[0].Regions = {{1, kBase, kSize}, {1, start, 0x100}};
  BootLoader& bl = Attach(config);
  ASSERT_EQ(limit, ProgramLimit[0]);
  ASSERT_EQ(2, RegionCount);
  ASSERT_EQ(start, RegionTable[1].Address);
  RegionImages[1][0] = 0x77;
  if (c.AllowProtected) SetOptions(AllowProtectedArea);
  box_->ClearReceived();
  ASSERT_EQ(0, bl.StartOperation(OpProgram));
  EXPECT_EQ(1, bl.ProgramStatus);
  std::vector<uint8_t> commands;
  for (const auto& r : box_->Received()) commands.push_back(r.Command);
  EXPECT_EQ(c.Commands, commands);
}

INSTANTIATE_TEST_SUITE_P(
    Regions, LimitRegionTest,
    ::testing::Values(LimitRegionCase{"AtTheLimit", 0, false, {0x02, 0x02, 0x01, 0x04}},
                      LimitRegionCase{"AboveTheLimit", 0x1000, false, {0x02, 0x02, 0x01, 0x04}},
                      LimitRegionCase{"OneBelowTheLimit", -1, false, {0x02, 0x02, 0x01, 0x04, 0x04}},
                      LimitRegionCase{"AtTheLimitAllowed", 0, true, {0x02, 0x02, 0x01, 0x04, 0x03, 0x04}}),
    [](const ::testing::TestParamInfo<LimitRegionCase>& info) { return std::string(info.param.Name); });

struct ShortPacketCase {
  uint8_t BytesPerPacket;
  std::vector<uint8_t> Counts;  // byte 6 of each packet of a 100-address region
  size_t LastDataStart;         // where the short packet's data begin
};

class ShortPacketTest : public MemoryTransferTest, public ::testing::WithParamInterface<ShortPacketCase> {};

TEST_P(ShortPacketTest, LastPacketOfARegionIsShortInItsLayout) {
  const ShortPacketCase& c = GetParam();
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  config.Targets[0].BytesPerPacket = c.BytesPerPacket;
  config.Targets[0].Regions = {{1, kBase, kSize}, {1, 0x1C000000, 100}};
  BootLoader& bl = Attach(config);
  std::vector<uint8_t> data(100);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i + 1);
  ASSERT_EQ(kHexLoaded, LoadIntelHex(bl, MakeHexText(0x1C000000, data)));
  box_->ClearReceived();
  ASSERT_EQ(0, bl.StartOperation(OpProgram));
  std::vector<uint8_t> counts;
  boxsim::ReceivedReport last;
  for (const auto& r : Received(0x03)) {
    if (AddressOf(r) >= 0x1C000000 && AddressOf(r) < 0x1C000000 + 100) {
      counts.push_back(r.Bytes[6]);
      last = r;
    }
  }
  EXPECT_EQ(c.Counts, counts);
  const size_t n = c.Counts.back();
  for (size_t i = 7; i < c.LastDataStart; ++i) EXPECT_EQ(0, last.Bytes[i]) << i;
  EXPECT_EQ(data[100 - n], last.Bytes[c.LastDataStart]);
  EXPECT_EQ(data[99], last.Bytes[c.LastDataStart + n - 1]);
  EXPECT_EQ(data, box_->ReadMemory(0, 0x1C000000, 100));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ShortPacketTest,
                         ::testing::Values(ShortPacketCase{56, {56, 44}, 65 - 44},
                                           ShortPacketCase{48, {48, 48, 4}, 7}),
                         [](const ::testing::TestParamInfo<ShortPacketCase>& info) {
                           return "At" + std::to_string(info.param.BytesPerPacket);
                         });

TEST_F(MemoryTransferTest, Pic24PacketWithOnlyPhantomBytesIsNotSent) {
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  config.Targets[0] = Target(2, 48, kSize);
  config.Targets[0].Regions = {{1, kBase, kSize}, {1, 0x1000, 0x40}};
  BootLoader& bl = Attach(config);
  std::vector<uint8_t>& image = RegionImages[1];
  for (size_t k = 3; k < 48; k += 4) image[k] = 0x12;  // phantom bytes of the first packet
  image[48 + 5] = 0x34;                                // a real byte in the second packet
  box_->ClearReceived();
  ASSERT_EQ(0, bl.StartOperation(OpProgram));
  std::vector<uint32_t> sent;
  for (const auto& r : Received(0x03)) sent.push_back(AddressOf(r));
  EXPECT_EQ(std::vector<uint32_t>{0x1000 + 24}, sent);
}

TEST_F(MemoryTransferTest, ReadRequestsExactlyTheTopOfMemory) {
  BootLoader& bl = Attach(boxsim::DefaultBoxConfig());
  box_->ClearReceived();
  ASSERT_EQ(0, bl.StartOperation(OpReadMemory));
  ASSERT_EQ(1, bl.ReadStatus);
  std::map<uint32_t, uint32_t> requested;  // address -> addresses requested
  for (const auto& r : box_->Received()) {
    ASSERT_EQ(0x05, r.Command);
    ASSERT_TRUE(requested.emplace(AddressOf(r), r.Bytes[6]).second) << "requested twice";
  }
  const uint32_t e = kBase + 0x80000;
  uint32_t next = e - 0x4000;
  auto it = requested.begin();
  for (; it != requested.end() && it->first < e; ++it) {
    ASSERT_EQ(next, it->first);
    next += it->second;
  }
  EXPECT_EQ(e, next);
  // The configuration region lies above the version block and is read whole.
  ASSERT_NE(it, requested.end());
  EXPECT_EQ(0x1FC02FF0u, it->first);
  EXPECT_EQ(16u, it->second);
  EXPECT_EQ(++it, requested.end());
  // The requests are pipelined, ten at most in flight.
  EXPECT_EQ(10, box_->MostGetDataOutstanding());
}

TEST_F(MemoryTransferTest, ReadSpanningSeveralWatchdogWindowsCompletesWhileTheBoxKeepsAnswering) {
  BootLoader& bl = Attach(boxsim::DefaultBoxConfig());
  box_->WriteIdentity(0, boxsim::DemoBoxIdentity());
  // Full-speed USB: one report per 1 ms frame each way, so the read takes at least a frame for each
  // of its 342 requests, well over two windows of the shortened watchdog.
  box_->SetFullSpeedTiming(true);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(0, bl.StartOperation(OpReadMemory));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_GT(elapsed, 2 * std::chrono::milliseconds(Timing().ReadWatchdogMs));
  EXPECT_EQ(1, bl.ReadStatus);
  EXPECT_EQ("NF04", bl.DeviceFields[0].ProductCode);
  EXPECT_LE(box_->MostGetDataOutstanding(), 10);
}

class ReplyOrderTest : public MemoryTransferTest, public ::testing::WithParamInterface<boxsim::ReplyOrder> {};

TEST_P(ReplyOrderTest, RepliesInAnyOrderLandAtTheirAddresses) {
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  config.Targets[0].BytesPerPacket = 56;
  BootLoader& bl = Attach(config);
  box_->SetReplyOrder(GetParam());
  box_->SetReplyDelay(std::chrono::microseconds(20));
  std::vector<uint8_t> content(0x4000);
  for (size_t k = 0; k < content.size(); ++k) content[k] = static_cast<uint8_t>(k * 31 + (k >> 8));
  box_->WriteMemory(0, VersionBlock[0], content);
  ASSERT_EQ(0, bl.StartOperation(OpReadMemory));
  ASSERT_EQ(1, bl.ReadStatus);
  const std::vector<uint8_t>& image = *GetRegionImage(0);
  // The identity date bytes are reversed by the decoding; compare everything else.
  for (size_t k = 0; k < content.size(); ++k) {
    const size_t dateAt = 0x2000 + 8;
    if (k >= dateAt && k < dateAt + 4) continue;
    ASSERT_EQ(content[k], image[0x80000 - 0x4000 + k]) << k;
  }
  // A slow box lets the requests pile up: ten in flight, never more.
  EXPECT_EQ(10, box_->MostGetDataOutstanding());
}

INSTANTIATE_TEST_SUITE_P(Orders, ReplyOrderTest,
                         ::testing::Values(boxsim::ReplyOrder::Reverse, boxsim::ReplyOrder::Swapped),
                         [](const ::testing::TestParamInfo<boxsim::ReplyOrder>& info) {
                           return info.param == boxsim::ReplyOrder::Reverse ? "Reverse" : "Swapped";
                         });

TEST_F(MemoryTransferTest, BothTargetsAreReadAndProgrammedInTurn) {
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  config.Targets[1] = config.Targets[0];
  BootLoader& bl = Attach(config);
  boxsim::BoxIdentity second = boxsim::DemoBoxIdentity();
  second.ProductCode = "NF02";
  second.Serial = 815;
  box_->WriteIdentity(0, boxsim::DemoBoxIdentity());
  box_->WriteIdentity(1, second);
  SetOptions(BothTargets);
  box_->ClearReceived();
  ASSERT_EQ(0, bl.StartOperation(OpReadMemory));
  EXPECT_EQ(1, bl.Target);
  EXPECT_EQ("NF04", bl.DeviceFields[0].ProductCode);
  EXPECT_EQ("NF02", bl.DeviceFields[1].ProductCode);
  EXPECT_EQ("00000815", bl.DeviceFields[1].Serial);
  auto received = box_->Received();
  ASSERT_FALSE(received.empty());
  EXPECT_TRUE(
      std::is_partitioned(received.begin(), received.end(), [](const auto& r) { return r.Target == 0; }));
  EXPECT_EQ(1, received.back().Target);

  std::vector<uint8_t> firmware(0x100, 0x42);
  ASSERT_EQ(0, bl.ConnectDevice());  // blank images: the read's top blocks are not programmed back
  ASSERT_EQ(kHexLoaded, LoadIntelHex(bl, MakeHexText(kBase, firmware)));
  SetOptions(BothTargets | ResetAfterProgram);
  box_->ClearReceived();
  ASSERT_EQ(0, bl.StartOperation(OpProgram));
  std::vector<std::pair<int, uint8_t>> steps;
  for (const auto& r : box_->Received()) {
    if (steps.empty() || steps.back() != std::make_pair(r.Target, r.Command))
      steps.emplace_back(r.Target, r.Command);
  }
  const std::vector<std::pair<int, uint8_t>> expected = {
      {0, 0x02}, {0, 0x01}, {0, 0x03}, {0, 0x04}, {1, 0x02}, {1, 0x01}, {1, 0x03}, {1, 0x04}, {1, 0x06}};
  EXPECT_EQ(expected, steps);
  EXPECT_EQ(firmware, box_->ReadMemory(1, kBase, firmware.size()));
}

TEST_F(MemoryTransferTest, UnknownFamilyBeforeAnyValidQueryRefusesReadingAndProgramming) {
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  config.Targets[0].Family = 9;
  BootLoader& bl = Attach(config);
  EXPECT_EQ(0, BytesPerAddress);
  EXPECT_EQ(nullptr, GetRegionImage(0));
  box_->ClearReceived();
  EXPECT_EQ(0, bl.StartOperation(OpReadMemory));
  EXPECT_EQ(2, bl.ReadStatus);
  EXPECT_EQ(kProgramNoMemoryMap, ProgramDevice(bl));
  EXPECT_EQ(2, bl.ProgramStatus);
  EXPECT_EQ(0u, box_->ReceivedCount());
}

// A box lost while the worker runs: it vanishes or falls silent by itself after a number of reports
// of the operation, and the operation ends with its status instead of hanging.
struct LostBoxCase {
  const char* Name;
  int32_t Operation;
  boxsim::BoxFault Fault;
  size_t AfterReports;
  int32_t Result;
  uint8_t Status;     // ReadStatus of a read, ProgramStatus of programming
  int32_t EventCode;  // the operation's closing event
  size_t Reports;     // reports the box received in all; 0: fewer than a whole read sends
};

class LostBoxTest : public MemoryTransferTest, public ::testing::WithParamInterface<LostBoxCase> {};

TEST_P(LostBoxTest, OperationEndsWithItsStatusAndNeverHangs) {
  const LostBoxCase& c = GetParam();
  BootLoader& bl = Attach(boxsim::DefaultBoxConfig());
  box_->WriteIdentity(0, boxsim::DemoBoxIdentity());
  if (c.Operation == OpProgram) {
    ASSERT_EQ(kHexLoaded, LoadIntelHex(bl, MakeHexText(kBase, std::vector<uint8_t>(0x10000, 0x33))));
  }
  box_->ClearReceived();
  box_->ScheduleFault(c.Fault, c.AfterReports);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(c.Result, RunOnWorker(c.Operation));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(c.EventCode, bl.EventCode);
  if (c.Reports != 0) {
    EXPECT_EQ(c.Reports, box_->ReceivedCount());
  } else {
    EXPECT_LT(box_->ReceivedCount(), 0x4000u / 48);
  }
  if (c.Operation == OpReadMemory) {
    EXPECT_EQ(c.Status, bl.ReadStatus);
    EXPECT_EQ(100, bl.GetProgress());
    EXPECT_EQ("", bl.DeviceFields[0].ProductCode) << "nothing is decoded";
  } else {
    EXPECT_EQ(c.Status, bl.ProgramStatus);
    EXPECT_EQ(c.Fault == boxsim::BoxFault::FallSilent, Received(0x03).empty());
  }
  if (c.Operation == OpReadMemory && c.Fault == boxsim::BoxFault::FallSilent) {
    // The watchdog gives up only after two whole windows without progress: a watchdog window starts
    // with the read at the earliest, and two of them must pass.
    EXPECT_GT(elapsed, 2 * std::chrono::milliseconds(Timing().ReadWatchdogMs));
  }
}

INSTANTIATE_TEST_SUITE_P(VanishOrSilence, LostBoxTest,
                         ::testing::Values(
                             // The 21st request fails: the read ends at once.
                             LostBoxCase{"VanishingMidRead", OpReadMemory, boxsim::BoxFault::Vanish, 20, 0, 2,
                                         EventOperationOk, 20},
                             LostBoxCase{"FallingSilentMidRead", OpReadMemory, boxsim::BoxFault::FallSilent,
                                         20, 0, 2, EventOperationOk, 0},
                             // Erase, erase, query, then data packets: the 41st report, a data packet, fails.
                             LostBoxCase{"VanishingMidProgramming", OpProgram, boxsim::BoxFault::Vanish, 40,
                                         kProgramDataFailed, 2, EventOperationFault, 40},
                             // Silent from the start: the query's reply never comes, and no data is sent.
                             LostBoxCase{"SilentBeforeProgramming", OpProgram, boxsim::BoxFault::FallSilent,
                                         0, kProgramQueryReadFailed, 3, EventOperationFault, 3}),
                         [](const ::testing::TestParamInfo<LostBoxCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace boxlink
