// Server commands started from the window (its buttons, the update-mode selector, the version check at
// start): each request runs through the window's RunBlockingCommand, which keeps the window painting
// while the server takes its time; meanwhile the polling timer is paused, the busy light blinks and a
// second command is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "tests/update-server/DemoPackageBytes.h"
#include "tests/workflow/ServerWorkflowFixture.h"

namespace workflow::test {
namespace {

constexpr const char* kBusy = "A box operation or server command is running: try again when it has ended";
constexpr uint32_t kProgramBase = 0x1D000000;

enum class Road { VersionCheck, SelectorAuth, Register, UpdateButton, OpenFolder, DownloadPackage, SaveFile };

struct UiCommandCase {
  const char* Name;
  Road What;
  const char* Keyword;  // of the command the road sends
};

void PrintTo(const UiCommandCase& c, std::ostream* os) {
  *os << c.Name;
}

class UiServerCommandTest : public ServerWorkflowTest, public testing::WithParamInterface<UiCommandCase> {
 protected:
  void ConnectBox(uint32_t serial) {
    PlugDemoBoxWithSerial(serial);
    Poll();
  }
  void Choose(const std::string& name) {
    ASSERT_TRUE(window_.SelectFileRow(name)) << name;
    browser_->SelectFirmwareClick();
    WaitIdle();
  }
  static RegistrationForm NewOwner() { return {"New Owner", "new.owner@example.com", "secret-1", 3}; }

  // Brings the window to where the road's command starts.
  void Before(Road road) {
    switch (road) {
      case Road::VersionCheck:
        break;
      case Road::SelectorAuth:
        // Read in file mode (no AUTH), then the selector is switched to the server.
        window_.SetUpdateModeIndex(0);
        ConnectBox(4711);
        window_.SetUpdateModeIndex(1);
        break;
      case Road::Register:
        ConnectBox(4712);
        break;
      case Road::UpdateButton:
        ConnectBox(4711);
        break;
      case Road::OpenFolder:
        ConnectBox(4711);
        browser_->UpdateClick();
        break;
      case Road::DownloadPackage:
        ConnectBox(4711);
        browser_->UpdateClick();
        Choose("NF04");
        break;
      case Road::SaveFile:
        ConnectBox(4711);
        browser_->UpdateClick();
        dialogs_.AnswerFile(FilePath("readme"));
        break;
    }
  }
  void Act(Road road) {
    switch (road) {
      case Road::VersionCheck:
        versionCheck_->Run();
        break;
      case Road::SelectorAuth:
        browser_->UpdateModeChanged(1);
        break;
      case Road::Register:
        conversation_->SendRegistration(NewOwner());
        break;
      case Road::UpdateButton:
        browser_->UpdateClick();
        break;
      case Road::OpenFolder:
        Choose("NF04");
        break;
      case Road::DownloadPackage:
        Choose("NF04_firmware_1.0.0.hex");
        break;
      case Road::SaveFile:
        Choose("Read_me.txt");
        break;
    }
  }
  // Whether the road's command did its work.
  bool Done(Road road) {
    switch (road) {
      case Road::VersionCheck:
        return state_.LatestUpdaterVersion == "2.2.1";
      case Road::SelectorAuth:
        return NivexClient::DeviceAuthorised == 1;
      case Road::Register:
        return window_.OverlayShown(Overlay::RegOK);
      case Road::UpdateButton:
        return window_.OverlayShown(Overlay::FirmUpdate) && window_.BrowserPath() == "/";
      case Road::OpenFolder:
        return window_.BrowserPath() == "/NF04";
      case Road::DownloadPackage:
        return box_->ReadMemory(0, kProgramBase, 64) == servertest::DemoPartBytes(0, 64);
      case Road::SaveFile:
        return std::filesystem::exists(FilePath("readme"));
    }
    return false;
  }
};

TEST_P(UiServerCommandTest, RunsWhileTheWindowPaintsWithPollingPausedTheLightBlinkingAndNoSecondCommand) {
  const UiCommandCase& c = GetParam();
  Before(c.What);
  if (HasFatalFailure()) return;
  const int before = ServerSaw(c.Keyword);
  const int registrations = ServerSaw("REGISTER");
  window_.ClearRecord();
  // While the command runs the window's timers fire: the status timer twice, and a click that had
  // waited asks for another command.
  window_.OnCommand([this] {
    device_->StatusTimerTick();
    device_->StatusTimerTick();
    conversation_->SendRegistration(NewOwner());
  });
  Act(c.What);
  WaitIdle();
  window_.OnCommand(nullptr);

  EXPECT_TRUE(Done(c.What));
  EXPECT_GT(ServerSaw(c.Keyword), before);
  EXPECT_EQ(ServerSawOutsideCommand(c.Keyword), 0) << "a request that froze the window";
  const std::vector<RecordingWindow::CommandStart> starts = window_.CommandStarts();
  ASSERT_FALSE(starts.empty());
  for (const RecordingWindow::CommandStart& s : starts) {
    EXPECT_TRUE(s.PollingPaused);
    EXPECT_TRUE(s.Marked);
  }
  // The light blinked (white is true), the second command was refused, and afterwards all is back.
  const std::vector<bool> lights = window_.BusyLights();
  EXPECT_NE(std::find(lights.begin(), lights.end(), false), lights.end());
  EXPECT_TRUE(window_.HistoryHasInOrder({kBusy}));
  EXPECT_EQ(ServerSaw("REGISTER"), registrations + (c.What == Road::Register ? 1 : 0));
  EXPECT_TRUE(window_.Enabled(Control::ConnectTimer));
  EXPECT_EQ(state_.ServerCommandRunning, 0);
  device_->StatusTimerTick();
  ASSERT_FALSE(window_.BusyLights().empty());
  EXPECT_TRUE(window_.BusyLights().back());
}

INSTANTIATE_TEST_SUITE_P(Commands, UiServerCommandTest,
                         testing::Values(UiCommandCase{"VersionCheck", Road::VersionCheck, "UPDATERLIST"},
                                         UiCommandCase{"SelectorAuth", Road::SelectorAuth, "AUTH"},
                                         UiCommandCase{"Register", Road::Register, "REGISTER"},
                                         UiCommandCase{"UpdateButton", Road::UpdateButton, "FILELIST"},
                                         UiCommandCase{"OpenFolder", Road::OpenFolder, "FILELIST"},
                                         UiCommandCase{"DownloadPackage", Road::DownloadPackage, "GETFILE"},
                                         UiCommandCase{"SaveFile", Road::SaveFile, "GETFILE"}),
                         [](const testing::TestParamInfo<UiCommandCase>& i) {
                           return std::string(i.param.Name);
                         });

}  // namespace
}  // namespace workflow::test
