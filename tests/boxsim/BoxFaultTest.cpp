// Fault controls and bad input of the simulated box.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include "boxsim/SimulatedBox.h"
#include "tests/boxsim/BoxTestSupport.h"

namespace boxsim::test {
namespace {

using platform::hid::kOk;
using platform::hid::kPending;
using platform::hid::OpenMode;

class BoxFaultTest : public ::testing::Test {
 protected:
  BoxFaultTest() : link_(box_) {}
  // Sends GetData for `count` consecutive 16-byte pieces of the version block.
  void RequestPieces(int count) {
    for (int i = 0; i < count; ++i) ASSERT_EQ(kOk, link_.Send(Command(0x05, Piece(i), 16)));
  }
  uint32_t Piece(int i) const { return box_.VersionBlock(0) + 16 * i; }
  std::vector<uint32_t> ReadAddresses(int count) {
    std::vector<uint32_t> got;
    Report r;
    for (int i = 0; i < count && link_.Receive(r, 1000) == kOk; ++i) got.push_back(AddressOf(r));
    return got;
  }
  SimulatedBox box_;
  Link link_;
};

TEST_F(BoxFaultTest, StoppedBoxRecordsButNeitherAnswersNorActs) {
  box_.SetAnswering(false);
  ASSERT_EQ(kOk, link_.Send(Command(0x01)));
  ASSERT_EQ(kOk, link_.Send(Command(0x09)));
  box_.FillMemory(0, box_.SettingsBlock(0), 4, 0);
  ASSERT_EQ(kOk, link_.Send(Command(0x09)));
  Report r;
  EXPECT_EQ(kPending, link_.Receive(r, 0));
  EXPECT_EQ(kPending, link_.Receive(r, 20));
  EXPECT_EQ(3u, box_.ReceivedCount());
  EXPECT_EQ(std::vector<uint8_t>(4, 0), box_.ReadMemory(0, box_.SettingsBlock(0), 4));
  box_.SetAnswering(true);
  ASSERT_EQ(kOk, link_.Send(Command(0x01)));
  EXPECT_EQ(kOk, link_.Receive(r, 0));
}

TEST_F(BoxFaultTest, SlowBoxMakesEachReplyWait) {
  // Each reply waits its own delay after the one before it, so reply i is never ready before
  // (i + 1) delays have passed since the requests. Only lower bounds are checked: a loaded machine
  // may deliver later, never earlier.
  constexpr auto kDelay = std::chrono::milliseconds(60);
  box_.SetReplyDelay(kDelay);
  const auto start = std::chrono::steady_clock::now();
  RequestPieces(2);
  Report r;
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(kOk, link_.Receive(r, 5000));
    EXPECT_GE(std::chrono::steady_clock::now() - start, kDelay * (i + 1)) << "reply " << i;
    EXPECT_EQ(Piece(i), AddressOf(r));
  }
}

TEST_F(BoxFaultTest, ReorderedRepliesStillCarryTheirAddresses) {
  const struct {
    ReplyOrder Order;
    std::vector<int> Expected;
  } cases[] = {
      {ReplyOrder::InOrder, {0, 1, 2, 3}},
      {ReplyOrder::Reverse, {3, 2, 1, 0}},
      {ReplyOrder::Swapped, {1, 0, 3, 2}},
  };
  for (const auto& c : cases) {
    box_.SetReplyOrder(c.Order);
    RequestPieces(4);
    std::vector<uint32_t> expected;
    for (int i : c.Expected) expected.push_back(Piece(i));
    EXPECT_EQ(expected, ReadAddresses(4)) << static_cast<int>(c.Order);
  }
}

TEST_F(BoxFaultTest, FullSpeedTimingSendsAtMostOneReportPerFrameAndDirection) {
  box_.SetFullSpeedTiming(true);
  RequestPieces(4);
  const auto received = box_.Received();
  for (size_t i = 1; i < received.size(); ++i)
    EXPECT_GE(received[i].Time - received[i - 1].Time, std::chrono::milliseconds(1)) << "OUT frame " << i;
  // Every request is still answered, in order.
  EXPECT_EQ((std::vector<uint32_t>{Piece(0), Piece(1), Piece(2), Piece(3)}), ReadAddresses(4));
}

TEST_F(BoxFaultTest, VanishedBoxFailsOpensAndTransfersWithEnodev) {
  RequestPieces(1);
  box_.Vanish();
  EXPECT_FALSE(box_.IsOnBus());
  Report r;
  EXPECT_EQ(ENODEV, link_.Receive(r, 0)) << "queued replies are gone with the box";
  EXPECT_EQ(ENODEV, link_.Receive(r, -1)) << "a blocking read does not hang";
  EXPECT_EQ(ENODEV, link_.Send(Command(0x01)));
  uint32_t error = 0;
  EXPECT_EQ(nullptr, box_.Open(box_.Path(), OpenMode::Read, &error));
  EXPECT_EQ(uint32_t{ENODEV}, error);
  box_.SetPresent(true);
  EXPECT_EQ(ENODEV, link_.Send(Command(0x01))) << "old handles stay dead after a new plug-in";
  Link fresh(box_);
  EXPECT_EQ(kOk, fresh.Send(Command(0x01)));
  EXPECT_EQ(kOk, fresh.Receive(r, 0));
}

TEST_F(BoxFaultTest, ScheduledVanishStrikesRightAfterTheNthReport) {
  box_.ScheduleFault(BoxFault::Vanish, 3);
  RequestPieces(2);
  EXPECT_EQ((std::vector<uint32_t>{Piece(0), Piece(1)}), ReadAddresses(2));
  EXPECT_TRUE(box_.IsOnBus());
  ASSERT_EQ(kOk, link_.Send(Command(0x05, Piece(2), 16))) << "the third report still reaches the box";
  EXPECT_FALSE(box_.IsOnBus());
  Report r;
  EXPECT_EQ(ENODEV, link_.Receive(r, 0)) << "its reply left with the box";
  EXPECT_EQ(ENODEV, link_.Send(Command(0x01)));
  EXPECT_EQ(3u, box_.ReceivedCount());
}

TEST_F(BoxFaultTest, ScheduledSilenceStrikesRightAfterTheNthReport) {
  box_.ScheduleFault(BoxFault::FallSilent, 2);
  RequestPieces(2);  // the second is still answered
  box_.FillMemory(0, box_.SettingsBlock(0), 4, 0);
  ASSERT_EQ(kOk, link_.Send(Command(0x09)));  // recorded, not carried out
  RequestPieces(1);
  EXPECT_EQ((std::vector<uint32_t>{Piece(0), Piece(1)}), ReadAddresses(2));
  Report r;
  EXPECT_EQ(kPending, link_.Receive(r, 0));
  EXPECT_EQ(std::vector<uint8_t>(4, 0), box_.ReadMemory(0, box_.SettingsBlock(0), 4));
  EXPECT_EQ(4u, box_.ReceivedCount());
  EXPECT_TRUE(box_.IsOnBus());
}

TEST_F(BoxFaultTest, FaultScheduledForNoReportStrikesAtOnceAndALaterCallReplacesTheCount) {
  box_.ScheduleFault(BoxFault::Vanish, 5);
  box_.ScheduleFault(BoxFault::Vanish, 1);
  ASSERT_EQ(kOk, link_.Send(Command(0x01)));
  EXPECT_FALSE(box_.IsOnBus());
  box_.SetPresent(true);
  Link fresh(box_);
  box_.ScheduleFault(BoxFault::FallSilent, 0);
  ASSERT_EQ(kOk, fresh.Send(Command(0x01)));
  Report r;
  EXPECT_EQ(kPending, fresh.Receive(r, 0));
}

// A fault armed again while it is in force (the test arms it at the start of every part, say) is
// over once the box is brought back: the box then answers as long as it is asked.
struct ComeBackCase {
  const char* Name;
  BoxFault Fault;
  void (*BringBack)(SimulatedBox& box);
};

class BoxComesBackTest : public BoxFaultTest, public ::testing::WithParamInterface<ComeBackCase> {};

TEST_P(BoxComesBackTest, AFaultArmedAgainWhileInForceIsDroppedWhenTheBoxIsBack) {
  const ComeBackCase& c = GetParam();
  box_.ScheduleFault(c.Fault, 0);
  box_.ScheduleFault(c.Fault, 3);
  // Taken without a word by a silent box, refused by an absent one.
  link_.Send(Command(0x01));
  Report r;
  ASSERT_NE(kOk, link_.Receive(r, 0));
  c.BringBack(box_);
  Link fresh(box_);
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(kOk, fresh.Send(Command(0x01))) << i;
    ASSERT_EQ(kOk, fresh.Receive(r, 0)) << i;
  }
  EXPECT_TRUE(box_.IsOnBus());
}

INSTANTIATE_TEST_SUITE_P(Faults, BoxComesBackTest,
                         ::testing::Values(ComeBackCase{"Silent", BoxFault::FallSilent,
                                                        [](SimulatedBox& box) { box.SetAnswering(true); }},
                                           ComeBackCase{"Vanished", BoxFault::Vanish,
                                                        [](SimulatedBox& box) { box.SetPresent(true); }}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BoxFaultTest, MostGetDataOutstandingCountsRequestsUntilAReaderTakesTheirReply) {
  RequestPieces(3);
  EXPECT_EQ(3, box_.MostGetDataOutstanding());
  Link second(box_);  // opened now: it gets only the replies that follow
  EXPECT_EQ(3u, ReadAddresses(3).size());
  RequestPieces(2);
  EXPECT_EQ(3, box_.MostGetDataOutstanding());
  RequestPieces(2);
  EXPECT_EQ(4, box_.MostGetDataOutstanding());
  EXPECT_EQ(4u, ReadAddresses(4).size());
  // The second handle's copies of the same replies answer nothing more.
  Report r;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(kOk, second.Receive(r, 0));
  RequestPieces(1);
  ASSERT_EQ(kOk, link_.Send(Command(0x01)));  // a query is no GetData request
  box_.ClearReceived();
  EXPECT_EQ(1, box_.MostGetDataOutstanding()) << "restarts from the one outstanding now";

  // Unanswered requests stay outstanding until the box leaves the bus.
  box_.SetAnswering(false);
  RequestPieces(12);
  EXPECT_EQ(13, box_.MostGetDataOutstanding());
  box_.Vanish();
  box_.ClearReceived();
  EXPECT_EQ(0, box_.MostGetDataOutstanding());
}

TEST_F(BoxFaultTest, BadReportsAreRefusedOrIgnoredWithoutReply) {
  uint8_t big[66] = {};
  big[1] = 0x01;
  EXPECT_EQ(EINVAL, link_.Out->Write(big, 64)) << "short report";
  EXPECT_EQ(EINVAL, link_.Out->Write(big, 66)) << "over-long report";
  EXPECT_EQ(EINVAL, link_.Out->Write(nullptr, 65));
  Report withReportId = Command(0x01);
  withReportId[0] = 1;
  EXPECT_EQ(EINVAL, link_.Send(withReportId));
  EXPECT_EQ(EINVAL, link_.In->Read(big, 64, 0)) << "read buffer too small";
  EXPECT_EQ(EBADF, link_.In->Write(big, 65));
  EXPECT_EQ(EBADF, link_.Out->Read(big, 65, 0));
  EXPECT_EQ(0u, box_.ReceivedCount()) << "refused reports never reach the box";

  // Accepted but ignored: counts beyond the packet size, unknown codes, addresses beyond every
  // region, 0x50 of target 1.
  const uint32_t top = 0xFFFFFFF0;
  Report program = Command(0x03, top, 48);
  program[7] = 0xAA;
  for (const Report& r : {Command(0x05, box_.VersionBlock(0), 49), Command(0x03, box_.VersionBlock(0), 200),
                          Command(0x10, box_.SettingsBlock(0), 255), Command(0x7F), Command(0x70), program}) {
    EXPECT_EQ(kOk, link_.Send(r));
  }
  Report reply;
  EXPECT_EQ(kPending, link_.Receive(reply, 0));
  EXPECT_EQ(std::vector<uint8_t>(16, 0xFF), box_.ReadMemory(0, top, 16));
  EXPECT_EQ(6u, box_.ReceivedCount());

  // A read beyond every region answers with erased bytes.
  ASSERT_EQ(kOk, link_.Send(Command(0x05, top, 16)));
  ASSERT_EQ(kOk, link_.Receive(reply, 0));
  EXPECT_EQ(std::vector<uint8_t>(16, 0xFF), DecryptReply(reply, true, DefaultBoxConfig().KeyA));
}

}  // namespace
}  // namespace boxsim::test
