#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/workflow/DeveloperCommands.h"
#include "app/workflow/DeviceHandling.h"
#include "app/workflow/FileBrowser.h"
#include "app/workflow/FirmwareProgrammer.h"
#include "app/workflow/WindowState.h"
#include "app/workflow/WindowTiming.h"
#include "boxlink/BootLoader.h"
#include "boxlink/BoxLinkTiming.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/DeviceDiscovery.h"
#include "boxlink/RegionImages.h"
#include "boxsim/DemoBox.h"
#include "boxsim/SimulatedBox.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/hid/HidDevice.h"
#include "platform/shell/PrivateFolder.h"
#include "platform/shell/Shell.h"
#include "serverclient/ClientState.h"
#include "tables/MessageTable.h"
#include "tables/StaticTables.h"
#include "tests/workflow/RecordingWindow.h"

namespace workflow::test {

// The device handling with its two hooks counted (they call what is attached, as the window's do).
class CountingDeviceHandling : public DeviceHandling {
 public:
  using DeviceHandling::DeviceHandling;
  void AuthenticateDevice() override {
    ++Authentications;
    DeviceHandling::AuthenticateDevice();
  }
  void OfferSelfUpdate() override {
    ++SelfUpdateOffers;
    DeviceHandling::OfferSelfUpdate();
  }
  std::atomic<int> Authentications{0};
  int SelfUpdateOffers = 0;
};

// The window's workflows on a box link of their own, attached to a simulated box that the test
// plugs in, with a recording window, scripted dialogs, a private folder for the part files and
// shortened waits. Box operations run on the box link's worker thread, as in the program.
class WorkflowTest : public ::testing::Test {
 protected:
  // One operation as the box link started it: its number and the target it ran for.
  struct Started {
    int Op;
    int Target;
    bool operator==(const Started& o) const { return Op == o.Op && Target == o.Target; }
  };

  void SetUp() override {
    NivexClient::InitClientModule();
    InitStaticTables();
    boxlink::Timing().ReadWatchdogMs = 100;
    boxlink::Timing().SettingsPacketPauseMs = 0;
    boxlink::Timing().ReplyTimeoutMs = 300;
    boxlink::Timing().AttachReplyTimeoutMs = 100;
    Timing().SweepStepMs = 0;
    Timing().SweepSettleMs = 0;
    Timing().AfterProgrammingMs = 0;
    Timing().BlockedPauseMs = 0;
    folder_ = platform::shell::MakePrivateFolder(platform::shell::TemporaryFolder(), "workflow-test-");
    ASSERT_FALSE(folder_.empty());
    TempPartFiles = PartFileNames(folder_);
    platform::dialogs::SetCurrent(&dialogs_);
    platform::hid::SetCurrentBackend(&noBox_);

    bl_ = std::make_unique<boxlink::BootLoader>(
        [this](int32_t kind, int32_t code, int32_t op, std::string text, int32_t extra) {
          if (kind == boxlink::EventKindOperation && code == boxlink::EventOperationStarts) {
            std::lock_guard<std::mutex> g(startedLock_);
            started_.push_back({op, bl_->Target});
          }
          if (beforeEvent_) beforeEvent_(kind, code, op);
          device_->OnBootLoaderEvent(kind, code, op, text, extra);
        });
    const auto& keys = boxsim::DefaultBoxConfig();
    bl_->SetReadKey(keys.KeyA.data(), 16);
    bl_->SetWriteKey(keys.KeyB.data(), 16);
    state_.FormOptions = boxlink::UseWorkerThread | boxlink::BothTargets;
    bl_->SetOptions(&state_.FormOptions);

    const WorkflowContext context{*bl_, window_, state_};
    programmer_ = std::make_unique<FirmwareProgrammer>(context);
    device_ = std::make_unique<CountingDeviceHandling>(context, *programmer_);
    browser_ = std::make_unique<FileBrowser>(context, *device_, *programmer_);
    developer_ = std::make_unique<DeveloperCommands>(context, *device_);
  }

  void TearDown() override {
    if (bl_) WaitIdle();
    bl_.reset();
    developer_.reset();
    browser_.reset();
    device_.reset();
    programmer_.reset();
    platform::hid::SetCurrentBackend(nullptr);
    box_.reset();
    platform::dialogs::SetCurrent(nullptr);
    boxlink::FreeRegionImages();
    boxlink::ResetMemoryMap();
    boxlink::DevicePath.clear();
    boxlink::DamagedReread = 0;
    boxlink::ApplicationMode = 0;
    boxlink::Timing() = boxlink::BoxLinkTiming{};
    Timing() = WindowTiming{};
    platform::shell::RemovePrivateFolder(folder_);
    EXPECT_FALSE(std::filesystem::exists(folder_)) << "the test's folder was left behind: " << folder_;
    FreeStaticTables();
  }

  // Plugs in a simulated box built from config, with identities written to its targets.
  boxsim::SimulatedBox& Plug(boxsim::BoxConfig config, const std::vector<boxsim::BoxIdentity>& identities) {
    box_ = std::make_unique<boxsim::SimulatedBox>(std::move(config));
    for (size_t t = 0; t < identities.size(); ++t) box_->WriteIdentity(static_cast<int>(t), identities[t]);
    platform::hid::SetCurrentBackend(box_.get());
    return *box_;
  }
  boxsim::SimulatedBox& PlugDemoBox() { return Plug(boxsim::DemoBoxConfig(), {boxsim::DemoBoxIdentity()}); }
  boxsim::SimulatedBox& PlugTwoTargetBox() {
    return Plug(boxsim::DemoTwoTargetBoxConfig(),
                {boxsim::DemoTwoTargetBoxIdentity(0), boxsim::DemoTwoTargetBoxIdentity(1)});
  }

  // A box that vanished is plugged in again and found by the polling timer; a box that fell silent
  // answers again and the user presses Reconnect.
  void BringBack(boxsim::BoxFault fault) {
    if (fault == boxsim::BoxFault::Vanish) {
      Poll();
      EXPECT_EQ(window_.Connection(), Message(2)) << "the window noticed the box was gone";
      box_->SetPresent(true);
      Poll();
    } else {
      box_->SetAnswering(true);
      device_->ReconnectClick();
      WaitIdle();
    }
  }

  // Waits until no box operation runs (the worker's work, callback included, is done).
  void WaitIdle() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (bl_->IsWorkerRunning()) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "a box operation did not end";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // One tick of the polling timer, and the operations it started.
  void Poll() {
    device_->ConnectTimerTick();
    WaitIdle();
  }

  std::vector<Started> StartedOps() {
    std::lock_guard<std::mutex> g(startedLock_);
    return started_;
  }
  void ClearStartedOps() {
    std::lock_guard<std::mutex> g(startedLock_);
    started_.clear();
  }

  // A path in the test's private folder.
  std::string FilePath(const std::string& name) const { return folder_ + name; }

  static std::string Message(int id) { return MessageText(id); }

  WindowState state_;
  RecordingWindow window_{state_};
  platform::dialogs::ScriptedDialogs dialogs_;
  boxsim::SimulatedBox noBox_{[] {
    boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
    config.Present = false;
    return config;
  }()};
  std::unique_ptr<boxsim::SimulatedBox> box_;
  std::unique_ptr<boxlink::BootLoader> bl_;
  std::unique_ptr<FirmwareProgrammer> programmer_;
  std::unique_ptr<CountingDeviceHandling> device_;
  std::unique_ptr<FileBrowser> browser_;
  std::unique_ptr<DeveloperCommands> developer_;
  // Runs on the worker before each event reaches the device handling (for faults at a given step).
  std::function<void(int kind, int code, int op)> beforeEvent_;
  std::string folder_;

 private:
  std::mutex startedLock_;
  std::vector<Started> started_;
};

}  // namespace workflow::test
