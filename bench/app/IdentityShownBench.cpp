// From plugging the box in to its identity shown: the window's polling timer (600 ms) finds the box,
// attaches it (one query) and reads the top of its memory, at full-speed USB timing (one report per
// 1 ms frame and direction) on the simulated box. The box is plugged in at a random moment of the
// timer's cycle, as a user does. The ratio compares the elapsed time with the least it can take: the
// frames of the query and the read (requests and replies overlap, at most one each per frame) plus
// one full interval of the polling timer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include "app/workflow/DeviceHandling.h"
#include "app/workflow/FirmwareProgrammer.h"
#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowState.h"
#include "app/workflow/WindowTiming.h"
#include "bench/support/QuietWindow.h"
#include "boxlink/BootLoader.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxsim/DemoBox.h"
#include "platform/hid/HidDevice.h"
#include "serverclient/ClientState.h"
#include "tables/StaticTables.h"

namespace {

using Clock = std::chrono::steady_clock;

// A window that notes when the product code appears and ignores everything else.
class StopwatchWindow : public bench::QuietWindow {
 public:
  std::atomic<bool> Shown{false};
  Clock::time_point ShownAt;

  void SetIdentityText(workflow::IdentityBox box, const std::string& text) override {
    if (box == workflow::IdentityBox::ProductCode && !text.empty() && !Shown) {
      ShownAt = Clock::now();
      Shown = true;
    }
  }
};

void BM_PlugInToIdentityShown(benchmark::State& state) {
  NivexClient::InitClientModule();
  InitStaticTables();
  boxsim::BoxConfig config = boxsim::DemoBoxConfig();
  config.Present = false;
  boxsim::SimulatedBox box(config);
  box.WriteIdentity(0, boxsim::DemoBoxIdentity());
  box.SetFullSpeedTiming(true);
  platform::hid::SetCurrentBackend(&box);

  workflow::DeviceHandling* device = nullptr;
  boxlink::BootLoader bl([&](int32_t kind, int32_t code, int32_t op, std::string text, int32_t extra) {
    device->OnBootLoaderEvent(kind, code, op, text, extra);
  });
  bl.SetReadKey(config.KeyA.data(), 16);
  bl.SetWriteKey(config.KeyB.data(), 16);
  workflow::WindowState windowState;
  windowState.FormOptions = boxlink::UseWorkerThread | boxlink::BothTargets;
  bl.SetOptions(&windowState.FormOptions);
  StopwatchWindow window;
  const workflow::WorkflowContext context{bl, window, windowState};
  workflow::FirmwareProgrammer programmer(context);
  workflow::DeviceHandling handling(context, programmer);
  device = &handling;

  const int pollMs = workflow::Timing().ConnectPollMs;
  std::mt19937 random(7);
  double totalRatio = 0;
  double frames = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    // The polling timer, on a thread of its own as the window's UI thread.
    std::atomic<bool> stop{false};
    std::thread timer([&] {
      auto next = Clock::now();
      while (!stop) {
        next += std::chrono::milliseconds(pollMs);
        std::this_thread::sleep_until(next);
        if (!stop) handling.ConnectTimerTick();
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % pollMs));
    box.ClearReceived();
    window.Shown = false;
    const auto pluggedAt = Clock::now();
    box.SetPresent(true);
    while (!window.Shown) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double elapsedMs = std::chrono::duration<double, std::milli>(window.ShownAt - pluggedAt).count();
    stop = true;
    timer.join();
    while (bl.IsWorkerRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // The work counted: one attach query and the read, packet by packet, of every queried region
    // from the version block up (the top of region 0 and the regions above it, whole).
    const auto received = box.Received();
    size_t queries = 0, reads = 0;
    for (const auto& r : received) {
      queries += r.Command == 0x01;
      reads += r.Command == 0x05;
    }
    size_t expectedReads = 0;
    for (int r = 0; r < boxlink::RegionCount; ++r) {
      const uint64_t start = std::max<uint64_t>(boxlink::RegionTable[r].Address, boxlink::VersionBlock[0]);
      const uint64_t end =
          static_cast<uint64_t>(boxlink::RegionTable[r].Address) + boxlink::RegionTable[r].Size;
      if (end <= start) continue;
      const uint64_t bytes = (end - start) * boxlink::BytesPerAddress;
      expectedReads += static_cast<size_t>((bytes + boxlink::BytesPerPacket - 1) / boxlink::BytesPerPacket);
    }
    if (queries != 1 || reads != expectedReads || received.size() != queries + reads) {
      state.SkipWithError("the box received other reports than one query and the read of the top");
      break;
    }
    // Query out and in, the requests one a frame, and the last reply one frame after them.
    const double frameLimitMs = 2.0 + static_cast<double>(reads) + 1.0;
    totalRatio += elapsedMs / (frameLimitMs + pollMs);
    frames += frameLimitMs;
    ++runs;
    state.SetIterationTime(elapsedMs / 1000.0);

    handling.SetConnectionState(workflow::kStateDisconnected);
    box.Vanish();
  }
  if (runs > 0) {
    state.counters["frame_limit_ms"] = frames / static_cast<double>(runs);
    state.counters["ratio_to_frames_plus_poll"] = totalRatio / static_cast<double>(runs);
  }
  device = nullptr;
  platform::hid::SetCurrentBackend(nullptr);
}
BENCHMARK(BM_PlugInToIdentityShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
