// The box link against the simulated box at full-speed USB timing (one report per 1 ms frame and
// direction). Each benchmark works out, from the box's geometry alone, how many reports the operation
// needs and how many frames that takes at the least; it checks that the box received exactly those
// reports and that the work was done (the memory read back, the firmware in the box), and reports the
// elapsed time as a ratio to that frame limit. Several repetitions, with min, median and max.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "boxlink/BootCommands.h"
#include "boxlink/BootLoader.h"
#include "boxlink/IntelHexLoader.h"
#include "boxlink/RegionImages.h"
#include "boxsim/SimulatedBox.h"
#include "platform/hid/HidDevice.h"
#include "tests/boxlink/core/HexText.h"

namespace {

using Clock = std::chrono::steady_clock;
using boxlink::test::MakeHexText;

// A default box (48-byte packets, 512 KiB of program memory and a configuration region) attached to a
// box link with inline operations.
struct Rig {
  Rig() : config(boxsim::DefaultBoxConfig()), box(config), bl(boxlink::BootLoaderEventCallback{nullptr}) {
    platform::hid::SetCurrentBackend(&box);
    bl.SetReadKey(config.KeyA.data(), 16);
    bl.SetWriteKey(config.KeyB.data(), 16);
    const uint8_t options = boxlink::AllowProtectedArea;
    bl.SetOptions(&options);
    bl.ConnectDevice();
    box.SetFullSpeedTiming(true);
  }
  ~Rig() { platform::hid::SetCurrentBackend(nullptr); }

  // Reports received since the last ClearReceived, by command code.
  std::map<uint8_t, size_t> ReceivedByCommand() const {
    std::map<uint8_t, size_t> counts;
    for (const boxsim::ReceivedReport& r : box.Received()) ++counts[r.Command];
    return counts;
  }

  boxsim::BoxConfig config;
  boxsim::SimulatedBox box;
  boxlink::BootLoader bl;
};

// Reports an operation needs, by command code, and the frames it takes at the least.
struct Need {
  std::map<uint8_t, size_t> Reports;
  double Frames = 0;
};

void Report(benchmark::State& state, double elapsedMs, const Need& need) {
  size_t reports = 0;
  for (const auto& [command, count] : need.Reports) reports += count;
  state.counters["reports"] = static_cast<double>(reports);
  state.counters["frame_limit_ms"] = need.Frames;
  state.counters["ratio_to_frame_limit"] = elapsedMs / need.Frames;
}

std::string Describe(const std::map<uint8_t, size_t>& counts) {
  std::string text;
  for (const auto& [command, count] : counts) {
    char item[32];
    std::snprintf(item, sizeof item, " 0x%02X:%zu", command, count);
    text += item;
  }
  return text;
}

// The read of the top of memory: one GetData request per packet's worth of addresses from the version
// block (0x4000 addresses below the end of region 0) up to the end of every region, and one reply to
// each. Requests go out and replies come in, one per frame each way at once: the requests set the limit.
Need ReadNeed(const boxsim::BoxConfig& config, uint32_t versionBlock) {
  const boxsim::TargetConfig& target = config.Targets[0];
  const uint32_t perAddress = target.Family == 2 ? 2 : 1;
  const uint64_t step = target.BytesPerPacket / perAddress;
  size_t requests = 0;
  for (const boxsim::BoxRegion& region : target.Regions) {
    const uint64_t start = std::max<uint64_t>(versionBlock, region.Address);
    const uint64_t end = static_cast<uint64_t>(region.Address) + region.Size;
    if (start < end) requests += static_cast<size_t>((end - start + step - 1) / step);
  }
  return {{{boxlink::CmdGetData, requests}}, static_cast<double>(requests)};
}

void BM_ReadTopOfMemory(benchmark::State& state) {
  Rig rig;
  const uint32_t versionBlock = rig.box.VersionBlock(0);
  // The top of memory holds random bytes that the read must bring back (the identity and settings
  // blocks, which decoding works on, are not compared).
  std::vector<uint8_t> top(0x2000);
  std::mt19937 random(11);
  for (auto& b : top) b = static_cast<uint8_t>(random());
  rig.box.WriteMemory(0, versionBlock, top);
  const Need need = ReadNeed(rig.config, versionBlock);
  double elapsedMs = 0;
  for (auto _ : state) {
    rig.box.ClearReceived();
    const auto start = Clock::now();
    rig.bl.StartOperation(boxlink::OpReadMemory);
    const auto end = Clock::now();
    if (rig.bl.ReadStatus != 1) return state.SkipWithError("read failed");
    if (rig.ReceivedByCommand() != need.Reports)
      return state.SkipWithError(
          ("reports received:" + Describe(rig.ReceivedByCommand()) + ", needed:" + Describe(need.Reports))
              .c_str());
    const std::vector<uint8_t>* image = boxlink::GetRegionImage(0);
    const size_t offset = versionBlock - rig.config.Targets[0].Regions[0].Address;
    if (!image || !std::equal(top.begin(), top.end(), image->begin() + static_cast<std::ptrdiff_t>(offset)))
      return state.SkipWithError("the image does not hold the box's memory");
    elapsedMs = std::chrono::duration<double, std::milli>(end - start).count();
    state.SetIterationTime(elapsedMs / 1e3);
  }
  Report(state, elapsedMs, need);
}

double Min(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}
double Max(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

BENCHMARK(BM_ReadTopOfMemory)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);

constexpr uint32_t kProgramBytes = 512 * 1024;

// 512 KiB of firmware, half of it blank: 4 KiB runs of data and of 0xFF in turn.
std::vector<uint8_t> HalfBlankFirmware() {
  std::vector<uint8_t> bytes(kProgramBytes, 0xFF);
  for (size_t k = 0; k < bytes.size(); ++k) {
    if ((k / 4096) % 2 == 0) bytes[k] = static_cast<uint8_t>(k * 7 + (k >> 9));
  }
  return bytes;
}

// Programming (operation 6): two erases (the operation's own and the programming's), the query, then
// per programmed region one ProgramData packet for each packet that is not blank (all 0xFF; packets are
// BytesPerPacket bytes of the image from the region's start), a ProgramComplete before each packet that
// follows a blank one, and one at the region's end. Configuration regions are not programmed. The
// writes go out one per frame and set the limit.
Need ProgramNeed(const boxsim::BoxConfig& config, const std::vector<uint8_t>& firmware) {
  const boxsim::TargetConfig& target = config.Targets[0];
  size_t data = 0, completes = 0;
  for (const boxsim::BoxRegion& region : target.Regions) {
    if (region.Type == 3) continue;
    // Only region 0 holds firmware here; every other programmed region is blank.
    const size_t bytes = static_cast<size_t>(region.Size) * (target.Family == 2 ? 2 : 1);
    bool afterBlank = false;
    for (size_t at = 0; at < bytes; at += target.BytesPerPacket) {
      const size_t end = std::min(bytes, at + target.BytesPerPacket);
      bool blank = true;
      for (size_t k = at; k < end && blank; ++k) blank = &region != &target.Regions[0] || firmware[k] == 0xFF;
      if (blank) {
        afterBlank = true;
        continue;
      }
      if (afterBlank) ++completes;
      afterBlank = false;
      ++data;
    }
    ++completes;
  }
  Need need;
  need.Reports = {{boxlink::CmdErase, 2},
                  {boxlink::CmdQuery, 1},
                  {boxlink::CmdProgramData, data},
                  {boxlink::CmdProgramComplete, completes}};
  need.Frames = static_cast<double>(2 + 1 + data + completes);
  return need;
}

void BM_Program512KiBHalfBlank(benchmark::State& state) {
  Rig rig;
  const std::vector<uint8_t> firmware = HalfBlankFirmware();
  const uint32_t base = rig.config.Targets[0].Regions[0].Address;
  const std::string hex = MakeHexText(base, firmware);
  const Need need = ProgramNeed(rig.config, firmware);
  double elapsedMs = 0;
  for (auto _ : state) {
    if (boxlink::LoadIntelHex(rig.bl, std::string_view(hex)) != boxlink::kHexLoaded)
      return state.SkipWithError("the firmware does not load");
    rig.box.ClearReceived();
    const auto start = Clock::now();
    const int32_t result = rig.bl.StartOperation(boxlink::OpProgram);
    const auto end = Clock::now();
    if (result != 0) return state.SkipWithError("programming failed");
    if (rig.ReceivedByCommand() != need.Reports)
      return state.SkipWithError(
          ("reports received:" + Describe(rig.ReceivedByCommand()) + ", needed:" + Describe(need.Reports))
              .c_str());
    if (rig.box.ReadMemory(0, base, firmware.size()) != firmware)
      return state.SkipWithError("the box does not hold the firmware");
    elapsedMs = std::chrono::duration<double, std::milli>(end - start).count();
    state.SetIterationTime(elapsedMs / 1e3);
  }
  Report(state, elapsedMs, need);
}
BENCHMARK(BM_Program512KiBHalfBlank)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max);

}  // namespace
