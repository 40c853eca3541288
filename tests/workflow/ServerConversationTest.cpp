// The tool's version check, authentication and registration against the development server and the
// simulated box.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "app/workflow/WindowColors.h"
#include "serverclient/CountryTable.h"
#include "tests/workflow/ServerWorkflowFixture.h"

namespace workflow::test {
namespace {

using boxtool::updateserver::ServerFault;

constexpr const char* kConnectedToServer = "Connected to server";

// The tests act through the fixture's versionCheck_, device_, browser_ and conversation_ and then
// check three sides: what window_ shows, the flags in state_ and NivexClient, and how often the
// server saw a command.
class ServerConversationTest : public ServerWorkflowTest {
 protected:
  // Plugs the box in and lets the polling timer read it (which authenticates it in server mode).
  void ConnectBox(uint32_t serial) {
    PlugDemoBoxWithSerial(serial);
    Poll();
  }
  // A list of one line turns the in-order search into a search for that message wherever it stands
  // in the history.
  bool Logged(int message) const { return window_.HistoryHasInOrder({Message(message)}); }
};

// The listed version equals the tool's own 2.2.1, so the out-of-date flag stays 0, the caption
// stays empty and a status tick makes no offer.
TEST_F(ServerConversationTest, VersionCheckWithTheCurrentVersionListed) {
  versionCheck_->Run();
  EXPECT_TRUE(window_.HistoryHasInOrder({"Updater version: 2.2.1", "Latest version:  2.2.1", Message(33)}));
  EXPECT_EQ(state_.LatestUpdaterVersion, "2.2.1");
  EXPECT_EQ(state_.UpdaterOutOfDate, 0);
  EXPECT_EQ(window_.Caption(), "");
  device_->StatusTimerTick();
  EXPECT_EQ(device_->SelfUpdateOffers, 0);
}

TEST_F(ServerConversationTest, VersionCheckWithANewerVersionWarnsAndOffersOncePerRun) {
  // The server has to offer the other data before Run asks it; 2.3.5 against the tool's 2.2.1 is
  // what sets the flag.
  StartServer(NewerToolDataFolder());
  versionCheck_->Run();
  EXPECT_EQ(state_.LatestUpdaterVersion, "2.3.5");
  EXPECT_EQ(state_.UpdaterOutOfDate, 1);
  EXPECT_TRUE(window_.HistoryHasInOrder({"Latest version:  2.3.5", "", Message(32)}));
  // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
  // the message is left open.
  EXPECT_EQ(Message(32).rfind("WARNING: Software version out of date. Please download it from ", 0), 0u);
  EXPECT_EQ(
      window_.Caption(),
      " Corvane Updater v2.2.1 ****** VERSION OUT OF DATE, PLEASE DOWNLOAD UPDATER SOFTWARE v2.3.5 ******");
  // The first status tick asks once; the user says No; the question does not come back.
  device_->StatusTimerTick();
  // The flag is still 1 after the No, so the flag alone does not decide whether the question is
  // asked.
  device_->StatusTimerTick();
  EXPECT_EQ(device_->SelfUpdateOffers, 1);
  // ASSERT rather than EXPECT, because asked()[0] below would read past the end of an empty list.
  ASSERT_EQ(dialogs_.asked().size(), 1u);
  EXPECT_EQ(dialogs_.asked()[0].caption, "Update available");
  EXPECT_EQ(ServerSaw("ARCHIVE"), 0);
  EXPECT_EQ(state_.UpdaterOutOfDate, 1);
}

// A failed check must not count as an old version: with the flag at 1 the tool would refuse to
// authenticate a box, as OutOfDateNoAuthReachesTheServer shows.
TEST_F(ServerConversationTest, VersionCheckWithTheServerDownLogsItsCodeAndStaysCurrent) {
  server_->Stop();
  versionCheck_->Run();
  EXPECT_EQ(window_.History().back(), Message(31) + " [42]");
  EXPECT_EQ(state_.LatestUpdaterVersion, "");
  EXPECT_EQ(state_.UpdaterOutOfDate, 0);
}

TEST_F(ServerConversationTest, AListedNameThatDoesNotConvertThrowsAndLeavesTheToolCurrent) {
  server_->SetFault(ServerFault::BadVersionName, "UPDATERLIST");
  // Run lets the conversion's exception out, so its caller has to expect it. Both state fields
  // must still hold their old values at that point, and the message for a current version is not
  // logged.
  EXPECT_THROW(versionCheck_->Run(), std::invalid_argument);
  EXPECT_EQ(state_.LatestUpdaterVersion, "");
  EXPECT_EQ(state_.UpdaterOutOfDate, 0);
  EXPECT_FALSE(window_.HistoryHasInOrder({Message(33)}));
}

// Serial 4711 is in the server's data. One poll is enough for the whole path: read, authenticate,
// log, enable the Update button.
TEST_F(ServerConversationTest, TheKnownBoxIsAuthenticatedAndUpdateEnabled) {
  ConnectBox(4711);
  EXPECT_EQ(device_->Authentications, 1);
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(37), Message(38)}));
  EXPECT_TRUE(window_.Enabled(Control::Update));
  EXPECT_EQ(NivexClient::DeviceAuthorised, 1);
  EXPECT_FALSE(window_.OverlayShown(Overlay::Reg));
}

TEST_F(ServerConversationTest, AnUnknownBoxRegistersItsOwnerAndIsKnownAtTheNextStart) {
  ConnectBox(4712);
  EXPECT_TRUE(window_.OverlayShown(Overlay::Reg));
  EXPECT_FALSE(window_.Enabled(Control::Update));
  EXPECT_EQ(NivexClient::DeviceAuthorised, 0);

  // The last value is an index into NivexClient::CountryCodes, not a country code; the check of
  // UserInfo.CountryCode below shows the conversion.
  conversation_->SendRegistration({"New Owner", "new.owner@example.com", "secret-1", 3});
  EXPECT_FALSE(window_.OverlayShown(Overlay::Reg));
  EXPECT_TRUE(window_.OverlayShown(Overlay::RegOK));
  EXPECT_EQ(window_.OverlayText(Overlay::RegOK), Message(22));
  EXPECT_TRUE(window_.Enabled(Control::Update));
  EXPECT_EQ(NivexClient::UserInfo.CountryCode, NivexClient::CountryCodes[3]);

  // The box leaves and comes back: the server now knows it.
  box_->Vanish();
  // This poll lets the tool notice the empty port and drop the authorisation. Without it, the 1
  // expected after the return could be left over from the registration.
  Poll();
  EXPECT_EQ(NivexClient::DeviceAuthorised, 0);
  box_->SetPresent(true);
  Poll();
  EXPECT_EQ(NivexClient::DeviceAuthorised, 1);
  EXPECT_TRUE(window_.Enabled(Control::Update));
  // Still one REGISTER after the second visit: the box was recognised by authentication alone.
  EXPECT_EQ(ServerSaw("REGISTER"), 1);
}

TEST_F(ServerConversationTest, ARegistrationTheServerNeverAnswersKeepsTheFormOpen) {
  ConnectBox(4712);
  // The fault is limited to REGISTER and set after ConnectBox, so the authentication that opens
  // the form runs normally. Silence ends in the same code, 42, as a stopped server.
  server_->SetFault(ServerFault::Stall, "REGISTER");
  conversation_->SendRegistration({"New Owner", "new.owner@example.com", "secret-1", 3});
  EXPECT_EQ(window_.History().back(), Message(31) + " [42]");
  // The form stays open and no fault overlay covers it, so the user can send the same entries
  // again. Invalid or refused entries take the other road, to RegFault.
  EXPECT_TRUE(window_.OverlayShown(Overlay::Reg));
  EXPECT_FALSE(window_.OverlayShown(Overlay::RegFault));
  EXPECT_EQ(NivexClient::DeviceAuthorised, 0);
}

TEST_F(ServerConversationTest, TheDemoOwnersEMailWithAWrongPasswordIsAlreadyRegistered) {
  ConnectBox(4712);
  // The entries go through the window's form and back, so this test also covers the reading of the
  // form, which the tests with a literal form skip.
  window_.SetRegistrationForm({"Someone", "demo.owner@example.com", "not-the-password", 70});
  conversation_->SendRegistration(window_.ReadRegistrationForm());
  EXPECT_TRUE(window_.OverlayShown(Overlay::RegFault));
  EXPECT_FALSE(window_.OverlayShown(Overlay::Reg));
  EXPECT_EQ(window_.OverlayText(Overlay::RegFault), Message(23));
  EXPECT_EQ(NivexClient::DeviceAuthorised, 0);
  EXPECT_FALSE(window_.Enabled(Control::Update));
}

// One rejected form. Name becomes the suffix of the test's name, so it must be unique and hold
// only letters, digits or underscores.
struct InvalidForm {
  const char* Name;
  RegistrationForm Form;
};

class RegistrationValidationTest : public ServerConversationTest,
                                   public testing::WithParamInterface<InvalidForm> {};

TEST_P(RegistrationValidationTest, ShowsMessage24AndSendsNothing) {
  ConnectBox(4712);
  conversation_->SendRegistration(GetParam().Form);
  EXPECT_TRUE(window_.OverlayShown(Overlay::RegFault));
  EXPECT_EQ(window_.OverlayText(Overlay::RegFault), Message(24));
  // The count of 0 shows that the entries are checked before anything is sent; the server is not
  // asked to judge them.
  EXPECT_EQ(ServerSaw("REGISTER"), 0);
}

// Each row spoils one field and leaves the others at plain values such as a@bcd, which
// IsValidEmail accepts, so a failure points at one rule. The country is an index: -1 stands for no
// choice, and 246 is rejected as lying beyond the table.
INSTANTIATE_TEST_SUITE_P(Forms, RegistrationValidationTest,
                         testing::Values(InvalidForm{"NameTooLong", {std::string(65, 'a'), "a@bcd", "pw", 0}},
                                         InvalidForm{"EmptyName", {"", "a@bcd", "pw", 0}},
                                         InvalidForm{"NameWithAccent", {"Jos\xE9", "a@bcd", "pw", 0}},
                                         InvalidForm{"NameWithPlus", {"a+b", "a@bcd", "pw", 0}},
                                         InvalidForm{"NameWithSlash", {"a/b", "a@bcd", "pw", 0}},
                                         InvalidForm{"NameWithQuote", {"a\"b", "a@bcd", "pw", 0}},
                                         InvalidForm{"EMailTooShort", {"Name", "a@bc", "pw", 0}},
                                         InvalidForm{"EMailStartsWithAt", {"Name", "@bcdef", "pw", 0}},
                                         InvalidForm{"EMailTwoAfterAt", {"Name", "abc@de", "pw", 0}},
                                         InvalidForm{"EmptyPassword", {"Name", "a@bcd", "", 0}},
                                         InvalidForm{"NoCountry", {"Name", "a@bcd", "pw", -1}},
                                         InvalidForm{"CountryPastTheTable", {"Name", "a@bcd", "pw", 246}}),
                         [](const testing::TestParamInfo<InvalidForm>& i) {
                           return std::string(i.param.Name);
                         });

// The first @ needs at least one character before it and three after it, and the whole address may
// have at most 64. In a@b@cd the first @ is followed by four characters, so it passes, though the
// last @ has only two. 60 + 4 = 64 characters pass, 61 + 4 = 65 fail.
TEST(IsValidEmail, PositionRuleOfTheFirstAtSign) {
  EXPECT_TRUE(IsValidEmail("a@bcd"));
  EXPECT_FALSE(IsValidEmail("a@bc"));
  EXPECT_FALSE(IsValidEmail("@bcde"));
  EXPECT_FALSE(IsValidEmail("abc@de"));
  EXPECT_TRUE(IsValidEmail("a@b@cd"));
  EXPECT_FALSE(IsValidEmail("abcde"));
  EXPECT_TRUE(IsValidEmail(std::string(60, 'a') + "@bcd"));
  EXPECT_FALSE(IsValidEmail(std::string(61, 'a') + "@bcd"));
}

// The block belongs to the box, not to the session: the poll that finds the box gone clears the
// flag and enables the panel and Connect again.
TEST_F(ServerConversationTest, ABlacklistedBoxBlocksThePanelUntilItLeaves) {
  ConnectBox(666);
  EXPECT_EQ(window_.Connection(), "Device blocked");
  EXPECT_EQ(window_.ConnectionColour(), kBlockedColor);
  EXPECT_FALSE(window_.Enabled(Control::MainPanel, true));
  EXPECT_FALSE(window_.Enabled(Control::Connect, true));
  EXPECT_TRUE(Logged(19));
  EXPECT_EQ(NivexClient::DeviceBlacklisted, 1);
  box_->Vanish();
  Poll();
  EXPECT_TRUE(window_.Enabled(Control::MainPanel));
  EXPECT_TRUE(window_.Enabled(Control::Connect));
  EXPECT_EQ(NivexClient::DeviceBlacklisted, 0);
}

TEST_F(ServerConversationTest, OutOfDateNoAuthReachesTheServer) {
  state_.UpdaterOutOfDate = 1;
  // Set to 1 beforehand, so that the 0 expected below proves that the refusal clears an old
  // authorisation and is not just the starting value.
  NivexClient::DeviceAuthorised = 1;
  ConnectBox(4711);
  EXPECT_TRUE(Logged(35));
  EXPECT_FALSE(window_.Enabled(Control::Update, true));
  EXPECT_EQ(NivexClient::DeviceAuthorised, 0);
  EXPECT_EQ(ServerSaw("AUTH"), 0);
}

// No box is plugged in here. The attempt is still counted in Authentications, but it ends before
// an AUTH command goes out.
TEST_F(ServerConversationTest, WithoutABoxIdentityNoAuthIsSent) {
  browser_->UpdateModeChanged(1);
  EXPECT_EQ(device_->Authentications, 1);
  EXPECT_EQ(ServerSaw("AUTH"), 0);
  EXPECT_FALSE(window_.Enabled(Control::Update, true));
}

TEST_F(ServerConversationTest, ASwappedInBoxDoesNotInheritTheServerRoad) {
  ConnectBox(4711);
  // Makes sure there was an authorisation to lose; otherwise the zeros that follow would prove
  // nothing.
  ASSERT_EQ(NivexClient::DeviceAuthorised, 1);
  box_->Vanish();
  Poll();
  EXPECT_EQ(NivexClient::DeviceAuthorised, 0);
  EXPECT_FALSE(window_.Enabled(Control::Update, true));
  // The unknown box comes in its place: the registration form, not the server's files.
  ConnectBox(4712);
  EXPECT_EQ(NivexClient::DeviceAuthorised, 0);
  EXPECT_FALSE(window_.Enabled(Control::Update, true));
  EXPECT_TRUE(window_.OverlayShown(Overlay::Reg));
}

struct AuthFault {
  const char* Name;
  ServerFault Fault;
  std::string Expected;  // a line the log must hold
};

class AuthFaultTest : public ServerConversationTest, public testing::WithParamInterface<AuthFault> {};

TEST_P(AuthFaultTest, IsLoggedAndTheWindowStaysUsable) {
  // Set before ConnectBox, because the poll inside it already sends the AUTH command.
  server_->SetFault(GetParam().Fault, "AUTH");
  ConnectBox(4711);
  EXPECT_TRUE(window_.HistoryHasInOrder({Message(37), GetParam().Expected}));
  EXPECT_EQ(NivexClient::DeviceAuthorised, 0);
  EXPECT_FALSE(window_.Enabled(Control::Update));
  EXPECT_TRUE(window_.Enabled(Control::MainPanel, true));
  // The server mends; the user switches the selector away and back, and the box is authenticated.
  server_->SetFault(ServerFault::None);
  // Selecting the server mode again authenticates the box that is still plugged in, so recovery
  // needs neither a new connection nor a restart.
  browser_->UpdateModeChanged(1);
  EXPECT_EQ(NivexClient::DeviceAuthorised, 1);
  EXPECT_TRUE(window_.Enabled(Control::Update));
}

// An error answer and a missing answer share their text and differ in the code, 48 against 42. An
// answer with a foreign request id has its own line and authorises nothing.
INSTANTIATE_TEST_SUITE_P(
    Faults, AuthFaultTest,
    testing::Values(AuthFault{"ErrorAnswer", ServerFault::ErrorAnswer, "Error connecting to server [48]"},
                    AuthFault{"WrongId", ServerFault::WrongRequestId, "Error: data-i sync"},
                    AuthFault{"Stall", ServerFault::Stall, "Error connecting to server [42]"}),
    [](const testing::TestParamInfo<AuthFault>& i) { return std::string(i.param.Name); });

TEST_F(ServerConversationTest, NoServerCommandFromTheUiThreadWhileABoxOperationRuns) {
  ConnectBox(4712);
  ASSERT_TRUE(window_.OverlayShown(Overlay::Reg));
  // Hold a read on the worker at its first event and try to register meanwhile.
  std::promise<void> entered, release;
  std::atomic<bool> once{false};
  beforeEvent_ = [&](int, int, int) {
    // exchange returns the old value, so only the first event passes. A second pass would throw,
    // since a promise can be set, and its future fetched, only once.
    if (!once.exchange(true)) {
      entered.set_value();
      release.get_future().wait();
    }
  };
  ASSERT_EQ(device_->ReadClick(), 0);
  entered.get_future().wait();
  // This call has to return at once with a log line. If it waited for the worker, release would
  // never be set and the test would hang.
  conversation_->SendRegistration({"New Owner", "new.owner@example.com", "secret-1", 3});
  release.set_value();
  WaitIdle();
  // The hook refers to local variables of this test, so it is removed before they go, and only
  // after WaitIdle, when the worker no longer calls it.
  beforeEvent_ = nullptr;
  EXPECT_EQ(ServerSaw("REGISTER"), 0);
  EXPECT_TRUE(window_.HistoryHasInOrder(
      {"A box operation or server command is running: try again when it has ended"}));
}

}  // namespace
}  // namespace workflow::test
