// The Update button's server road: the server's file browser, downloads into memory and to a file, and
// the programming of a downloaded package into the simulated box, with the server's faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/update-server/DemoPackageBytes.h"
#include "tests/workflow/ServerWorkflowFixture.h"

namespace workflow::test {
namespace {

using boxtool::updateserver::ServerFault;
namespace fs = std::filesystem;

constexpr uint32_t kProgramBase = 0x1D000000;
constexpr uint32_t kVersionBlock = 0x1D07C000;

std::vector<std::string> RowNames(const std::vector<FileListRow>& rows) {
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(r.Name);
  return names;
}

class ServerFileBrowserTest : public ServerWorkflowTest {
 protected:
  void ConnectBox(uint32_t serial) {
    PlugDemoBoxWithSerial(serial);
    Poll();
    ASSERT_EQ(NivexClient::DeviceAuthorised, serial == 4712 || serial == 666 ? 0 : 1);
  }
  // Selects the row called name and presses the select button, then waits for the box.
  void Choose(const std::string& name) {
    ASSERT_TRUE(window_.SelectFileRow(name)) << name;
    browser_->FileSelectionChanged();
    browser_->SelectFirmwareClick();
    WaitIdle();
  }
  // After programming the box restarts: the polling timer finds it and reads it again.
  void ReadAgain() {
    Poll();
    Poll();
  }
  bool NothingProgrammed() {
    for (const Started& s : StartedOps()) {
      if (s.Op == boxlink::OpProgram) return false;
    }
    return box_->ReadMemory(0, kProgramBase, 16) == std::vector<uint8_t>(16, 0xFF);
  }
};

TEST_F(ServerFileBrowserTest, UpdateBeforeTheBoxIsAuthorisedLogsMessage40Only) {
  ConnectBox(4712);
  window_.ClearRecord();
  browser_->UpdateClick();
  EXPECT_EQ(window_.History(), std::vector<std::string>{Message(40)});
  EXPECT_EQ(ServerSaw("FILELIST"), 0);
  EXPECT_FALSE(window_.OverlayShown(Overlay::FirmUpdate));
}

TEST_F(ServerFileBrowserTest, TheDemoBoxIsUpdatedFromTheBrowserAndShowsTheNewVersion) {
  ConnectBox(4711);
  browser_->UpdateClick();
  ASSERT_TRUE(window_.OverlayShown(Overlay::FirmUpdate));
  EXPECT_EQ(window_.BrowserPath(), "/");
  // The root: the box's folder, the archive and a file; no L0 link, no other product's folder.
  const std::vector<FileListRow> root = window_.FileRows();
  EXPECT_EQ(RowNames(root), (std::vector<std::string>{"NF04", "Archive", "Read_me.txt"}));
  EXPECT_EQ(root[0].Icon, FileIcon::Folder);
  EXPECT_EQ(root[2].Icon, FileIcon::File);
  EXPECT_EQ(root[2].Size, std::to_string(fs::file_size(DemoDataFolder() + "/files/Read_me.txt")));
  EXPECT_FALSE(window_.Enabled(Control::SelectFirmware, true));
  ASSERT_TRUE(window_.SelectFileRow("Read_me.txt"));
  browser_->FileSelectionChanged();
  EXPECT_EQ(window_.Caption(Control::SelectFirmware), "Download");
  EXPECT_TRUE(window_.Enabled(Control::SelectFirmware));

  ASSERT_TRUE(window_.SelectFileRow("NF04"));
  browser_->FileSelectionChanged();
  EXPECT_EQ(window_.Caption(Control::SelectFirmware), "Go");
  Choose("NF04");
  EXPECT_EQ(window_.BrowserPath(), "/NF04");
  const std::vector<FileListRow> folder = window_.FileRows();
  EXPECT_EQ(RowNames(folder),
            (std::vector<std::string>{"Beta", "NF04_firmware_1.0.0.hex", "NF04_release_notes.txt", ".."}));
  EXPECT_EQ(folder[3].Icon, FileIcon::Link);

  ASSERT_TRUE(window_.SelectFileRow("NF04_firmware_1.0.0.hex"));
  browser_->FileSelectionChanged();
  EXPECT_EQ(window_.Caption(Control::SelectFirmware), "Update firmware");
  Choose("NF04_firmware_1.0.0.hex");
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(43), Message(27), Message(28), Message(29)}));
  EXPECT_FALSE(window_.OverlayShown(Overlay::FirmUpdate));
  EXPECT_EQ(window_.ProgressMaximum(), 100);
  EXPECT_EQ(box_->ReadMemory(0, kProgramBase, 64), servertest::DemoPartBytes(0, 64));
  ReadAgain();
  EXPECT_EQ(window_.Identity(IdentityBox::FwVersion1), "1.0.0");
}

TEST_F(ServerFileBrowserTest, TheTwoTargetBoxIsUpdatedWithItsTwoPartPackage) {
  PlugTwoTargetBox();
  Poll();
  ASSERT_EQ(NivexClient::DeviceAuthorised, 1);
  browser_->UpdateClick();
  EXPECT_EQ(RowNames(window_.FileRows()), (std::vector<std::string>{"Archive", "NF03", "Read_me.txt"}));
  Choose("NF03");
  Choose("NF03_firmware_1.4.0.hex");
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(43), Message(27), Message(28), Message(29)}));
  EXPECT_EQ(box_->ReadMemory(0, kProgramBase, 96), servertest::DemoPartBytes(0, 96));
  EXPECT_EQ(box_->ReadMemory(1, kProgramBase, 48), servertest::DemoPartBytes(1, 48));
  ReadAgain();
  EXPECT_EQ(window_.Identity(IdentityBox::FwVersion1), "1.4.0");
  EXPECT_EQ(window_.Identity(IdentityBox::FwVersion2), "2.1.0");
}

TEST_F(ServerFileBrowserTest, AnotherFileIsSavedUnderTheNameTheUserGives) {
  ConnectBox(4711);
  browser_->UpdateClick();
  Choose("NF04");
  const std::string target = FilePath("notes-copy.txt");
  dialogs_.AnswerFile(target);
  Choose("NF04_release_notes.txt");
  ASSERT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(dialogs_.asked()[0].kind, platform::dialogs::ScriptedDialogs::Kind::Save);
  EXPECT_EQ(dialogs_.asked()[0].fileName, "NF04_release_notes.txt");
  EXPECT_TRUE(dialogs_.asked()[0].promptOverwrite);
  EXPECT_EQ(servertest::FileBytes(target),
            servertest::FileBytes(DemoDataFolder() + "/files/NF04/NF04_release_notes.txt"));
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(43)}));
  EXPECT_TRUE(NothingProgrammed());
}

TEST(ServerFileListSaveName, OffersOnlyTheBaseNameWithoutControlCharacters) {
  EXPECT_EQ(ServerFileList::SaveName("notes.txt"), "notes.txt");
  EXPECT_EQ(ServerFileList::SaveName("../../.bashrc"), ".bashrc");
  EXPECT_EQ(ServerFileList::SaveName("/etc/passwd"), "passwd");
  EXPECT_EQ(ServerFileList::SaveName("C:\\Windows\\evil.dll"), "evil.dll");
  EXPECT_EQ(ServerFileList::SaveName("bad\nname\x7f.txt"), "badname.txt");
  EXPECT_EQ(ServerFileList::SaveName("folder/"), "download");
  EXPECT_EQ(ServerFileList::SaveName(".."), "download");
}

TEST_F(ServerFileBrowserTest, AnEmptyFolderLogsMessage41AndTheBrowserStaysOpen) {
  ConnectBox(4711);
  browser_->UpdateClick();
  Choose("Archive");
  ASSERT_TRUE(window_.OverlayShown(Overlay::FirmUpdate));
  Choose("Empty");
  EXPECT_TRUE(window_.FileRows().empty());
  EXPECT_EQ(window_.BrowserPath(), "/Archive/Empty");
  EXPECT_EQ(window_.History().back(), Message(41));
  EXPECT_TRUE(window_.OverlayShown(Overlay::FirmUpdate));
}

struct DownloadFault {
  const char* Name;
  ServerFault Fault;
  int Message;
};

class DownloadFaultTest : public ServerFileBrowserTest, public testing::WithParamInterface<DownloadFault> {};

TEST_P(DownloadFaultTest, AFailedDownloadIsNeverProgrammed) {
  ConnectBox(4711);
  browser_->UpdateClick();
  Choose("NF04");
  server_->SetFault(GetParam().Fault, "GETFILE");
  Choose("NF04_firmware_1.0.0.hex");
  EXPECT_EQ(window_.History().back(), Message(GetParam().Message));
  EXPECT_TRUE(window_.OverlayShown(Overlay::FirmUpdate));
  EXPECT_TRUE(NothingProgrammed());
  // The browser is usable again.
  EXPECT_TRUE(window_.Enabled(Control::BrowserList));
  EXPECT_TRUE(window_.Enabled(Control::UpdateMode));
}

INSTANTIATE_TEST_SUITE_P(Faults, DownloadFaultTest,
                         testing::Values(DownloadFault{"CutOff", ServerFault::ShortBody, 47},
                                         DownloadFault{"ClosedEarly", ServerFault::EarlyClose, 47},
                                         DownloadFault{"Stalled", ServerFault::Stall, 47},
                                         DownloadFault{"Refused", ServerFault::ErrorAnswer, 48}),
                         [](const testing::TestParamInfo<DownloadFault>& i) {
                           return std::string(i.param.Name);
                         });

TEST_F(ServerFileBrowserTest, APackageWhoseSizeIsNotTheListedOneIsNotProgrammed) {
  // The package changes on the server between the list and the download.
  const std::string copy = FilePath("data");
  fs::copy(DemoDataFolder(), copy, fs::copy_options::recursive);
  StartServer(copy);
  ConnectBox(4711);
  browser_->UpdateClick();
  Choose("NF04");
  std::ofstream(copy + "/files/NF04/NF04_firmware_1.0.0.hex", std::ios::app) << ":00000001FF\n";
  Choose("NF04_firmware_1.0.0.hex");
  EXPECT_EQ(window_.History().back(), Message(46));
  EXPECT_TRUE(NothingProgrammed());
}

TEST_F(ServerFileBrowserTest, AClickDuringADownloadWaitsAndTheDownloadKeepsItsEntry) {
  ConnectBox(4711);
  browser_->UpdateClick();
  Choose("NF04");
  server_->SetSlowBody(32, std::chrono::milliseconds(2));
  server_->SetFault(ServerFault::SlowBody, "GETFILE");
  bool lockedWhilePumping = true;
  int nested = 0;
  window_.OnPump([&] {
    lockedWhilePumping = lockedWhilePumping && !window_.Enabled(Control::BrowserList, true) &&
                         !window_.Enabled(Control::UpdateMode, true) &&
                         !window_.Enabled(Control::SelectFirmware, true);
    if (nested++ == 0) {
      // A click on a folder that had waited for the download.
      window_.SelectFileRow("Beta");
      browser_->SelectFirmwareClick();
      browser_->UpdateClick();
    }
  });
  ASSERT_TRUE(window_.SelectFileRow("NF04_firmware_1.0.0.hex"));
  browser_->SelectFirmwareClick();
  WaitIdle();
  window_.OnPump(nullptr);
  EXPECT_GT(nested, 1);
  EXPECT_TRUE(lockedWhilePumping);
  EXPECT_EQ(ServerSaw("FILELIST"), 2);  // the root and NF04, nothing during the download
  EXPECT_EQ(NivexClient::FolderId, "10");
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(43), Message(27), Message(29)}));
  EXPECT_EQ(box_->ReadMemory(0, kProgramBase, 64), servertest::DemoPartBytes(0, 64));
}

TEST_F(ServerFileBrowserTest, ABoxInApplicationModeIsOfferedTheSwitchToUpdateMode) {
  boxsim::BoxConfig config = boxsim::DemoBoxConfig();
  config.Mode = boxsim::BoxMode::Application;
  Plug(config, {boxsim::DemoBoxIdentity()});
  device_->ConnectTimerTick();
  WaitIdle();
  ASSERT_EQ(boxlink::ApplicationMode, 1);
  window_.ClearRecord();
  // No: nothing changes.
  dialogs_.AnswerYesNo(false);
  browser_->UpdateClick();
  ASSERT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(dialogs_.asked()[0].caption, "Device detected");
  EXPECT_TRUE(window_.History().empty());
  EXPECT_EQ(ServerSaw("FILELIST"), 0);
  // Yes: the box is reset into its boot loader and found again in update mode.
  dialogs_.AnswerYesNo(true);
  browser_->UpdateClick();
  WaitIdle();
  ReadAgain();
  EXPECT_EQ(boxlink::ApplicationMode, 0);
  EXPECT_EQ(window_.Identity(IdentityBox::ProductCode), "NF04");
}

}  // namespace
}  // namespace workflow::test
