/*
 * Exercises hidraw reads and writes over a socket pair, then the backend's opening of paths
 * against plain files, folders and a FIFO in a scratch folder. In the socket tests the peer
 * descriptor sends what a box would send and receives what the device wrote. Results are error
 * numbers or the codes kOk and kPending, so refusals are compared by exact value. A report is
 * kReportSize bytes with the report id in front, while the peer sends one byte less, without the
 * id.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/hid/LinuxHidrawBackend.h"
#include "platform/hid/LinuxHidrawDevice.h"
#include "tests/hid/ScratchDir.h"

namespace platform::hid {
namespace {

using Report = std::array<uint8_t, kReportSize>;

// Byte i is seed + 7 * i modulo 256, so seed 1 gives 1, 8, 15 and so on. Neighbouring bytes
// differ, which makes a shifted copy show up, and the first byte is the seed, by which a test
// tells one report from another.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// The zero timeout makes this a look at the present state, not a wait. A hang-up would count as
// readable too, so the other end must still be open.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

// The device end of a SOCK_SEQPACKET pair stands in for a hidraw node: like hidraw, it hands over
// one whole message per read. The peer end plays the box.
class HidrawDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    ::signal(SIGPIPE, SIG_IGN);  // a write to a gone peer then fails with EPIPE instead
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
    // The fixture hands fds[0] to the device and afterwards closes only the peer end itself.
    device_ = std::make_unique<LinuxHidrawDevice>(fds[0]);
    peer_ = fds[1];
  }
  void TearDown() override { ClosePeer(); }
  void ClosePeer() {
    if (peer_ >= 0) ::close(peer_);
    // The reset to -1 lets a test close the peer early: TearDown then does nothing, where a second
    // close could hit a reused descriptor number.
    peer_ = -1;
  }
  void BoxSends(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(::send(peer_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  }

  std::unique_ptr<LinuxHidrawDevice> device_;
  int peer_ = -1;
};

TEST_F(HidrawDeviceTest, WritesOnlyWholeReports) {
  const std::vector<uint8_t> report = Pattern(kReportSize, 0);
  ASSERT_EQ(device_->Write(report.data(), report.size()), kOk);
  // The buffer is larger than a report, so a message that is too long would show in the received
  // count.
  std::array<uint8_t, 200> got{};
  ASSERT_EQ(::recv(peer_, got.data(), got.size(), 0), static_cast<ssize_t>(kReportSize));
  EXPECT_TRUE(std::equal(report.begin(), report.end(), got.begin()));

  // Seed 0 keeps the first byte a valid report id, so the two size refusals below can only come
  // from the length.
  const std::vector<uint8_t> longer = Pattern(kReportSize + 1, 0);
  EXPECT_EQ(device_->Write(longer.data(), kReportSize - 1), EINVAL);
  EXPECT_EQ(device_->Write(longer.data(), kReportSize + 1), EINVAL);
  EXPECT_EQ(device_->Write(nullptr, kReportSize), EINVAL);
  std::vector<uint8_t> numbered(kReportSize, 0);
  numbered[0] = 1;  // the box has no numbered reports
  EXPECT_EQ(device_->Write(numbered.data(), numbered.size()), EINVAL);
  // A refused write must not send even a part of its bytes to the peer.
  EXPECT_FALSE(Readable(peer_));
}

TEST_F(HidrawDeviceTest, ReadPutsTheReportAfterReportIdZero) {
  const std::vector<uint8_t> data = Pattern(kReportSize - 1, 1);
  BoxSends(data);
  Report out;
  // The filler proves that Read itself writes the zero id into out[0].
  out.fill(0xEE);
  // The size is checked before the report is taken, so the same report is still there for the next
  // Read.
  EXPECT_EQ(device_->Read(out.data(), kReportSize - 1, -1), EINVAL);  // too small: nothing taken
  ASSERT_EQ(device_->Read(out.data(), out.size(), -1), kOk);
  EXPECT_EQ(out[0], 0);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin() + 1));
}

TEST_F(HidrawDeviceTest, PollAndTimeoutGivePendingUntilAReportArrives) {
  Report out{};
  EXPECT_EQ(device_->Read(out.data(), out.size(), 0), kPending);
  // A time limit that runs out gives the same kPending as a plain poll with timeout 0.
  EXPECT_EQ(device_->Read(out.data(), out.size(), 15), kPending);
  BoxSends(Pattern(kReportSize - 1, 2));
  EXPECT_EQ(device_->Read(out.data(), out.size(), 0), kOk);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(device_->Read(out.data(), out.size(), 0), kPending);
}

// The sizes lie around the one right length of 64, kReportSize - 1. The 65-byte message would fill
// the buffer exactly, but leaves no room for the id in front, so it is refused as well.
TEST_F(HidrawDeviceTest, ReportsOfTheWrongSizeAreRefusedAndDropped) {
  for (size_t size : {1u, 10u, 63u, 65u, 66u, 500u}) {
    SCOPED_TRACE(size);
    BoxSends(Pattern(size, 3));
    BoxSends(Pattern(kReportSize - 1, 4));
    Report out;
    out.fill(0xEE);
    EXPECT_EQ(device_->Read(out.data(), out.size(), 0), EMSGSIZE);
    // A refusal also clears the buffer: none of the 0xEE filler and none of the bad report
    // remains.
    EXPECT_EQ(out, Report{});
    // The next report is whole again: the bad one was taken in full.
    ASSERT_EQ(device_->Read(out.data(), out.size(), 0), kOk);
    EXPECT_EQ(out[1], 4);
  }
}

TEST_F(HidrawDeviceTest, GoneDeviceGivesErrorsNotAHang) {
  ClosePeer();
  Report out{};
  // With timeout -1 Read has no time limit, so only noticing the closed peer can end this call.
  EXPECT_EQ(device_->Read(out.data(), out.size(), -1), ENODEV);
  EXPECT_EQ(device_->Read(out.data(), out.size(), 0), ENODEV);
  EXPECT_EQ(device_->Write(out.data(), out.size()), EPIPE);
}

class HidrawOpenTest : public testing::Test {
 protected:
  // A failed mkfifo is recorded but the path is still returned, so the test goes on to its own
  // checks.
  std::string MakeFifo() {
    const std::string path = (scratch_.Path() / "hidraw-standin").string();
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  test::ScratchDir scratch_;
};

TEST_F(HidrawOpenTest, RefusesWhatIsNotAHidDevice) {
  ASSERT_FALSE(scratch_.Path().empty());
  const std::string file = (scratch_.Path() / "hidraw0").string();
  std::ofstream(file) << "not a device";
  LinuxHidrawBackend backend("/sys", scratch_.Path().string(), true);
  for (OpenMode mode : {OpenMode::Read, OpenMode::Write}) {
    uint32_t error = 0;
    EXPECT_EQ(backend.Open(file, mode, &error), nullptr);
    EXPECT_EQ(error, LinuxHidrawBackend::kNotHidDevice);
    EXPECT_EQ(backend.Open(scratch_.Path().string(), mode, &error), nullptr);  // a folder
    // For a folder only some nonzero code is required, not a particular one.
    EXPECT_NE(error, 0u);
    EXPECT_EQ(backend.Open((scratch_.Path() / "missing").string(), mode, &error), nullptr);
    EXPECT_EQ(error, static_cast<uint32_t>(ENOENT));
    // The error pointer is optional; a refusal without it still returns null.
    EXPECT_EQ(backend.Open(file, mode, nullptr), nullptr);
  }
}

TEST_F(HidrawOpenTest, PipeIsRefusedUnlessStandInsAreAccepted) {
  const std::string fifo = MakeFifo();
  // On Linux, opening a FIFO with O_RDWR does not block, and it gives later openings of either end
  // the partner they need.
  const int peer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // keeps both ends of the pipe open
  ASSERT_GE(peer, 0);

  LinuxHidrawBackend strict("/sys", "/dev");
  uint32_t error = 0;
  EXPECT_EQ(strict.Open(fifo, OpenMode::Read, &error), nullptr);
  EXPECT_EQ(error, LinuxHidrawBackend::kNotHidDevice);
  EXPECT_EQ(strict.Open(fifo, OpenMode::Write, &error), nullptr);
  EXPECT_EQ(error, LinuxHidrawBackend::kNotHidDevice);

  LinuxHidrawBackend lenient("/sys", "/dev", true);
  // Starting from 99 shows that a successful Open sets the error to 0 and does not just leave it
  // alone.
  error = 99;
  std::unique_ptr<HidDevice> reader = lenient.Open(fifo, OpenMode::Read, &error);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(error, 0u);
  Report out{};
  EXPECT_EQ(reader->Read(out.data(), out.size(), 0), kPending);
  const std::vector<uint8_t> data = Pattern(kReportSize - 1, 5);
  ASSERT_EQ(::write(peer, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  ASSERT_EQ(reader->Read(out.data(), out.size(), 1000), kOk);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin() + 1));

  std::unique_ptr<HidDevice> writer = lenient.Open(fifo, OpenMode::Write, nullptr);
  ASSERT_NE(writer, nullptr);
  std::vector<uint8_t> report = Pattern(kReportSize, 6);
  // Seed 6 would put 6 in the id byte, and Write refuses a nonzero id.
  report[0] = 0;  // report id
  ASSERT_EQ(writer->Write(report.data(), report.size()), kOk);
  std::array<uint8_t, kReportSize> got{};
  // The peer can also read back what it wrote itself. The reader has emptied the pipe by now, so
  // these bytes are the writer's report.
  ASSERT_EQ(::read(peer, got.data(), got.size()), static_cast<ssize_t>(kReportSize));
  EXPECT_TRUE(std::equal(report.begin(), report.end(), got.begin()));
  ::close(peer);
}

}  // namespace
}  // namespace platform::hid
