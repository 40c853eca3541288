// The simulated box used from several threads at once: a worker that writes and reads while
// another thread checks its presence, and a box that vanishes under a blocked read.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "boxsim/SimulatedBox.h"
#include "tests/boxsim/BoxTestSupport.h"

namespace boxsim::test {
namespace {

using platform::hid::kOk;
using platform::hid::OpenMode;

// Waits until `count` reads are blocked in the box, so that what the test does next happens while
// they wait, not before they start.
bool WaitForBlockedReads(const SimulatedBox& box, int count) {
  for (int i = 0; i < 20000 && box.BlockedReads() < count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return box.BlockedReads() >= count;
}

TEST(BoxThreadsTest, VanishingUnderABlockedReadEndsItWithEnodev) {
  SimulatedBox box;
  Link link(box);
  std::atomic<int> result{-100};
  std::thread reader([&] {
    Report r;
    result = link.Receive(r, -1);
  });
  const bool blocked = WaitForBlockedReads(box, 1);
  box.Vanish();
  reader.join();
  ASSERT_TRUE(blocked) << "the read never waited";
  EXPECT_EQ(ENODEV, result.load());
  EXPECT_EQ(0, box.BlockedReads());
}

TEST(BoxThreadsTest, WorkerTransfersWhileAnotherThreadProbesPresence) {
  SimulatedBox box;
  box.SetReplyOrder(ReplyOrder::Swapped);
  constexpr int kRequests = 300;
  std::atomic<bool> done{false};
  std::atomic<int> answered{0};
  std::thread worker([&] {
    Link link(box);
    Report r;
    // Up to two requests in flight; a failed write ends the loop, and the count below fails.
    for (int i = 0; i < kRequests; ++i) {
      if (link.Send(Command(0x05, box.VersionBlock(0) + 48 * i, 48)) != kOk) break;
      if (i % 2 == 1) {
        for (int k = 0; k < 2; ++k)
          if (link.Receive(r, 1000) == kOk) ++answered;
      }
    }
    done = true;
  });
  int probes = 0;
  do {
    uint32_t error = 0;
    auto probe = box.Open(box.Path(), OpenMode::Read, &error);
    EXPECT_EQ(0u, error);
    EXPECT_FALSE(box.Enumerate().empty());
    box.WriteMemory(0, box.SettingsBlock(0), {1, 2, 3});
    ++probes;
  } while (!done);
  worker.join();
  EXPECT_EQ(kRequests, answered.load());
  EXPECT_EQ(size_t{kRequests}, box.ReceivedCount());
  EXPECT_GT(probes, 0);
}

}  // namespace
}  // namespace boxsim::test
