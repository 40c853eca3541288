#pragma once

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/workflow/SelfUpdate.h"
#include "app/workflow/ServerConversation.h"
#include "app/workflow/ServerGate.h"
#include "app/workflow/ToolVersionCheck.h"
#include "devtools/update-server/UpdateServer.h"
#include "platform/files/BesideFile.h"
#include "platform/install/InstallationSettings.h"
#include "serverclient/ServerClientTiming.h"
#include "tests/workflow/WorkflowFixture.h"

namespace workflow::test {

// The demo data folder and the test folder with a newer tool version.
std::string DemoDataFolder();
std::string NewerToolDataFolder();

// The workflows of WorkflowTest joined to a development update server of their own on an ephemeral
// port (in-process) through the server gate, the server conversation, the version check and the
// self-update, as the window joins them. The server's log is kept, so a test can tell which commands
// reached it. TMPDIR is the test's private folder, so the self-update stages below it, and the program
// that the self-update replaces is a file of the test's own there (installed_, never the test program).
class ServerWorkflowTest : public WorkflowTest {
 protected:
  void SetUp() override {
    WorkflowTest::SetUp();
    if (HasFatalFailure()) return;
    NivexClient::Timing().EnvelopePause = nullptr;
    setenv("TMPDIR", folder_.c_str(), 1);
    StartServer(DemoDataFolder());
    installation_ = boxtool::BuiltInInstallationSettings();
    installation_.ServerHost = "127.0.0.1";
    installation_.ServerPort = port_;
    installation_.DownloadHost = "127.0.0.1:" + std::to_string(port_);
    boxtool::SetCurrentInstallationSettings(&installation_);
    const WorkflowContext context{*bl_, window_, state_};
    conversation_ = std::make_unique<ServerConversation>(context, gate_);
    versionCheck_ = std::make_unique<ToolVersionCheck>(context, gate_);
    installed_ = FilePath("boxtool");
    ASSERT_EQ(platform::files::WriteFileBeside(installed_, kInstalledContent.data(), kInstalledContent.size(),
                                               {true, 0755, true}),
              platform::files::FilesOk);
    SelfUpdateOptions options;
    options.InstalledProgram = installed_;
    UseSelfUpdateOptions(options);
    window_.SetUpdateModeIndex(1);
    // The client's own lines reach the log, as the window's hook makes them.
    LogWindow() = &window_;
    NivexClient::ClientLogHook = [](int level, const std::string& text, int number, unsigned indent) {
      if (RecordingWindow* w = LogWindow()) w->Log(level, text, static_cast<unsigned>(number), indent);
    };
  }

  static RecordingWindow*& LogWindow() {
    static RecordingWindow* window = nullptr;
    return window;
  }

  void TearDown() override {
    if (bl_) WaitIdle();
    if (device_) device_->Attach(nullptr, nullptr);
    NivexClient::ClientLogHook = nullptr;
    LogWindow() = nullptr;
    if (server_) server_->Stop();
    boxtool::SetCurrentInstallationSettings(nullptr);
    NivexClient::Timing() = NivexClient::ServerClientTiming{};
    unsetenv("TMPDIR");
    WorkflowTest::TearDown();
  }

  // Rebuilds the self-update with these options (limits, the installed program) and attaches it.
  void UseSelfUpdateOptions(const SelfUpdateOptions& options) {
    // The test program itself must never be the one that an update replaces.
    ASSERT_FALSE(options.InstalledProgram.empty());
    const WorkflowContext context{*bl_, window_, state_};
    selfUpdate_ = std::make_unique<SelfUpdate>(
        context, [this] { window_.Quit(); }, options);
    device_->Attach(conversation_.get(), selfUpdate_.get());
  }

  // (Re)starts the server on the data folder dir and points the client at it.
  void StartServer(const std::string& dir) {
    if (server_) server_->Stop();
    boxtool::updateserver::ServerData data;
    std::string error;
    ASSERT_EQ(data.Load(dir, error), boxtool::updateserver::ServerData::Ok) << error;
    server_ = std::make_unique<boxtool::updateserver::UpdateServer>(std::move(data));
    server_->SetStallTime(std::chrono::milliseconds(300));
    server_->SetLog([this](const std::string& line) {
      // Asked on the server's thread while the client waits for the answer.
      const bool inCommand = window_.InCommand();
      std::lock_guard<std::mutex> g(serverLogLock_);
      serverLog_.push_back(line);
      if (!inCommand) outsideCommand_.push_back(line);
    });
    ASSERT_EQ(server_->Start(0, port_), boxtool::updateserver::UpdateServer::Started);
    NivexClient::ServerEndpoint.Host = "127.0.0.1";
    NivexClient::ServerEndpoint.Port = port_;
    NivexClient::ServerEndpoint.HostHeader = "127.0.0.1";
    NivexClient::ServerEndpoint.Path = "/support/api_support.php";
    NivexClient::CryptMode = 1;
    installation_.ServerPort = port_;
    installation_.DownloadHost = "127.0.0.1:" + std::to_string(port_);
  }

  // How many requests with this command keyword reached the server.
  int ServerSaw(const std::string& command) {
    std::lock_guard<std::mutex> g(serverLogLock_);
    return CountCommand(serverLog_, command);
  }
  // How many of them reached it while the window ran no blocking command (RunBlockingCommand).
  int ServerSawOutsideCommand(const std::string& command) {
    std::lock_guard<std::mutex> g(serverLogLock_);
    return CountCommand(outsideCommand_, command);
  }

  // Plugs in a box with the demo box's identity under another serial, and reads it.
  boxsim::SimulatedBox& PlugDemoBoxWithSerial(uint32_t serial) {
    boxsim::BoxIdentity identity = boxsim::DemoBoxIdentity();
    identity.Serial = serial;
    return Plug(boxsim::DemoBoxConfig(), {identity});
  }

  boxtool::InstallationSettings installation_;
  ServerGate gate_;
  std::unique_ptr<ServerConversation> conversation_;
  std::unique_ptr<ToolVersionCheck> versionCheck_;
  std::unique_ptr<SelfUpdate> selfUpdate_;
  // The program that the self-update replaces, holding kInstalledContent until it does.
  static constexpr std::string_view kInstalledContent = "the installed tool, version 2.2.1\n";
  std::string installed_;
  std::unique_ptr<boxtool::updateserver::UpdateServer> server_;
  uint16_t port_ = 0;

 private:
  static int CountCommand(const std::vector<std::string>& log, const std::string& command) {
    int n = 0;
    for (const std::string& line : log) {
      if (line.find(" " + command + " ") != std::string::npos ||
          line.find(" " + command + ":") != std::string::npos)
        ++n;
    }
    return n;
  }

  std::mutex serverLogLock_;
  std::vector<std::string> serverLog_;
  std::vector<std::string> outsideCommand_;
};

}  // namespace workflow::test
