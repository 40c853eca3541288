#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/hid/LinuxHidrawDevice.h"

namespace platform::hid {
namespace {

// A report that arrives while Read waits is taken at once, whether Read blocks or waits with a
// time limit; a peer that goes away during a blocking wait ends it with an error.
class HidrawWaitTest : public testing::TestWithParam<int> {};

TEST_P(HidrawWaitTest, ReportArrivingDuringTheWaitIsRead) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
  LinuxHidrawDevice device(fds[0]);
  std::thread box([peer = fds[1]] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<uint8_t> data(kReportSize - 1, 0x5A);
    (void)::send(peer, data.data(), data.size(), 0);
  });
  std::array<uint8_t, kReportSize> out{};
  const int result = device.Read(out.data(), out.size(), GetParam());
  box.join();
  ::close(fds[1]);
  ASSERT_EQ(result, kOk);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[64], 0x5A);
}

INSTANTIATE_TEST_SUITE_P(BlockingAndTimed, HidrawWaitTest, testing::Values(-1, 10000));

TEST(HidrawGoneTest, PeerClosingEndsABlockingWait) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
  LinuxHidrawDevice device(fds[0]);
  std::thread box([peer = fds[1]] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::close(peer);
  });
  std::array<uint8_t, kReportSize> out{};
  const int result = device.Read(out.data(), out.size(), -1);
  box.join();
  EXPECT_EQ(result, ENODEV);
}

}  // namespace
}  // namespace platform::hid
