// The device handling on a simulated box: attach and read, the identity checks, the two targets, the
// main panel's commands, the status timer and the faults of a box that goes away or falls silent.
#include <cstring>

#include "app/workflow/IdentityChecks.h"
#include "app/workflow/WindowColors.h"
#include "records/ClusterSettings.h"
#include "tables/ProductTable.h"
#include "tests/workflow/WorkflowFixture.h"

namespace workflow::test {
namespace {

using boxlink::OpEraseUserData;
using boxlink::OpReadMemory;
using boxlink::OpReset;

// Takes a simulated box through attach, read, loss and return, and checks what the window shows,
// which operations started, which reports the box received and what the static
// NivexClient::DeviceInfo holds. The update mode and any fault are set before Poll(), because the
// attach read and its follow-up run inside it; commands called directly are followed by
// WaitIdle(), since their work goes on after the call returns. beforeEvent_ lets a test change the
// box at an exact point of an operation. The started operations and the window's history add up
// until they are cleared, so a count of two often includes the attach read.
class DeviceHandlingTest : public WorkflowTest {
 protected:
  // Also used after a box was lost or misread, where it proves that the whole identity is shown
  // again and not just the field that had failed.
  void ExpectDemoIdentityShown() {
    EXPECT_EQ(window_.Identity(IdentityBox::ProductCode), "NF04");
    EXPECT_EQ(window_.Identity(IdentityBox::Serial), "00004711");
    EXPECT_EQ(window_.Identity(IdentityBox::Date), "15-03-2024");
    // rfind from position 0 can match only at the start, so this is a prefix test: text after
    // "Demo Workshop" is allowed.
    EXPECT_EQ(window_.Identity(IdentityBox::Reseller).rfind("Demo Workshop", 0), 0u);
    EXPECT_EQ(window_.Identity(IdentityBox::FwVersion1), "0.3.3b12");
    EXPECT_EQ(window_.Identity(IdentityBox::HwVersion1), "1") << "hardware revision 2 shows as 1";
    EXPECT_EQ(window_.Identity(IdentityBox::FwType), NivexClient::DeviceInfo.ClusterDescription);
    EXPECT_EQ(window_.Product(), FindProductRow("NF04"));
  }

  // Reports of one command the box received, per target.
  size_t CountReceived(uint8_t command, int target) const {
    size_t n = 0;
    // The comparison adds 1 or 0. The count covers the reports the box still has on record, so the
    // attach traffic is part of it.
    for (const auto& r : box_->Received()) n += r.Command == command && r.Target == target;
    return n;
  }
};

TEST_F(DeviceHandlingTest, ABoxPluggedInIsReadShownAndGatedAndLeavesWithTheWindowCleared) {
  PlugDemoBox();
  // Index 0 is file mode, index 1 the server. It is set before Poll() because what follows the
  // read depends on it.
  window_.SetUpdateModeIndex(0);
  Poll();

  EXPECT_EQ(StartedOps(), (std::vector<Started>{{OpReadMemory, 0}})) << "one read of target 0";
  ExpectDemoIdentityShown();
  EXPECT_EQ(window_.Connection(), Message(1));
  EXPECT_EQ(window_.ConnectionColour(), kConnectedColor);
  // Selecting the product empties the log: its detect text, then message 5.
  const int row = FindProductRow("NF04");
  EXPECT_EQ(window_.Lines(), (std::vector<std::string>{ProductTable[row].TextOnDetect, Message(5)}));
  EXPECT_TRUE(window_.Enabled(Control::Update)) << "file mode: Update at once";
  EXPECT_TRUE(window_.Enabled(Control::Factory)) << "a settings box";
  EXPECT_FALSE(window_.Visible(Control::SendSettings, true)) << "NF04 sends through its editor only";
  EXPECT_EQ(device_->Authentications, 0) << "file mode authenticates nothing";
  EXPECT_EQ(state_.AuthAfterRead, 1) << "kept for a later switch to the server";
  EXPECT_EQ(NivexClient::DeviceInfo.ProductCode, "NF04");
  // The shown version 0.3.3b12 becomes 3312, its parts 0, 3, 3 and 12 run together. That lies
  // above the 3300 from which an NF04 may edit its settings.
  EXPECT_EQ(NivexClient::DeviceInfo.VersionNumber, 3312);
  EXPECT_GE(window_.SettingsBoxChanges(), 1) << "the settings overlays learn of the new box";

  // Unplugged: disconnected, everything emptied, the log back to the welcome line.
  box_->Vanish();
  Poll();
  EXPECT_EQ(window_.Connection(), Message(2));
  EXPECT_EQ(window_.ConnectionColour(), kDisconnectedColor);
  for (IdentityBox box :
       {IdentityBox::ProductCode, IdentityBox::Serial, IdentityBox::Date, IdentityBox::Reseller,
        IdentityBox::FwVersion1, IdentityBox::HwVersion1, IdentityBox::FwType}) {
    EXPECT_EQ(window_.Identity(box), "");
  }
  EXPECT_EQ(window_.Lines(), (std::vector<std::string>{"\r\nWelcome to ONLINE UPDATER v2.2.1\r\n"}));
  EXPECT_EQ(window_.Product(), -1);
  // These two checks pass true and expect false, so the buttons must really have been disabled
  // when the box left.
  EXPECT_FALSE(window_.Enabled(Control::Update, true));
  EXPECT_FALSE(window_.Enabled(Control::Factory, true));
  EXPECT_EQ(NivexClient::DeviceInfo.ProductCode, "");
  EXPECT_EQ(NivexClient::DeviceInfo.VersionNumber, 0);

  // Plugged in again: read again.
  box_->SetPresent(true);
  Poll();
  // One read from the first attach and one from this one; the list was not cleared in between.
  EXPECT_EQ(StartedOps().size(), 2u);
  ExpectDemoIdentityShown();
}

TEST_F(DeviceHandlingTest, InServerModeTheFirstReadAuthenticatesOnce) {
  PlugDemoBox();
  window_.SetUpdateModeIndex(1);
  Poll();
  EXPECT_EQ(device_->Authentications, 1);
  // The first authentication uses up the flag, which is why the second read below does not
  // authenticate again. In file mode the flag stays 1.
  EXPECT_EQ(state_.AuthAfterRead, 0);
  EXPECT_FALSE(window_.Enabled(Control::Update, false));
  device_->ReadClick();
  WaitIdle();
  EXPECT_EQ(device_->Authentications, 1) << "once per connection";
}

TEST_F(DeviceHandlingTest, ATwoTargetBoxIsReadOncePerTargetAndShowsBothVersions) {
  PlugTwoTargetBox();
  window_.SetUpdateModeIndex(0);
  // The options are taken before the read so that the check below can show that the BothTargets
  // bit is the one difference.
  uint8_t before = 0;
  bl_->GetOptions(&before);
  Poll();
  EXPECT_EQ(StartedOps(), (std::vector<Started>{{OpReadMemory, 0}, {OpReadMemory, 1}}));
  EXPECT_EQ(CountReceived(0x01, 1), 0u) << "target 1 is read without a query of its own";
  EXPECT_GT(CountReceived(0x05, 1), 0u);
  EXPECT_EQ(window_.Identity(IdentityBox::FwVersion1), "1.3.2b05");
  EXPECT_EQ(window_.Identity(IdentityBox::HwVersion1), "3");
  EXPECT_EQ(window_.Identity(IdentityBox::FwVersion2), "2.0.1");
  EXPECT_EQ(window_.Identity(IdentityBox::HwVersion2), "2");
  EXPECT_EQ(NivexClient::DeviceInfo.FwVersion, "1.3.2b05") << "DeviceInfo holds target 0";
  // Its version text is new enough, but the box link has no settings map for it: a send would erase
  // its settings and write zeros, so "Send to box" stays hidden.
  EXPECT_TRUE(IsSendCapable("NF03", "1.3.2b05"));
  EXPECT_FALSE(window_.Enabled(Control::SendSettings, true));
  EXPECT_FALSE(window_.Visible(Control::SendSettings, true));
  uint8_t after = 0;
  bl_->GetOptions(&after);
  // The mask clears BothTargets and keeps the other bits. The cast is needed because ~ and & work
  // on int, while the options are one byte.
  EXPECT_EQ(after, static_cast<uint8_t>(before & ~boxlink::BothTargets))
      << "the read of target 1 leaves the options as the read of target 0 set them";
  // The tick sets the second version column from the product code in DeviceInfo, here NF03.
  device_->StatusTimerTick();
  EXPECT_TRUE(window_.SecondTarget());
}

TEST_F(DeviceHandlingTest, ADamagedIdentityIsReadOnceMoreThenShownAsADamagedBox) {
  boxsim::BoxIdentity damaged = boxsim::DemoBoxIdentity();
  damaged.ProductCode = "N";  // one character: fails the check
  Plug(boxsim::DemoBoxConfig(), {damaged});
  Poll();
  // Both reads address target 0: the first finds the damage, the second confirms it, and after
  // that the box counts as damaged.
  EXPECT_EQ(StartedOps(), (std::vector<Started>{{OpReadMemory, 0}, {OpReadMemory, 0}}));
  EXPECT_EQ(window_.Identity(IdentityBox::ProductCode), "_FIX");
  EXPECT_EQ(window_.Identity(IdentityBox::Serial), "00004711") << "fields that pass are shown";
  const int row = FindProductRow("_FIX");
  EXPECT_EQ(window_.Product(), row);
  // Lines() is what the log shows now, while the history keeps lines that were emptied since.
  // Message 7 is therefore missing here and still found in the history below.
  EXPECT_EQ(window_.Lines(), (std::vector<std::string>{ProductTable[row].TextOnDetect, Message(5)}));
  EXPECT_EQ(window_.Count(Message(7)), 0) << "the product selection emptied the log";
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(7)}));
  EXPECT_FALSE(window_.Enabled(Control::Factory, true)) << "no product gating for a damaged box";

  // Unplugged and plugged in again: two reads again.
  box_->Vanish();
  Poll();
  box_->SetPresent(true);
  // Cleared so that the two reads counted below belong to the new connection: the allowance of one
  // more read starts afresh with each attach.
  ClearStartedOps();
  Poll();
  EXPECT_EQ(StartedOps().size(), 2u);
}

TEST_F(DeviceHandlingTest, AnErasedIdentityShowsNotAvailableInEveryFailingField) {
  // No identity is given for target 0, so the version fields fail too. In the damaged box above
  // just the product code did.
  Plug(boxsim::DemoBoxConfig(), {});
  Poll();
  EXPECT_EQ(window_.Identity(IdentityBox::ProductCode), "_FIX");
  EXPECT_EQ(window_.Identity(IdentityBox::FwVersion1), "N/A");
  EXPECT_EQ(window_.Identity(IdentityBox::HwVersion1), "N/A");
}

TEST_F(DeviceHandlingTest, ASecondReadThatFindsTheIdentityWholeRescuesTheBox) {
  boxsim::BoxIdentity damaged = boxsim::DemoBoxIdentity();
  damaged.ProductCode = "N";
  Plug(boxsim::DemoBoxConfig(), {damaged});
  // The box answers well from its second read on.
  bool fixed = false;
  // The repair happens as the first read ends, before its result is handled. The bytes already
  // read are still the damaged ones, so the first check fails and the second read finds the whole
  // identity. The flag keeps the repair to one write.
  beforeEvent_ = [&](int kind, int code, int op) {
    if (!fixed && kind == boxlink::EventKindOperation && code == boxlink::EventOperationOk &&
        op == OpReadMemory) {
      fixed = true;
      box_->WriteIdentity(0, boxsim::DemoBoxIdentity());
    }
  };
  Poll();
  EXPECT_EQ(StartedOps().size(), 2u);
  ExpectDemoIdentityShown();
  EXPECT_FALSE(window_.HistoryHasInOrder({Message(7)})) << "only the second read counts";
  EXPECT_TRUE(window_.Enabled(Control::Factory));
}

TEST_F(DeviceHandlingTest, AReadTheBoxNeverAnsweredIsAFailedOperationNotADamagedBox) {
  PlugDemoBox();
  // Server mode would authenticate after a good read, which gives the count of 0 below its
  // meaning.
  window_.SetUpdateModeIndex(1);
  beforeEvent_ = [&](int kind, int code, int op) {
    // The box falls silent only when the read starts. Silent any earlier, it would fail at the
    // attach query and no read would start at all.
    if (kind == boxlink::EventKindOperation && code == boxlink::EventOperationStarts && op == OpReadMemory) {
      box_->SetAnswering(false);
    }
  };
  Poll();
  EXPECT_TRUE(window_.Has(Message(10)));
  EXPECT_EQ(window_.Identity(IdentityBox::ProductCode), "");
  EXPECT_FALSE(window_.HistoryHasInOrder({Message(7)}));
  EXPECT_EQ(StartedOps().size(), 1u) << "no second read for a silent box";
  EXPECT_EQ(device_->Authentications, 0) << "no authentication with stale fields";
  uint8_t options = 0;
  bl_->GetOptions(&options);
  EXPECT_EQ(options, state_.FormOptions) << "the options go back to the window's copy";
}

TEST_F(DeviceHandlingTest, ABoxSilentAtAttachIsGivenUpSoonAndNotQueriedAgainUntilReconnect) {
  // The box is silenced before the first Poll(), so its very first query stays unanswered.
  PlugDemoBox().SetAnswering(false);
  Poll();
  EXPECT_TRUE(window_.Has(Message(10)));
  for (int i = 0; i < 3; ++i) Poll();
  // Four polls have run by now, yet the box got one query: a box that stayed silent is left alone
  // until Reconnect, which brings the total to two.
  EXPECT_EQ(CountReceived(0x01, 0), 1u) << "one attach query while the box stays on the bus";
  device_->ReconnectClick();
  WaitIdle();
  EXPECT_EQ(CountReceived(0x01, 0), 2u);
}

// One way of losing the box during a read. The read status separates a read that broke off from
// one whose write handle did not open; the window reports both with message 10.
struct LostBoxCase {
  const char* Name;
  boxsim::BoxFault Fault;
  size_t AfterReports;  // counted from the start of the read
  uint8_t ReadStatus;   // how the read ended: 2 failed, 3 the box could not be opened for writing
};

class LostBoxMidReadTest : public DeviceHandlingTest, public ::testing::WithParamInterface<LostBoxCase> {};

TEST_P(LostBoxMidReadTest, TheReadFailsTheWindowStaysUsableAndTheBoxIsReadWhenItIsBack) {
  PlugDemoBox();
  beforeEvent_ = [&](int kind, int code, int op) {
    if (kind == boxlink::EventKindOperation && code == boxlink::EventOperationStarts && op == OpReadMemory) {
      // Armed at the start event, so the reports of the attach query do not count towards
      // AfterReports.
      box_->ScheduleFault(GetParam().Fault, GetParam().AfterReports);
    }
  };
  Poll();
  // The hook must go before the box comes back. Left in place it would arm the same fault at the
  // next read, and the recovery below would fail.
  beforeEvent_ = nullptr;
  EXPECT_EQ(bl_->ReadStatus, GetParam().ReadStatus);
  EXPECT_TRUE(window_.Has(Message(10)));
  EXPECT_EQ(window_.Identity(IdentityBox::ProductCode), "");
  EXPECT_FALSE(window_.HistoryHasInOrder({Message(7)}));
  EXPECT_FALSE(bl_->IsWorkerRunning());

  // Back on the bus (re-plugged, or answering again and Reconnect pressed): read again.
  BringBack(GetParam().Fault);
  ExpectDemoIdentityShown();
}

// With 40 reports the fault falls inside the read, with 0 before its first report. The names
// become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Faults, LostBoxMidReadTest,
                         ::testing::Values(LostBoxCase{"Unplugged", boxsim::BoxFault::Vanish, 40, 2},
                                           LostBoxCase{"FallsSilent", boxsim::BoxFault::FallSilent, 40, 2},
                                           // Gone as the read starts: its write handle does not open.
                                           LostBoxCase{"UnpluggedAsTheReadStarts", boxsim::BoxFault::Vanish,
                                                       0, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DeviceHandlingTest, ReconnectReadsTheBoxAgainAndForgetsItsAuthorisation) {
  PlugDemoBox();
  Poll();
  // Set by hand, since the point is that Reconnect returns both to 0 whatever an earlier
  // authentication left there.
  NivexClient::DeviceAuthorised = 1;
  NivexClient::DeviceBlacklisted = 1;
  window_.ClearRecord();
  device_->ReconnectClick();
  WaitIdle();
  EXPECT_EQ(NivexClient::DeviceAuthorised, 0);
  EXPECT_EQ(NivexClient::DeviceBlacklisted, 0);
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(4)}));
  EXPECT_EQ(StartedOps().size(), 2u);
  ExpectDemoIdentityShown();
}

TEST_F(DeviceHandlingTest, WithoutABoxReconnectAndResetSettingsSayTheBoxIsNotConnected) {
  device_->ReconnectClick();
  EXPECT_TRUE(window_.Has(Message(6)));
  EXPECT_TRUE(window_.Enabled(Control::Factory)) << "Reconnect enables Reset Settings";
  window_.ClearRecord();
  device_->FactoryClick();
  EXPECT_EQ(window_.History(), (std::vector<std::string>{Message(6)}));
  window_.ClearRecord();
  // Without a box the call returns -1 and starts nothing; a read that was started returns 0.
  EXPECT_EQ(device_->ReadClick(), -1);
  EXPECT_EQ(window_.History(), (std::vector<std::string>{Message(6)}));
  EXPECT_TRUE(window_.Enabled(Control::ConnectTimer));
}

TEST_F(DeviceHandlingTest, ResetSettingsErasesTheSettingsBlockAndReturnsTheRecordToItsDefaults) {
  boxsim::SimulatedBox& box = PlugDemoBox();
  // 0x5A differs from the erased 0xFF over the whole block of 0x1000 = 4096 bytes, so an erase
  // that missed any byte would show.
  box.FillMemory(0, box.SettingsBlock(0), 0x1000, 0x5A);
  Poll();
  // Seven letters and the closing zero make 8 bytes. Without this change the record might equal
  // the defaults already, and the comparison below would prove nothing.
  std::memcpy(NivexClient::DeviceInfo.ClusterSettings.Title, "CHANGED", 8);
  window_.ClearRecord();
  device_->FactoryClick();
  WaitIdle();
  EXPECT_EQ(StartedOps().back().Op, OpEraseUserData);
  EXPECT_EQ(box.ReadMemory(0, box.SettingsBlock(0), 0x1000), std::vector<uint8_t>(0x1000, 0xFF));
  EXPECT_TRUE(window_.Has(Message(30)));
  // Cleared first because memcmp compares every byte, also those that ResetClusterSettings may not
  // write.
  ClusterSettings defaults{};
  ResetClusterSettings(defaults);
  EXPECT_EQ(std::memcmp(&defaults, &NivexClient::DeviceInfo.ClusterSettings, sizeof defaults), 0);
  EXPECT_EQ(window_.SettingsRefreshes(), 1);
}

TEST_F(DeviceHandlingTest, ResetSettingsOnATwoTargetBoxErasesBothTargets) {
  boxsim::SimulatedBox& box = PlugTwoTargetBox();
  // Both blocks are filled, so one click has to erase the settings of each target to pass.
  for (int t : {0, 1}) box.FillMemory(t, box.SettingsBlock(t), 0x1000, 0x5A);
  Poll();
  device_->FactoryClick();
  WaitIdle();
  for (int t : {0, 1}) {
    EXPECT_EQ(box.ReadMemory(t, box.SettingsBlock(t), 0x1000), std::vector<uint8_t>(0x1000, 0xFF)) << t;
  }
}

// The end of a settings write reaches the settings editor, which reports it; a write the box broke
// off is the failed operation of any kind (message 10) and the editor learns that too.
TEST_F(DeviceHandlingTest, TheEndOfASettingsWriteReachesTheEditorWellOrNot) {
  boxsim::SimulatedBox& box = PlugDemoBox();
  Poll();
  // The target is chosen before the operation is started, since the write is started here directly
  // and not through the editor.
  ASSERT_EQ(bl_->SetTarget(0), 0);
  ASSERT_EQ(StartDeviceOperation(*bl_, boxlink::OpWriteSettings), 0);
  WaitIdle();
  EXPECT_EQ(window_.SettingsWrites(), std::vector<bool>{true});
  EXPECT_FALSE(window_.Has(Message(10)));

  // The box goes after three reports of the second write. The list of results keeps the first, so
  // it reads true, then false.
  box.ScheduleFault(boxsim::BoxFault::Vanish, 3);
  ASSERT_EQ(StartDeviceOperation(*bl_, boxlink::OpWriteSettings), 0);
  WaitIdle();
  EXPECT_EQ(window_.SettingsWrites(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(window_.Has(Message(10)));
}

TEST_F(DeviceHandlingTest, ResetStartsOperationSevenOnTargetZero) {
  PlugDemoBox();
  Poll();
  // Removes the attach read from the list, so that the comparison below can ask for the reset and
  // nothing else.
  ClearStartedOps();
  EXPECT_EQ(device_->ResetClick(), 0);
  WaitIdle();
  EXPECT_EQ(StartedOps(), (std::vector<Started>{{OpReset, 0}}));
  EXPECT_GT(CountReceived(0x06, 0), 0u);
}

TEST_F(DeviceHandlingTest, TheStatusTimerBlinksAndShowsProgressWhileBusyAndIdlesAfter) {
  PlugDemoBox();
  Poll();
  // A read that the box does not answer runs for the watchdog's two windows.
  box_->SetAnswering(false);
  window_.ClearRecord();
  ASSERT_EQ(device_->ReadClick(), 0);
  device_->StatusTimerTick();
  device_->StatusTimerTick();
  EXPECT_EQ(window_.StatusInterval(), 100);
  EXPECT_EQ(window_.BusyLights(), (std::vector<bool>{true, false})) << "the light blinks";
  EXPECT_FALSE(window_.ProgressHistory().empty()) << "progress shown while busy";
  WaitIdle();
  window_.ClearRecord();
  device_->StatusTimerTick();
  // Idle, the timer slows from 100 to 600 and the light is set to true instead of alternating.
  EXPECT_EQ(window_.StatusInterval(), 600);
  EXPECT_EQ(window_.BusyLights(), (std::vector<bool>{true}));
}

struct GatingCase {
  const char* Name;
  const char* Code;
  int Version;
  bool EditEnabled;
  bool ClusterTypeEnabled;
  bool SecondTarget;
};

class StatusGatingTest : public WorkflowTest, public ::testing::WithParamInterface<GatingCase> {};

TEST_P(StatusGatingTest, EditSettingsAndTheVersionColumnsFollowTheProduct) {
  const GatingCase& c = GetParam();
  // No box is plugged: the tick takes product and version from DeviceInfo, so writing them there
  // is enough.
  NivexClient::DeviceInfo.ProductCode = c.Code;
  NivexClient::DeviceInfo.VersionNumber = c.Version;
  device_->StatusTimerTick();
  // The opposite of the expected value is passed as second argument, so a control that the tick
  // never set would fail the check.
  EXPECT_EQ(window_.Enabled(Control::EditSettings, !c.EditEnabled), c.EditEnabled);
  EXPECT_EQ(window_.Enabled(Control::ClusterType, !c.ClusterTypeEnabled), c.ClusterTypeEnabled);
  EXPECT_EQ(window_.SecondTarget(), c.SecondTarget);
}

// For NF04 the limit lies between 3299, still refused, and 3300, allowed. NF03 is refused even at
// 5000, so the product decides before the version. An empty code, meaning no box, leaves both
// controls enabled.
INSTANTIATE_TEST_SUITE_P(Products, StatusGatingTest,
                         ::testing::Values(GatingCase{"NoBox", "", 0, true, true, false},
                                           GatingCase{"Nf04At3299", "NF04", 3299, false, false, false},
                                           GatingCase{"Nf04At3300", "NF04", 3300, true, false, false},
                                           GatingCase{"Nf05At4000", "NF05", 4000, true, false, false},
                                           GatingCase{"Nf03", "NF03", 5000, false, false, true},
                                           GatingCase{"Damaged", "_FIX", 0, false, false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DeviceHandlingTest, TheSelfUpdateIsOfferedOncePerRun) {
  device_->StatusTimerTick();
  EXPECT_EQ(device_->SelfUpdateOffers, 0);
  state_.UpdaterOutOfDate = 1;
  // The first tick with the flag set makes the offer; the second finds the flag still set and must
  // not repeat it.
  device_->StatusTimerTick();
  device_->StatusTimerTick();
  EXPECT_EQ(device_->SelfUpdateOffers, 1);
}

TEST_F(DeviceHandlingTest, EventsBeforeTheWindowStartedAnOperationAreIgnored) {
  // EventsEnabled is not set yet, so the error leaves no line.
  device_->OnBootLoaderEvent(boxlink::EventKindError, 256, 0, "ERROR invoking", 0);
  EXPECT_TRUE(window_.History().empty());
  state_.EventsEnabled = 1;
  state_.OperationDepth = 2;
  device_->OnBootLoaderEvent(boxlink::EventKindError, -1, 0, "Operation running", 0);
  // Depth 2 indents by four spaces, two for each level. The code -1 is printed as an unsigned
  // 32-bit number, 2^32 - 1 = 4294967295.
  EXPECT_EQ(window_.History(), (std::vector<std::string>{"    Error (4294967295): Operation running"}));
}

TEST_F(DeviceHandlingTest, AnExceptionInTheCallbackIsLoggedAndTheWindowCarriesOn) {
  PlugDemoBox();
  // Arms a single exception: the attach read ends in the logged error, and the read started below
  // can show the identity.
  window_.ThrowOnNextIdentity();
  Poll();
  EXPECT_TRUE(window_.Has("Error: identity box out of order"));
  EXPECT_FALSE(bl_->IsWorkerRunning());
  device_->ReadClick();
  WaitIdle();
  ExpectDemoIdentityShown();
}

TEST_F(DeviceHandlingTest, OperationDepthNeverGoesBelowZero) {
  // Two targets mean two reads, so the depth goes up and down more than once; one decrease too
  // many would leave it at -1.
  PlugTwoTargetBox();
  Poll();
  EXPECT_EQ(state_.OperationDepth, 0);
}

}  // namespace
}  // namespace workflow::test
