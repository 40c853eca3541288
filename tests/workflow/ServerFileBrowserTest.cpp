// The Update button's server road: the server's file browser, downloads into memory and to a file, and
// the programming of a downloaded package into the simulated box, with the server's faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "tests/update-server/DemoPackageBytes.h"
#include "tests/workflow/ServerWorkflowFixture.h"

namespace workflow::test {
namespace {

using boxtool::updateserver::ServerFault;
namespace fs = std::filesystem;

// Both targets' program memory is compared from this address; the first argument of ReadMemory, 0
// or 1, tells the targets apart.
constexpr uint32_t kProgramBase = 0x1D000000;
constexpr uint32_t kVersionBlock = 0x1D07C000;

// Keeps the order of the rows, so comparing the result checks the order of the list as well as its
// content.
std::vector<std::string> RowNames(const std::vector<FileListRow>& rows) {
  std::vector<std::string> names;
  for (const auto& r : rows) names.push_back(r.Name);
  return names;
}

// The usual course is ConnectBox for the authorisation, UpdateClick to list the root, then one
// Choose for each step down or for the final file. UpdateClick without an authorised box lists
// nothing, so the order matters.
class ServerFileBrowserTest : public ServerWorkflowTest {
 protected:
  void ConnectBox(uint32_t serial) {
    PlugDemoBoxWithSerial(serial);
    Poll();
    // The || binds tighter than the ?:, so 4712 and 666 expect 0 and other serials, such as 4711,
    // expect 1. A failure leaves only this helper; the calling test runs on.
    ASSERT_EQ(NivexClient::DeviceAuthorised, serial == 4712 || serial == 666 ? 0 : 1);
  }
  // Selects the row called name and presses the select button, then waits for the box.
  void Choose(const std::string& name) {
    // Stops here when the row is not listed, so that the click below cannot act on a row selected
    // earlier.
    ASSERT_TRUE(window_.SelectFileRow(name)) << name;
    // The test plays the window's part and raises the selection event itself; the button's caption
    // and state are checked after this call in the tests below.
    browser_->FileSelectionChanged();
    browser_->SelectFirmwareClick();
    WaitIdle();
  }
  // After programming the box restarts: the polling timer finds it and reads it again.
  void ReadAgain() {
    Poll();
    Poll();
  }
  // Looks from two sides: no programming operation was started, and the first 16 bytes of target 0
  // still read 0xFF, as erased flash does. Target 1 is covered only by the list of operations.
  bool NothingProgrammed() {
    for (const Started& s : StartedOps()) {
      if (s.Op == boxlink::OpProgram) return false;
    }
    return box_->ReadMemory(0, kProgramBase, 16) == std::vector<uint8_t>(16, 0xFF);
  }
};

TEST_F(ServerFileBrowserTest, UpdateBeforeTheBoxIsAuthorisedLogsMessage40Only) {
  ConnectBox(4712);
  // Drops the lines logged while connecting, so the history can be compared as a whole and a
  // second message would fail the test.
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
  // The expected size comes from the file on disk, so the demo text can change without touching
  // this test.
  EXPECT_EQ(root[2].Size, std::to_string(fs::file_size(DemoDataFolder() + "/files/Read_me.txt")));
  // The button is disabled while no row is selected; selecting one enables it and gives it a
  // caption that fits the entry.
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
  // The way back is an ordinary row, last in the list, told from a folder by its Link icon. The
  // folder walk below relies on that difference.
  EXPECT_EQ(folder[3].Icon, FileIcon::Link);

  ASSERT_TRUE(window_.SelectFileRow("NF04_firmware_1.0.0.hex"));
  browser_->FileSelectionChanged();
  EXPECT_EQ(window_.Caption(Control::SelectFirmware), "Update firmware");
  Choose("NF04_firmware_1.0.0.hex");
  // Message 43 belongs to the download and comes before those of the programming: the package is
  // fetched into memory completely before the box is touched.
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(43), Message(27), Message(28), Message(29)}));
  EXPECT_FALSE(window_.OverlayShown(Overlay::FirmUpdate));
  EXPECT_EQ(window_.ProgressMaximum(), 100);
  EXPECT_EQ(box_->ReadMemory(0, kProgramBase, 64), servertest::DemoPartBytes(0, 64));
  // The window shows the version read from the box, so the new one appears only after the
  // restarted box has been read again.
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
  // Each target must hold its own part of the package: part 0 in target 0, part 1 in target 1.
  // Swapped parts would fail both comparisons.
  EXPECT_EQ(box_->ReadMemory(0, kProgramBase, 96), servertest::DemoPartBytes(0, 96));
  EXPECT_EQ(box_->ReadMemory(1, kProgramBase, 48), servertest::DemoPartBytes(1, 48));
  ReadAgain();
  EXPECT_EQ(window_.Identity(IdentityBox::FwVersion1), "1.4.0");
  // The second part has its own version, 2.1.0; the 1.4.0 in the file's name matches only the
  // first target.
  EXPECT_EQ(window_.Identity(IdentityBox::FwVersion2), "2.1.0");
}

TEST_F(ServerFileBrowserTest, AnotherFileIsSavedUnderTheNameTheUserGives) {
  ConnectBox(4711);
  browser_->UpdateClick();
  Choose("NF04");
  const std::string target = FilePath("notes-copy.txt");
  // The answer has to be ready before Choose, because the save dialog opens and is answered inside
  // the click.
  dialogs_.AnswerFile(target);
  Choose("NF04_release_notes.txt");
  ASSERT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(dialogs_.asked()[0].kind, platform::dialogs::ScriptedDialogs::Kind::Save);
  // The dialog suggests the listed name, while the bytes go to the path in the answer; the
  // comparison below reads that path.
  EXPECT_EQ(dialogs_.asked()[0].fileName, "NF04_release_notes.txt");
  EXPECT_TRUE(dialogs_.asked()[0].promptOverwrite);
  EXPECT_EQ(servertest::FileBytes(target),
            servertest::FileBytes(DemoDataFolder() + "/files/NF04/NF04_release_notes.txt"));
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(43)}));
  EXPECT_TRUE(NothingProgrammed());
  // The bar that showed the transfer goes with it.
  const std::vector<bool> shows = window_.ProgressShows();
  // The record of show and hide calls must contain a true, since the final state alone cannot tell
  // a bar that was hidden from one that never appeared.
  EXPECT_NE(std::find(shows.begin(), shows.end(), true), shows.end());
  EXPECT_FALSE(window_.ProgressShown());
}

// The name comes from the server, so it must not choose a folder on the user's disk. Everything up
// to the last slash or backslash goes, then control characters: bad\nname\x7f.txt becomes
// badname.txt. What leaves no usable name, such as folder/ or .., becomes download.
TEST(ServerFileListSaveName, OffersOnlyTheBaseNameWithoutControlCharacters) {
  EXPECT_EQ(ServerFileList::SaveName("notes.txt"), "notes.txt");
  EXPECT_EQ(ServerFileList::SaveName("../../.bashrc"), ".bashrc");
  EXPECT_EQ(ServerFileList::SaveName("/etc/passwd"), "passwd");
  EXPECT_EQ(ServerFileList::SaveName("C:\\Windows\\evil.dll"), "evil.dll");
  EXPECT_EQ(ServerFileList::SaveName("bad\nname\x7f.txt"), "badname.txt");
  EXPECT_EQ(ServerFileList::SaveName("folder/"), "download");
  EXPECT_EQ(ServerFileList::SaveName(".."), "download");
}

// The road that used to trap the user: from the empty folder every later Update, Reconnect or not,
// listed that folder again and logged only "No new updates.".
TEST_F(ServerFileBrowserTest, AfterAnEmptyFolderAndCancelTheNextUpdateListsTheRoot) {
  ConnectBox(4711);
  browser_->UpdateClick();
  Choose("Archive");
  Choose("Empty");
  // An empty folder lists not even a \"..\" row, so the browser itself offers no way up from here.
  ASSERT_TRUE(window_.FileRows().empty());
  window_.CloseOverlay(Overlay::FirmUpdate);  // Cancel
  window_.ClearRecord();
  browser_->UpdateClick();
  EXPECT_EQ(window_.BrowserPath(), "/");
  EXPECT_EQ(RowNames(window_.FileRows()), (std::vector<std::string>{"NF04", "Archive", "Read_me.txt"}));
  EXPECT_TRUE(window_.OverlayShown(Overlay::FirmUpdate));
  // The record was cleared before the click, so an empty history shows that the message for an
  // empty folder did not come again.
  EXPECT_TRUE(window_.History().empty());
  // The same after Reconnect.
  Choose("Archive");
  Choose("Empty");
  window_.CloseOverlay(Overlay::FirmUpdate);
  device_->ReconnectClick();
  WaitIdle();
  // Reconnect reads and authenticates the box anew. Without the authorisation, the next
  // UpdateClick would only log message 40 and list nothing.
  ASSERT_EQ(NivexClient::DeviceAuthorised, 1);
  browser_->UpdateClick();
  EXPECT_EQ(window_.BrowserPath(), "/");
  EXPECT_EQ(RowNames(window_.FileRows()), (std::vector<std::string>{"NF04", "Archive", "Read_me.txt"}));
}

// The last box's folder is not the next box's: it may not even see it.
TEST_F(ServerFileBrowserTest, ABoxPluggedInAfterAnotherStartsBrowsingAtTheRoot) {
  ConnectBox(4711);
  browser_->UpdateClick();
  Choose("NF04");
  ASSERT_EQ(window_.BrowserPath(), "/NF04");
  window_.CloseOverlay(Overlay::FirmUpdate);
  box_->Vanish();
  // The tool must see the port empty between the two boxes, as in a real swap; this poll gives it
  // the chance.
  Poll();
  PlugTwoTargetBox();
  Poll();
  ASSERT_EQ(NivexClient::DeviceAuthorised, 1);
  window_.ClearRecord();
  browser_->UpdateClick();
  EXPECT_EQ(window_.BrowserPath(), "/");
  EXPECT_EQ(RowNames(window_.FileRows()), (std::vector<std::string>{"Archive", "NF03", "Read_me.txt"}));
  // Asking for a folder the new box may not see could end in a server error, so the absence of
  // that message is checked too.
  EXPECT_FALSE(window_.HistoryHasInOrder({Message(31)}));
}

class DemoFolderWalkTest : public ServerFileBrowserTest {
 protected:
  // From the folder listed now, enters every folder it lists, walks that one the same way and comes
  // back by its ".." link; trail holds the names from the root down to here. The one folder that lists
  // nothing offers no link back: after it the next Update lists the root, from where the walk goes
  // down its trail again.
  void Walk(std::vector<std::string>& trail, std::vector<std::string>& entered) {
    // Copies, because each Choose replaces the window's rows while the loop is still going through
    // this folder's list.
    const std::vector<FileListRow> here = window_.FileRows();
    const std::string herePath = window_.BrowserPath();
    for (const FileListRow& row : here) {
      // This also skips \"..\", which has the Link icon. Following it here would send the walk up
      // and down without end.
      if (row.Icon != FileIcon::Folder) continue;
      Choose(row.Name);
      trail.push_back(row.Name);
      const std::string path = Joined(trail);
      EXPECT_EQ(window_.BrowserPath(), path);
      entered.push_back(path);
      if (window_.FileRows().empty()) {
        EXPECT_EQ(window_.History().back(), Message(41)) << path;
        window_.CloseOverlay(Overlay::FirmUpdate);
        browser_->UpdateClick();
        EXPECT_EQ(window_.BrowserPath(), "/") << "after " << path;
        // The empty folder's name goes first, so that the replay ends in its parent: after
        // /Archive/Empty the trail is just Archive, and choosing it from the root leads back to
        // /Archive.
        trail.pop_back();
        for (const std::string& name : trail) Choose(name);
      } else {
        Walk(trail, entered);
        // Walk returns with this folder listed again, so the rows are read afresh here to look for
        // the link.
        const std::vector<FileListRow> inside = window_.FileRows();
        const bool linkBack = std::any_of(inside.begin(), inside.end(), [](const FileListRow& r) {
          return r.Name == ".." && r.Icon == FileIcon::Link;
        });
        EXPECT_TRUE(linkBack) << path << " has no \"..\" link";
        // Leaves the name on the trail, as the walk can't get back up. The callers then find no
        // link either and return too, and WalkFromTheRoot reports the trail that is not empty.
        if (!linkBack) return;
        Choose("..");
        trail.pop_back();
      }
      // What the recursion relies on: each pass ends in the folder it began in, with the same rows
      // in the same order.
      EXPECT_EQ(window_.BrowserPath(), herePath) << "back from " << path;
      EXPECT_EQ(RowNames(window_.FileRows()), RowNames(here)) << "back from " << path;
    }
  }
  static std::string Joined(const std::vector<std::string>& trail) {
    std::string path;
    for (const std::string& name : trail) path += "/" + name;
    // The root has no name on the trail, yet the browser shows it as /, so the empty path is
    // replaced to match.
    return path.empty() ? "/" : path;
  }
  // Returns the paths in the order entered, a folder before those inside it. The walk chooses only
  // folders and links, so it must neither program the box nor open a dialog.
  std::vector<std::string> WalkFromTheRoot() {
    browser_->UpdateClick();
    std::vector<std::string> trail, entered;
    Walk(trail, entered);
    EXPECT_TRUE(trail.empty());
    EXPECT_TRUE(NothingProgrammed());
    EXPECT_TRUE(dialogs_.asked().empty());
    return entered;
  }
};

TEST_F(DemoFolderWalkTest, TheDemoBoxGoesDownAndBackUpThroughEveryFolderItSees) {
  ConnectBox(4711);
  EXPECT_EQ(WalkFromTheRoot(),
            (std::vector<std::string>{"/NF04", "/NF04/Beta", "/Archive", "/Archive/Empty"}));
}

TEST_F(DemoFolderWalkTest, TheTwoTargetBoxGoesDownAndBackUpThroughEveryFolderItSees) {
  PlugTwoTargetBox();
  Poll();
  ASSERT_EQ(NivexClient::DeviceAuthorised, 1);
  // The expected order follows this box's list, where Archive stands before NF03, and each
  // folder's content comes right after it.
  EXPECT_EQ(WalkFromTheRoot(), (std::vector<std::string>{"/Archive", "/Archive/Empty", "/NF03"}));
}

// What choosing a listed entry does, by its kind: the select button's caption for it and the road it
// takes. The demo data gets one more package in NF04, named in capitals.
struct ChoiceCase {
  const char* Name;
  std::vector<std::string> Road;  // rows chosen one after another from the root; the last is the case
  const char* Caption;
  enum Kind { Lists, Programs, Saves } Outcome;
  const char* Path;  // the browser's path after a Lists
};

// GoogleTest finds this function by the argument's type, so it has to stay in the namespace of
// ChoiceCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.Name;
}

class ChooseEntryTest : public ServerFileBrowserTest, public testing::WithParamInterface<ChoiceCase> {
 protected:
  void SetUp() override {
    ServerFileBrowserTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before the rest builds on it.
    if (HasFatalFailure()) return;
    const std::string copy = FilePath("data");
    // The test adds to the data, so it works on a copy and leaves the shared demo folder as it
    // was.
    fs::copy(DemoDataFolder(), copy, fs::copy_options::recursive);
    fs::copy_file(copy + "/files/NF04/NF04_firmware_1.0.0.hex", copy + "/files/NF04/NF04_FIRMWARE_1.0.1.HEX");
    // The stream is a temporary that closes at the end of the statement, so the line is on disk
    // before StartServer gets the folder.
    std::ofstream(copy + "/catalogue.txt", std::ios::app)
        << "file|103|10|10|0|NF04/NF04_FIRMWARE_1.0.1.HEX\n";
    StartServer(copy);
  }
};

TEST_P(ChooseEntryTest, TheEntrysKindDecidesCaptionAndRoad) {
  const ChoiceCase& c = GetParam();
  ConnectBox(4711);
  browser_->UpdateClick();
  // Goes down to the folder that holds the last row and leaves that row for the steps below. For
  // LinkBack, NF04 and Beta are chosen here and \"..\" remains.
  for (size_t i = 0; i + 1 < c.Road.size(); ++i) Choose(c.Road[i]);
  ASSERT_TRUE(window_.SelectFileRow(c.Road.back()));
  browser_->FileSelectionChanged();
  EXPECT_EQ(window_.Caption(Control::SelectFirmware), c.Caption);
  const std::string target = FilePath("saved");
  // The answer is given in every case; the cases that must not save prove it by an empty list of
  // asked dialogs.
  dialogs_.AnswerFile(target);
  window_.ClearRecord();
  // Going down the road has already sent FILELIST commands, so only the difference counts:
  // LinkBack has sent three by now and must end at four.
  const int listsBefore = ServerSaw("FILELIST");
  browser_->SelectFirmwareClick();
  WaitIdle();
  switch (c.Outcome) {
    case ChoiceCase::Lists:
      EXPECT_EQ(ServerSaw("FILELIST"), listsBefore + 1);
      EXPECT_EQ(window_.BrowserPath(), c.Path);
      EXPECT_TRUE(window_.OverlayShown(Overlay::FirmUpdate));
      EXPECT_EQ(ServerSaw("GETFILE"), 0);
      EXPECT_TRUE(dialogs_.asked().empty());
      break;
    case ChoiceCase::Programs:
      EXPECT_TRUE(dialogs_.asked().empty());
      EXPECT_TRUE(window_.HistoryHasInOrder({Message(43), Message(27), Message(29)}));
      EXPECT_EQ(box_->ReadMemory(0, kProgramBase, 64), servertest::DemoPartBytes(0, 64));
      break;
    case ChoiceCase::Saves:
      ASSERT_EQ(dialogs_.asked().size(), 1u);
      EXPECT_EQ(dialogs_.asked()[0].kind, platform::dialogs::ScriptedDialogs::Kind::Save);
      EXPECT_TRUE(window_.HistoryHasInOrder({Message(43)}));
      EXPECT_TRUE(fs::exists(target));
      EXPECT_TRUE(NothingProgrammed());
      break;
  }
}

// Path matters only for the cases that list a folder and is empty otherwise. PackageInCapitals
// shows that .HEX is taken for a package just as .hex is; LinkBack goes up one level, from
// /NF04/Beta to /NF04, not to the root.
INSTANTIATE_TEST_SUITE_P(
    Entries, ChooseEntryTest,
    testing::Values(
        ChoiceCase{"Folder", {"NF04"}, "Go", ChoiceCase::Lists, "/NF04"},
        ChoiceCase{"LinkBack", {"NF04", "Beta", ".."}, "Go", ChoiceCase::Lists, "/NF04"},
        ChoiceCase{
            "Package", {"NF04", "NF04_firmware_1.0.0.hex"}, "Update firmware", ChoiceCase::Programs, ""},
        ChoiceCase{"PackageInCapitals",
                   {"NF04", "NF04_FIRMWARE_1.0.1.HEX"},
                   "Update firmware",
                   ChoiceCase::Programs,
                   ""},
        ChoiceCase{"OtherFile", {"NF04", "NF04_release_notes.txt"}, "Download", ChoiceCase::Saves, ""}),
    [](const testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.Name); });

TEST_F(ServerFileBrowserTest, AnEmptyFolderLogsMessage41AndTheBrowserStaysOpen) {
  ConnectBox(4711);
  browser_->UpdateClick();
  Choose("Archive");
  ASSERT_TRUE(window_.OverlayShown(Overlay::FirmUpdate));
  Choose("Empty");
  EXPECT_TRUE(window_.FileRows().empty());
  // The empty list is a valid answer, so the path moves into the folder all the same, and the
  // message explains the blank window.
  EXPECT_EQ(window_.BrowserPath(), "/Archive/Empty");
  EXPECT_EQ(window_.History().back(), Message(41));
  EXPECT_TRUE(window_.OverlayShown(Overlay::FirmUpdate));
}

struct DownloadFault {
  const char* Name;
  ServerFault Fault;
  // The number of the expected message; the test passes it to the fixture's Message function to
  // get the text.
  int Message;
};

class DownloadFaultTest : public ServerFileBrowserTest, public testing::WithParamInterface<DownloadFault> {};

TEST_P(DownloadFaultTest, AFailedDownloadIsNeverProgrammed) {
  ConnectBox(4711);
  browser_->UpdateClick();
  Choose("NF04");
  // Set only now and only for GETFILE, so the lists that lead to the package arrive undisturbed
  // and the fault hits the transfer alone.
  server_->SetFault(GetParam().Fault, "GETFILE");
  Choose("NF04_firmware_1.0.0.hex");
  EXPECT_EQ(window_.History().back(), Message(GetParam().Message));
  EXPECT_TRUE(window_.OverlayShown(Overlay::FirmUpdate));
  EXPECT_TRUE(NothingProgrammed());
  // A failed download has to undo what it began: the bar goes, and the list and the mode selector,
  // locked during the transfer, are enabled again.
  EXPECT_FALSE(window_.ProgressShown());
  // The browser is usable again.
  EXPECT_TRUE(window_.Enabled(Control::BrowserList));
  EXPECT_TRUE(window_.Enabled(Control::UpdateMode));
}

// A body cut short, an early close and a stall all count as a broken transfer, message 47. An
// error answer from the server has its own, message 48.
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
  // Appended only after NF04 was listed, so the window still holds the old size. The line is an
  // Intel HEX end record, which keeps the file in the package's format and makes the size the
  // telling difference.
  std::ofstream(copy + "/files/NF04/NF04_firmware_1.0.0.hex", std::ios::app) << ":00000001FF\n";
  Choose("NF04_firmware_1.0.0.hex");
  EXPECT_EQ(window_.History().back(), Message(46));
  EXPECT_TRUE(NothingProgrammed());
}

TEST_F(ServerFileBrowserTest, AClickDuringADownloadWaitsAndTheDownloadKeepsItsEntry) {
  ConnectBox(4711);
  browser_->UpdateClick();
  Choose("NF04");
  // Stretches the transfer so that the window pumps events more than once during it; the check of
  // nested below makes sure that this happened.
  server_->SetSlowBody(32, std::chrono::milliseconds(2));
  server_->SetFault(ServerFault::SlowBody, "GETFILE");
  bool lockedWhilePumping = true;
  int nested = 0;
  window_.OnPump([&] {
    // The old value is part of the condition, so a single pump with one of the three controls
    // enabled leaves the result false for good.
    lockedWhilePumping = lockedWhilePumping && !window_.Enabled(Control::BrowserList, true) &&
                         !window_.Enabled(Control::UpdateMode, true) &&
                         !window_.Enabled(Control::SelectFirmware, true);
    // Only the first pump clicks; later ones just watch the locks. The selection moves to Beta on
    // purpose, so a download that looked up the selected row again would go on with the wrong
    // entry.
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
  // The callback refers to local variables of this test, so it must be gone before they are.
  window_.OnPump(nullptr);
  EXPECT_GT(nested, 1);
  EXPECT_TRUE(lockedWhilePumping);
  EXPECT_EQ(ServerSaw("FILELIST"), 2);  // the root and NF04, nothing during the download
  // The folder is still NF04's: the clicks on Beta and on Update during the download left the
  // browser's place alone.
  EXPECT_EQ(NivexClient::FolderId, "10");
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(43), Message(27), Message(29)}));
  EXPECT_EQ(box_->ReadMemory(0, kProgramBase, 64), servertest::DemoPartBytes(0, 64));
}

// In application mode the Update button asks a question instead of opening the browser. Both
// answers are tried on the same box, with No first, since Yes changes its mode.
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
  // The reset takes the box off and brings it back, so it has to be found and read again before
  // its mode and product code can be checked.
  ReadAgain();
  EXPECT_EQ(boxlink::ApplicationMode, 0);
  EXPECT_EQ(window_.Identity(IdentityBox::ProductCode), "NF04");
}

}  // namespace
}  // namespace workflow::test
