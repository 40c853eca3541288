// The developer menu's commands on the workflows.
#include <fstream>

#include "app/workflow/IdentityChecks.h"
#include "tests/boxlink/core/HexText.h"
#include "tests/workflow/WorkflowFixture.h"

namespace workflow::test {
namespace {

// Calls the developer menu's commands directly on developer_ and reads the outcome from the
// window's record, state_, the static fields of NivexClient and the simulated box's memory. A
// dialog answer is queued in dialogs_ before the command that asks for it. Tests that need a box
// plug it and call Poll(), which attaches and reads it before the command runs. The static fields
// outlive a command, so one toggle's result is the starting point of the next.
class DeveloperCommandsTest : public WorkflowTest {};

// Each condition is tried alone first, so the button must depend on both. The last check passes
// false and expects true, which an answer that merely echoed its second argument could not give.
TEST_F(DeveloperCommandsTest, OnlyARightClickWithCtrlOnTheStatusPanelShowsTheOpsButton) {
  developer_->Panel8MouseDown(true, false);
  developer_->Panel8MouseDown(false, true);
  EXPECT_FALSE(window_.Visible(Control::OpsButton, false));
  developer_->Panel8MouseDown(true, true);
  EXPECT_TRUE(window_.Visible(Control::OpsButton, false));
}

// The first argument is the debug tick, the second the envelope. The first parameter joins with ?
// and the next with &, so with both present nocrypt leads and debugmode follows.
TEST(ScriptPathTest, FollowsTheDebugTickAndTheEnvelope) {
  EXPECT_EQ(DeveloperCommands::ScriptPath(false, true), "/support/api_support.php");
  EXPECT_EQ(DeveloperCommands::ScriptPath(false, false), "/support/api_support.php?nocrypt=1");
  EXPECT_EQ(DeveloperCommands::ScriptPath(true, true), "/support/api_support.php?debugmode=1");
  EXPECT_EQ(DeveloperCommands::ScriptPath(true, false), "/support/api_support.php?nocrypt=1&debugmode=1");
}

TEST_F(DeveloperCommandsTest, CryptAndDebugTogglesSetTheScriptPath) {
  // CryptMode is static, so the test fixes its start value; the two toggles then take it from 1 to
  // 0 and back.
  NivexClient::CryptMode = 1;
  developer_->ToggleCrypt();
  EXPECT_EQ(NivexClient::CryptMode, 0);
  EXPECT_FALSE(window_.Ticked(MenuItem::Crypt));
  EXPECT_EQ(NivexClient::ServerEndpoint.Path, "/support/api_support.php?nocrypt=1");
  developer_->ToggleServerDebug();
  EXPECT_TRUE(window_.Ticked(MenuItem::Debug));
  EXPECT_EQ(NivexClient::ServerEndpoint.Path, "/support/api_support.php?nocrypt=1&debugmode=1");
  // Taking debug away must leave nocrypt=1 in place: the path follows both settings, not just the
  // one toggled.
  developer_->ToggleServerDebug();
  EXPECT_EQ(NivexClient::ServerEndpoint.Path, "/support/api_support.php?nocrypt=1");
  developer_->ToggleCrypt();
  EXPECT_EQ(NivexClient::CryptMode, 1);
  EXPECT_EQ(NivexClient::ServerEndpoint.Path, "/support/api_support.php");
}

TEST_F(DeveloperCommandsTest, DebugModeShowsTestLinesAndSkipsTheProductSelection) {
  developer_->CryptTest();
  EXPECT_TRUE(window_.History().empty()) << "a level-4 line is dropped at log level 3";
  developer_->ToggleDebugMode();
  EXPECT_EQ(state_.LogLevel, 8);
  EXPECT_EQ(state_.DebugMode, 1);
  developer_->CryptTest();
  EXPECT_EQ(window_.History(), (std::vector<std::string>{"cadena 0"})) << "the cipher gives the text back";

  // The identity is still read and shown in debug mode; the selection is skipped, and message 5
  // with it.
  PlugDemoBox();
  Poll();
  EXPECT_EQ(window_.Identity(IdentityBox::ProductCode), "NF04");
  EXPECT_EQ(window_.Product(), -1) << "no product selected in debug mode";
  EXPECT_FALSE(window_.Has(Message(5)));

  developer_->ToggleDebugMode();
  EXPECT_EQ(state_.LogLevel, 3);
  EXPECT_EQ(state_.DebugMode, 0);
  // Without this the earlier "cadena 0" line would still be in the history, and the check for an
  // empty one would fail.
  window_.ClearRecord();
  developer_->CryptTest();
  EXPECT_TRUE(window_.History().empty());
}

TEST_F(DeveloperCommandsTest, VirtualModeWritesAFixedIdentityThatStaysUntilTheNextConnectionChange) {
  developer_->ToggleVirtualMode();
  EXPECT_TRUE(window_.Ticked(MenuItem::VirtualMode));
  const auto& info = NivexClient::DeviceInfo;
  EXPECT_EQ(info.Serial, "12345678");
  EXPECT_EQ(info.ProductCode, "NF03");
  EXPECT_EQ(info.Reseller, "Nivex");
  EXPECT_EQ(info.ProgDate, "14-09-2010");
  EXPECT_EQ(info.FwVersion, "1");
  developer_->ToggleVirtualMode();
  EXPECT_FALSE(window_.Ticked(MenuItem::VirtualMode));
  EXPECT_EQ(info.ProductCode, "NF03") << "unticking leaves the identity";

  // With a box connected, the disconnected state empties it.
  PlugDemoBox();
  Poll();
  developer_->VirtualDevice();
  EXPECT_TRUE(window_.Ticked(MenuItem::VirtualMode));
  EXPECT_EQ(window_.Connection(), Message(2));
  EXPECT_EQ(info.ProductCode, "");
  developer_->RealDevice();
  EXPECT_FALSE(window_.Ticked(MenuItem::VirtualMode));
}

TEST_F(DeveloperCommandsTest, LoadFirmwareProgramsAChosenFileOnTheCurrentTarget) {
  PlugTwoTargetBox();
  Poll();
  // 0x42 differs from the 0xFF of erased memory, so target 0 shows the write and target 1 shows
  // that it got none.
  const std::vector<uint8_t> bytes(0x300, 0x42);
  const std::string path = FilePath("direct.hex");
  std::ofstream(path, std::ios::binary) << boxlink::test::MakeHexText(0x1D000000, bytes);
  dialogs_.AnswerFile(path);
  developer_->LoadFirmware();
  WaitIdle();
  EXPECT_EQ(box_->ReadMemory(0, 0x1D000000, bytes.size()), bytes);
  EXPECT_EQ(box_->ReadMemory(1, 0x1D000000, bytes.size()), std::vector<uint8_t>(bytes.size(), 0xFF))
      << "the read left BothTargets off, and Load firmware does not change the options";
  EXPECT_EQ(dialogs_.asked().back().filter, "Hex files (*.hex)|*.hex|All files (*.*)|*.*");
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(27)}));
}

TEST_F(DeveloperCommandsTest, LoadFirmwareRefusesABadFileAndAMissingBox) {
  developer_->LoadFirmware();
  EXPECT_EQ(window_.History(), (std::vector<std::string>{Message(6)}));
  EXPECT_TRUE(window_.Enabled(Control::ConnectTimer));

  PlugDemoBox();
  Poll();
  window_.ClearRecord();
  const std::string path = FilePath("bad.hex");
  // The record announces 0x10 = 16 data bytes but ends after its type field, with neither data nor
  // checksum.
  std::ofstream(path, std::ios::binary) << ":10000000\r\n";
  dialogs_.AnswerFile(path);
  developer_->LoadFirmware();
  EXPECT_EQ(window_.History(), (std::vector<std::string>{Message(15)}));
  dialogs_.AnswerFile(FilePath("missing.hex"));
  developer_->LoadFirmware();
  EXPECT_TRUE(window_.Has(Message(13)));
  EXPECT_TRUE(StartedOps().size() == 1u) << "only the attach read ran";
}

}  // namespace
}  // namespace workflow::test
