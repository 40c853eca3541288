// The save and load commands of both settings files, through scripted dialogs and a scratch folder:
// the extension rule, asking before an appended extension replaces a file, the messages in
// LogSettings, a save that fails (a failing writer, a full disk) leaving the old file whole, and a load
// that fails leaving the record whole.
#include <QPlainTextEdit>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>

#include "platform/files/BesideFile.h"
#include "settings/ClusterSettingsFile.h"
#include "settings/LedBoxSettingsFile.h"
#include "settings/panels/SettingsFileCommands.h"
#include "tests/platform-io/FileSizeLimit.h"
#include "tests/platform-io/ScratchDir.h"
#include "tests/settings/panels/EditorFixture.h"

namespace {

using platform::dialogs::Icon;
using platform::dialogs::ScriptedDialogs;
using platform::test::ReadFileBytes;
using platform::test::WriteFileBytes;

// One of the two file kinds, as the commands see it.
struct FileKind {
  const char* Name;
  const char* Filter;
  const char* Extension;
  void (SettingsFileCommands::*Save)();
  void (SettingsFileCommands::*Load)(const std::function<void()>&);
  // The file's bytes for the test's record, and a record of its kind scrambled in place.
  std::string (*Bytes)(const NivexClient::stDeviceInfo&);
  void (*Scramble)(NivexClient::stDeviceInfo&);
  // A file of this kind whose fourth line does not convert.
  const char* Damaged;
  // How a refusal names the kind.
  const char* KindName;
};

const FileKind kCluster{
    "Cluster",
    "Nivex FIS Settings (*.nfs)|*.nfs",
    ".nfs",
    &SettingsFileCommands::SaveClusterFile,
    &SettingsFileCommands::LoadClusterFile,
    [](const NivexClient::stDeviceInfo& d) {
      return settings::ClusterSettingsFile::Write(d.ClusterSettings);
    },
    [](NivexClient::stDeviceInfo& d) { std::memset(&d.ClusterSettings, 0x5A, sizeof d.ClusterSettings); },
    "<SW_VER>1</SW_VER>\r\n<FIS_TYPE>3</FIS_TYPE>\r\n<TITLE>ABC</TITLE>\r\n<CAN_INF_MODE>x\xE9</"
    "CAN_INF_MODE>\r\n",
    "Nivex FIS settings"};
const FileKind kLedBox{
    "LedBox",
    "Quib Lumoraine Config File (*.qlc)|*.qlc",
    ".qlc",
    &SettingsFileCommands::SaveLedBoxFile,
    &SettingsFileCommands::LoadLedBoxFile,
    [](const NivexClient::stDeviceInfo& d) { return settings::LedBoxSettingsFile::Write(d.LedBoxSettings); },
    [](NivexClient::stDeviceInfo& d) { std::memset(&d.LedBoxSettings, 0x5A, sizeof d.LedBoxSettings); },
    "<CAN_VELOCIDAD>100</CAN_VELOCIDAD>\r\n<CAN1_RT>1</CAN1_RT>\r\n<CAN2_ACTIVO>0</CAN2_ACTIVO>\r\n"
    "<TIRA_LED_1_CAN_ID>x\xE9</TIRA_LED_1_CAN_ID>\r\n",
    "Quib Lumoraine config"};

class FileCommandsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ResetClusterSettings(device_.ClusterSettings);
    SetErasedBoxValues(device_.LedBoxSettings);
    files_ = std::make_unique<SettingsFileCommands>(
        host_, device_, [this](const std::string& line) { editor_->AppendSettingsLog(line); });
  }

  void Save(const FileKind& kind) { (files_.get()->*kind.Save)(); }
  void Load(const FileKind& kind) {
    (files_.get()->*kind.Load)([this] { ++refreshes_; });
  }
  std::string File(const std::string& name) const { return dir_.File(name); }
  const ScriptedDialogs::Asked& LastAsked() const { return host_.dialogs.asked().back(); }

  platform::test::ScratchDir dir_;
  std::unique_ptr<SettingsFileCommands> files_;
  int refreshes_ = 0;
};

struct NameCase {
  const FileKind* Kind;
  const char* Picked;
  const char* Saved;
};

class SaveNameTest : public FileCommandsTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SaveNameTest, TheFileIsSavedUnderTheExtensionRuleAndMessage12Follows) {
  const NameCase& c = GetParam();
  host_.dialogs.AnswerFile(File(c.Picked));
  Save(*c.Kind);
  ASSERT_EQ(host_.dialogs.asked().size(), 1u) << "nothing to ask: no file of the longer name";
  EXPECT_EQ(LastAsked().kind, ScriptedDialogs::Kind::Save);
  EXPECT_EQ(LastAsked().filter, c.Kind->Filter);
  EXPECT_TRUE(LastAsked().promptOverwrite);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{c.Saved});
  EXPECT_EQ(ReadFileBytes(File(c.Saved)), c.Kind->Bytes(device_));
  EXPECT_EQ(LogLines(), QStringList{"File created"});
}

INSTANTIATE_TEST_SUITE_P(Names, SaveNameTest,
                         ::testing::Values(NameCase{&kCluster, "car", "car.nfs"},
                                           NameCase{&kCluster, "CAR.NFS", "CAR.NFS"},
                                           NameCase{&kCluster, "car.Nfs", "car.Nfs"},
                                           NameCase{&kCluster, "car.txt", "car.txt.nfs"},
                                           NameCase{&kCluster, "c", "c.nfs"},
                                           NameCase{&kLedBox, "strips", "strips.qlc"},
                                           NameCase{&kLedBox, "STRIPS.QLC", "STRIPS.QLC"},
                                           NameCase{&kLedBox, "strips.nfs", "strips.nfs.qlc"}),
                         [](const auto& info) {
                           std::string name = std::string(info.param.Kind->Name) + "_" + info.param.Picked;
                           for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

class FileKindTest : public FileCommandsTest, public ::testing::WithParamInterface<const FileKind*> {};

TEST_P(FileKindTest, ACancelledDialogDoesNothingAndAnEmptyNameIsAnError) {
  const FileKind& kind = *GetParam();
  host_.dialogs.AnswerFileCancel();
  Save(kind);
  host_.dialogs.AnswerFileCancel();
  Load(kind);
  EXPECT_TRUE(LogLines().isEmpty());
  EXPECT_TRUE(dir_.Entries().empty());

  host_.dialogs.AnswerFile("");
  Save(kind);
  host_.dialogs.AnswerFile("");
  Load(kind);
  EXPECT_EQ(LogLines(), (QStringList{"Error creating file", "Error opening file"}));
  EXPECT_EQ(refreshes_, 0);
}

// The dialog asked only about the picked name: before the name with the extension appended replaces a
// file, the user is asked; "No" leaves the file and logs nothing.
TEST_P(FileKindTest, AnAppendedExtensionAsksBeforeReplacingAFile) {
  const FileKind& kind = *GetParam();
  const std::string extension = kind.Extension;
  const std::string target = File("setup" + extension);
  WriteFileBytes(target, "previous");

  host_.dialogs.AnswerFile(File("setup"));
  host_.dialogs.AnswerYesNo(false);
  Save(kind);
  ASSERT_EQ(host_.dialogs.asked().size(), 2u);
  EXPECT_EQ(LastAsked().kind, ScriptedDialogs::Kind::YesNo);
  EXPECT_EQ(LastAsked().text, "setup" + extension + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(ReadFileBytes(target), "previous");
  EXPECT_TRUE(LogLines().isEmpty());

  host_.dialogs.AnswerFile(File("setup"));
  host_.dialogs.AnswerYesNo(true);
  Save(kind);
  EXPECT_EQ(ReadFileBytes(target), kind.Bytes(device_));
  EXPECT_EQ(LogLines(), QStringList{"File created"});

  // The picked name itself: the dialog has asked already.
  host_.dialogs.AnswerFile(target);
  Save(kind);
  EXPECT_EQ(host_.dialogs.asked().size(), 5u);
  EXPECT_EQ(LogLines(), (QStringList{"File created", "File created"}));
}

// A writer that fails and a disk that is full: message 14 and never 12, the old file as it was, no
// file left beside it.
TEST_P(FileKindTest, AFailedSaveLeavesTheOldFileAndSaysSo) {
  const FileKind& kind = *GetParam();
  const std::string extension = kind.Extension;
  const std::string target = File("old" + extension);
  WriteFileBytes(target, "previous");

  files_->WriteFile = [](const std::string&, const std::string&) {
    return int(platform::files::FilesRenameFailed);
  };
  host_.dialogs.AnswerFile(target);
  Save(kind);
  EXPECT_EQ(LogLines(), QStringList{"Error creating file"});
  EXPECT_EQ(ReadFileBytes(target), "previous");

  files_ = std::make_unique<SettingsFileCommands>(
      host_, device_, [this](const std::string& line) { editor_->AppendSettingsLog(line); });
  {
    // Smaller than either file: the write breaks off as on a full disk.
    platform::test::FileSizeLimit limit(300);
    ASSERT_TRUE(limit.Applied());
    host_.dialogs.AnswerFile(target);
    Save(kind);
  }
  EXPECT_EQ(LogLines(), (QStringList{"Error creating file", "Error creating file"}));
  EXPECT_EQ(ReadFileBytes(target), "previous");
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"old" + extension});
}

TEST_P(FileKindTest, ALoadReadsTheWholeFileAndRefreshesThePanel) {
  const FileKind& kind = *GetParam();
  const NivexClient::stDeviceInfo saved = device_;
  WriteFileBytes(File("in"), kind.Bytes(device_));
  kind.Scramble(device_);
  host_.dialogs.AnswerFile(File("in"));
  Load(kind);
  EXPECT_EQ(LastAsked().kind, ScriptedDialogs::Kind::Open);
  EXPECT_EQ(LastAsked().filter, kind.Filter);
  EXPECT_EQ(LogLines(), QStringList{"File opened"});
  EXPECT_EQ(refreshes_, 1);
  EXPECT_EQ(kind.Bytes(device_), kind.Bytes(saved)) << "every field the file carries came back";
}

// A line that does not convert: the record stays whole, the conversion message is shown in the error
// box (the file's 8-bit bytes as text), "File opened" is not logged and nothing is refreshed.
TEST_P(FileKindTest, ADamagedFileLeavesTheRecordAsItWas) {
  const FileKind& kind = *GetParam();
  const NivexClient::stDeviceInfo before = device_;
  WriteFileBytes(File("damaged"), kind.Damaged);
  host_.dialogs.AnswerFile(File("damaged"));
  Load(kind);
  ASSERT_EQ(host_.dialogs.asked().size(), 2u);
  EXPECT_EQ(LastAsked().kind, ScriptedDialogs::Kind::Message);
  EXPECT_EQ(LastAsked().icon, Icon::Error);
  EXPECT_EQ(LastAsked().text, "'x\xC3\xA9' is not a valid integer value");
  EXPECT_EQ(std::memcmp(&device_.ClusterSettings, &before.ClusterSettings, sizeof before.ClusterSettings), 0);
  EXPECT_EQ(std::memcmp(&device_.LedBoxSettings, &before.LedBoxSettings, sizeof before.LedBoxSettings), 0);
  EXPECT_TRUE(LogLines().isEmpty());
  EXPECT_EQ(refreshes_, 0);

  host_.dialogs.AnswerFile(File("missing"));
  Load(kind);
  EXPECT_EQ(LogLines(), QStringList{"Error opening file"});
}

// A saved file cut short (as a copy broken off leaves it) and a file that is no settings file: each
// is refused with its reason in the error box, the record untouched, no "File opened", no refresh.
TEST_P(FileKindTest, ACutOrForeignFileIsRefusedWithItsReason) {
  const FileKind& kind = *GetParam();
  host_.dialogs.AnswerFile(File("whole"));
  Save(kind);
  const std::string whole = ReadFileBytes(File(std::string("whole") + kind.Extension));
  const size_t cut = whole.size() / 2;
  ASSERT_NE(whole[cut - 1], '\n') << "the cut falls inside a line";
  const int lineNumber = 1 + static_cast<int>(std::count(whole.begin(), whole.begin() + cut, '\n'));
  WriteFileBytes(File("cut"), whole.substr(0, cut));
  WriteFileBytes(File("empty"), "");
  const struct {
    const char* File;
    std::string Message;
  } refused[] = {
      {"cut", "The file is incomplete: line " + std::to_string(lineNumber) + " is cut off"},
      {"empty", std::string("The file is not a ") + kind.KindName + " file"},
  };
  kind.Scramble(device_);
  const NivexClient::stDeviceInfo before = device_;
  for (const auto& r : refused) {
    SCOPED_TRACE(r.File);
    host_.dialogs.AnswerFile(File(r.File));
    Load(kind);
    EXPECT_EQ(LastAsked().kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(LastAsked().icon, Icon::Error);
    EXPECT_EQ(LastAsked().text, r.Message);
  }
  EXPECT_EQ(std::memcmp(&device_.ClusterSettings, &before.ClusterSettings, sizeof before.ClusterSettings), 0);
  EXPECT_EQ(std::memcmp(&device_.LedBoxSettings, &before.LedBoxSettings, sizeof before.LedBoxSettings), 0);
  EXPECT_EQ(LogLines(), QStringList{"File created"});
  EXPECT_EQ(refreshes_, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileKindTest, ::testing::Values(&kCluster, &kLedBox),
                         [](const auto& info) { return std::string(info.param->Name); });

}  // namespace
