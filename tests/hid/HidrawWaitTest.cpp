#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid/LinuxHidrawDevice.h"

namespace platform::hid {
namespace {

// True once thread tid of this process sleeps in poll (the kernel's record of the system call a
// blocked thread is in), so that the peer acts while Read waits and not before it starts. Gives up
// after 20 s.
bool WaitUntilBlockedInPoll(pid_t tid) {
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  for (int i = 0; i < 20000; ++i) {
    std::ifstream in(path);
    long number = -1;
    if (in >> number) {
#ifdef SYS_poll
      if (number == SYS_poll) return true;
#endif
      if (number == SYS_ppoll) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

struct WaitCase {
  const char* Name;
  int TimeoutMs;
};

// A report that arrives while Read waits is taken at once, whether Read blocks or waits with a
// time limit; a peer that goes away during a blocking wait ends it with an error.
class HidrawWaitTest : public testing::TestWithParam<WaitCase> {};

TEST_P(HidrawWaitTest, ReportArrivingDuringTheWaitIsRead) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
  LinuxHidrawDevice device(fds[0]);
  bool waited = false;
  std::thread box([&, peer = fds[1], reader = ::gettid()] {
    waited = WaitUntilBlockedInPoll(reader);
    std::vector<uint8_t> data(kReportSize - 1, 0x5A);
    (void)::send(peer, data.data(), data.size(), 0);
  });
  std::array<uint8_t, kReportSize> out{};
  const int result = device.Read(out.data(), out.size(), GetParam().TimeoutMs);
  box.join();
  ::close(fds[1]);
  ASSERT_TRUE(waited) << "the report was sent before Read waited for it";
  ASSERT_EQ(result, kOk);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[64], 0x5A);
}

INSTANTIATE_TEST_SUITE_P(BlockingAndTimed, HidrawWaitTest,
                         testing::Values(WaitCase{"Blocking", -1}, WaitCase{"Timed", 10000}),
                         [](const testing::TestParamInfo<WaitCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST(HidrawGoneTest, PeerClosingEndsABlockingWait) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
  LinuxHidrawDevice device(fds[0]);
  bool waited = false;
  std::thread box([&, peer = fds[1], reader = ::gettid()] {
    waited = WaitUntilBlockedInPoll(reader);
    ::close(peer);
  });
  std::array<uint8_t, kReportSize> out{};
  const int result = device.Read(out.data(), out.size(), -1);
  box.join();
  ASSERT_TRUE(waited) << "the peer closed before Read waited";
  EXPECT_EQ(result, ENODEV);
}

}  // namespace
}  // namespace platform::hid
