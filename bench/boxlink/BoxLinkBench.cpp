// The box link against the simulated box at full-speed USB timing (one report per 1 ms frame and
// direction), and the Intel HEX loader's throughput. The ratio counters compare the elapsed time with
// the frame-limited minimum: the reports the box received x 1 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "boxlink/BootLoader.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/IntelHexLoader.h"
#include "boxlink/RegionImages.h"
#include "devtools/boxsim/SimulatedBox.h"
#include "platform/hid/HidDevice.h"
#include "tests/boxlink/core/HexText.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kBase = 0x1D000000;
constexpr uint32_t kProgramBytes = 512 * 1024;

using boxlink::test::MakeHexText;

// 512 KiB of firmware, half of it blank: 4 KiB runs of data and of 0xFF in turn.
std::vector<uint8_t> HalfBlankFirmware() {
  std::vector<uint8_t> bytes(kProgramBytes, 0xFF);
  for (size_t k = 0; k < bytes.size(); ++k) {
    if ((k / 4096) % 2 == 0) bytes[k] = static_cast<uint8_t>(k * 7 + (k >> 9));
  }
  return bytes;
}

// A default box (48-byte packets, 512 KiB of program memory) attached to a box link with inline
// operations.
struct Rig {
  Rig() : box(boxsim::DefaultBoxConfig()), bl(boxlink::BootLoaderEventCallback{nullptr}) {
    platform::hid::SetCurrentBackend(&box);
    const boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
    bl.SetReadKey(config.KeyA.data(), 16);
    bl.SetWriteKey(config.KeyB.data(), 16);
    const uint8_t options = boxlink::AllowProtectedArea;
    bl.SetOptions(&options);
    bl.ConnectDevice();
    box.SetFullSpeedTiming(true);
  }
  ~Rig() { platform::hid::SetCurrentBackend(nullptr); }
  boxsim::SimulatedBox box;
  boxlink::BootLoader bl;
};

void ReportRatio(benchmark::State& state, double elapsedMs, double reports) {
  state.counters["reports"] = benchmark::Counter(reports, benchmark::Counter::kAvgIterations);
  state.counters["ratio_to_frame_limit"] = reports > 0 ? elapsedMs / reports : 0;
}

void BM_ReadTopOfMemory(benchmark::State& state) {
  Rig rig;
  double elapsedMs = 0, reports = 0;
  for (auto _ : state) {
    rig.box.ClearReceived();
    const auto start = Clock::now();
    rig.bl.StartOperation(boxlink::OpReadMemory);
    const auto end = Clock::now();
    if (rig.bl.ReadStatus != 1) state.SkipWithError("read failed");
    elapsedMs += std::chrono::duration<double, std::milli>(end - start).count();
    reports += static_cast<double>(rig.box.ReceivedCount());
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  ReportRatio(state, elapsedMs, reports);
}
BENCHMARK(BM_ReadTopOfMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Program512KiBHalfBlank(benchmark::State& state) {
  Rig rig;
  const std::string hex = MakeHexText(kBase, HalfBlankFirmware());
  double elapsedMs = 0, reports = 0;
  for (auto _ : state) {
    boxlink::LoadIntelHex(rig.bl, std::string_view(hex));
    rig.box.ClearReceived();
    const auto start = Clock::now();
    const int32_t result = rig.bl.StartOperation(boxlink::OpProgram);
    const auto end = Clock::now();
    if (result != 0) state.SkipWithError("programming failed");
    elapsedMs += std::chrono::duration<double, std::milli>(end - start).count();
    reports += static_cast<double>(rig.box.ReceivedCount());
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  ReportRatio(state, elapsedMs, reports);
}
BENCHMARK(BM_Program512KiBHalfBlank)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadIntelHex(benchmark::State& state) {
  boxlink::BootLoader bl{boxlink::BootLoaderEventCallback{nullptr}};
  boxlink::ResetMemoryMap();
  boxlink::BytesPerAddress = 1;
  boxlink::RegionCount = 1;
  boxlink::RegionTable[0] = {1, kBase, kProgramBytes};
  boxlink::MakeBlankImage(boxlink::RegionTable[0], 1, boxlink::RegionImages[0]);
  std::vector<uint8_t> firmware(kProgramBytes);
  for (size_t k = 0; k < firmware.size(); ++k) firmware[k] = static_cast<uint8_t>(k * 13 + (k >> 8));
  const std::string hex = MakeHexText(kBase, firmware);
  for (auto _ : state) {
    if (boxlink::LoadIntelHex(bl, std::string_view(hex)) != boxlink::kHexLoaded)
      state.SkipWithError("load failed");
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(hex.size()));
  boxlink::FreeRegionImages();
}
BENCHMARK(BM_LoadIntelHex)->Unit(benchmark::kMillisecond);

}  // namespace
