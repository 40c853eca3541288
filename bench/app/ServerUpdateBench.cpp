// A whole firmware update from the server's file browser: from pressing "Update firmware" on a
// package of 512 KiB (Intel HEX text) to the box read again showing the package's version, through the
// window's workflows (the download into memory, the checks, the split, programming at full-speed USB
// timing, the restart and the read), against the development server in-process on an ephemeral port.
// Reported as a ratio to the frame limit of the box traffic the update caused (one report a 1 ms frame,
// counted from the reports the box received) plus the time the hand-written road takes to download the
// same file in the same run. The design's fixed pauses after programming are set to zero here, as the
// frame limit has none. Each run checks the work: the box's memory holds the package's bytes and the
// read shows its version.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/workflow/DeviceHandling.h"
#include "app/workflow/FileBrowser.h"
#include "app/workflow/FirmwareProgrammer.h"
#include "app/workflow/ServerConversation.h"
#include "app/workflow/ServerGate.h"
#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowState.h"
#include "app/workflow/WindowTiming.h"
#include "bench/support/QuietWindow.h"
#include "boxlink/BootLoader.h"
#include "boxsim/DemoBox.h"
#include "devtools/update-server/UpdateServer.h"
#include "platform/hid/HidDevice.h"
#include "platform/shell/PrivateFolder.h"
#include "platform/shell/Shell.h"
#include "serverclient/ClientState.h"
#include "serverclient/ServerClientTiming.h"
#include "serverclient/ServerTransaction.h"
#include "serverclient/XmlCommands.h"
#include "tables/StaticTables.h"
#include "tests/boxlink/core/HexText.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kPackageBytes = 512 * 1024;
constexpr uint32_t kProgramBase = 0x1D000000;
constexpr uint32_t kVersionBlock = 0x1D07C000;
constexpr const char* kVersion = "9.8.7";

// A window that keeps only what the benchmark steers by: the file list and the firmware version shown.
class BenchWindow : public bench::QuietWindow {
 public:
  void SetIdentityText(workflow::IdentityBox box, const std::string& text) override {
    std::lock_guard<std::mutex> g(lock_);
    if (box == workflow::IdentityBox::FwVersion1) version_ = text;
  }
  int UpdateModeIndex() override { return 1; }
  void SetFileList(const std::vector<workflow::FileListRow>& rows) override {
    rows_ = rows;
    selected_ = -1;
  }
  int SelectedFileRow() override { return selected_; }

  bool Select(const std::string& name) {
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].Name == name) {
        selected_ = static_cast<int>(i);
        return true;
      }
    }
    return false;
  }
  std::string Version() {
    std::lock_guard<std::mutex> g(lock_);
    return version_;
  }

 private:
  std::mutex lock_;
  std::vector<workflow::FileListRow> rows_;
  int selected_ = -1;
  std::string version_;
};

// Program bytes for a package whose Intel HEX text is about kPackageBytes long, and the package.
std::vector<uint8_t> ProgramBytes() {
  // A data record of 16 bytes takes 44 characters and a line end: about 2.9 text bytes a byte.
  std::vector<uint8_t> bytes(kPackageBytes * 16 / 45);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
  return bytes;
}

std::string PackageText(const std::vector<uint8_t>& program) {
  std::vector<uint8_t> version(16, 0xFF);
  version[0] = 3;
  version[1] = 9;
  version[2] = 2;
  for (size_t i = 0; i < 8; ++i)
    version[8 + i] = i < std::strlen(kVersion) ? static_cast<uint8_t>(kVersion[i]) : 0;
  std::string hex = boxlink::test::MakeHexText(kProgramBase, program);
  // One end record: the version block's records go before it.
  const size_t end = hex.rfind(":00000001FF");
  const std::string versionHex = boxlink::test::MakeHexText(kVersionBlock, version);
  hex = hex.substr(0, end) + versionHex;
  return "1 benchmark package\n:0000000aff\n" + hex;
}

void WaitIdle(boxlink::BootLoader& bl) {
  while (bl.IsWorkerRunning()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void BM_UpdateFromTheBrowserToReadAgain(benchmark::State& state) {
  InitStaticTables();
  NivexClient::InitClientModule();
  NivexClient::Timing().EnvelopePause = nullptr;
  workflow::Timing().SweepStepMs = 0;
  workflow::Timing().SweepSettleMs = 0;
  workflow::Timing().AfterProgrammingMs = 0;

  // The demo data with the package of this benchmark in place of the demo box's package.
  const std::string folder =
      platform::shell::MakePrivateFolder(platform::shell::TemporaryFolder(), "update-bench-");
  if (folder.empty()) return state.SkipWithError("no scratch folder");
  const std::string data = folder + "data";
  fs::copy(BOXTOOL_UPDATE_SERVER_DATA, data, fs::copy_options::recursive);
  const std::vector<uint8_t> program = ProgramBytes();
  const std::string package = PackageText(program);
  std::ofstream(data + "/files/NF04/NF04_firmware_1.0.0.hex", std::ios::binary | std::ios::trunc) << package;
  boxtool::updateserver::ServerData serverData;
  std::string error;
  if (serverData.Load(data, error) != boxtool::updateserver::ServerData::Ok)
    return state.SkipWithError(error.c_str());
  boxtool::updateserver::UpdateServer server(std::move(serverData));
  uint16_t port = 0;
  if (server.Start(0, port) != boxtool::updateserver::UpdateServer::Started)
    return state.SkipWithError("no server");
  NivexClient::ServerEndpoint.Host = "127.0.0.1";
  NivexClient::ServerEndpoint.HostHeader = "127.0.0.1";
  NivexClient::ServerEndpoint.Port = port;
  NivexClient::ServerEndpoint.Path = "/support/api_support.php";

  boxsim::SimulatedBox box(boxsim::DemoBoxConfig());
  box.WriteIdentity(0, boxsim::DemoBoxIdentity());
  box.SetFullSpeedTiming(true);
  platform::hid::SetCurrentBackend(&box);
  TempPartFiles = PartFileNames(folder);

  workflow::DeviceHandling* device = nullptr;
  boxlink::BootLoader bl([&](int32_t kind, int32_t code, int32_t op, std::string text, int32_t extra) {
    device->OnBootLoaderEvent(kind, code, op, text, extra);
  });
  const auto& keys = boxsim::DefaultBoxConfig();
  bl.SetReadKey(keys.KeyA.data(), 16);
  bl.SetWriteKey(keys.KeyB.data(), 16);
  workflow::WindowState windowState;
  windowState.FormOptions = boxlink::UseWorkerThread | boxlink::BothTargets;
  bl.SetOptions(&windowState.FormOptions);
  BenchWindow window;
  const workflow::WorkflowContext context{bl, window, windowState};
  workflow::ServerGate gate;
  workflow::ServerConversation conversation(context, gate);
  workflow::FirmwareProgrammer programmer(context);
  workflow::DeviceHandling handling(context, programmer);
  handling.Attach(&conversation, nullptr);
  workflow::FileBrowser browser(context, handling, programmer);
  device = &handling;

  double ratios = 0, downloads = 0, frames = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    // Connected and authenticated, the browser open on the box's folder.
    handling.ConnectTimerTick();
    WaitIdle(bl);
    NivexClient::FolderId = "0";  // the browser opens where it was left: start at the root
    browser.UpdateClick();
    if (!window.Select("NF04")) return state.SkipWithError("the box is not authenticated");
    browser.SelectFirmwareClick();
    if (!window.Select("NF04_firmware_1.0.0.hex")) return state.SkipWithError("no package listed");

    box.ClearReceived();
    const auto start = Clock::now();
    browser.SelectFirmwareClick();
    WaitIdle(bl);
    // The restarted box is found by the polling timer (ticking here as fast as it can) and read.
    while (window.Version() != kVersion) {
      handling.ConnectTimerTick();
      WaitIdle(bl);
      if (Clock::now() - start > std::chrono::seconds(120))
        return state.SkipWithError("the box was not read again");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const size_t reports = box.ReceivedCount();
    if (box.ReadMemory(0, kProgramBase, program.size()) != program)
      return state.SkipWithError("memory differs");

    // The same file by the hand-written road, in the same run.
    const std::string target = folder + "download.hex";
    NivexClient::stProgress progress{};
    const auto downloadStart = Clock::now();
    const int r =
        NivexClient::DownloadServerFile(NivexClient::CmdGetFileToFile, target, &progress, false, nullptr);
    const double downloadSeconds = std::chrono::duration<double>(Clock::now() - downloadStart).count();
    if (r != 0 || fs::file_size(target) != package.size()) {
      return state.SkipWithError("the hand-written download failed");
    }
    fs::remove(target);

    const double limit = static_cast<double>(reports) * 1e-3 + downloadSeconds;
    ratios += seconds / limit;
    downloads += downloadSeconds;
    frames += static_cast<double>(reports);
    ++runs;
    state.SetIterationTime(seconds);
    // Back to a fresh start for the next run.
    handling.SetConnectionState(workflow::kStateDisconnected);
    box.WriteIdentity(0, boxsim::DemoBoxIdentity());
  }
  if (runs > 0) {
    state.counters["package_bytes"] = static_cast<double>(package.size());
    state.counters["box_reports"] = frames / static_cast<double>(runs);
    state.counters["hand_written_download_ms"] = downloads / static_cast<double>(runs) * 1e3;
    state.counters["ratio_to_frames_plus_download"] = ratios / static_cast<double>(runs);
  }
  handling.Attach(nullptr, nullptr);
  server.Stop();
  platform::hid::SetCurrentBackend(nullptr);
  fs::remove_all(folder);
  FreeStaticTables();
}
BENCHMARK(BM_UpdateFromTheBrowserToReadAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
