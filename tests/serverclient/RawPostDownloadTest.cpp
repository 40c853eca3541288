/*
 * Checks RawPostDownload against a loopback server that sends hand-written answers, byte for byte.
 * An accepted answer is an HTTP head, a status line starting with 1, a line with the size and
 * "||", then exactly that many bytes. The tests compare the result code, the bytes at the target
 * and the folder's entries, so a leftover partial file shows up as well. Time-outs, answer bounds
 * and the stop flag are shared by the whole process, so the fixture sets them before each test and
 * puts them back afterwards.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "serverclient/ClientState.h"
#include "serverclient/CommandStop.h"
#include "serverclient/RawPostDownload.h"
#include "serverclient/ServerClientTiming.h"

namespace NivexClient {
namespace {

using testing_support::LoopbackServer;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

// Blocks until the client closes or the connection fails. The server therefore never closes first,
// and the client has to end the transfer by its own time-out or verdict.
void WaitForClientClose(int fd) {
  char c[4096];
  while (::recv(fd, c, sizeof c, 0) > 0) {
  }
}

// Byte i is (i * 7 + 3) mod 256, so the data starts 3, 10, 17. As 7 is odd, the pattern repeats
// only after 256 bytes, and a lost or shifted byte changes the comparison.
std::string Payload(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return s;
}

// Carries no Content-Length: the size line after the head is what announces the length.
const std::string OkHeader =
    "HTTP/1.1 200 OK\r\nServer: test\r\nContent-Type: application/octet-stream\r\n\r\n";

class RawPostDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resets the endpoint among other state, so the settings below have to follow it.
    InitClientModule();
    ServerEndpoint.HostHeader = "updates.example";
    Timing().RawConnectMs = 2000;
    Timing().RawHeaderMs = 1000;
    Timing().RawBodyMs = 1000;
  }
  void TearDown() override {
    Timing() = ServerClientTiming{};
    // StoppedMidBody leaves the stop set; without this line it would reach into the tests that
    // follow.
    StopCommands(false);
  }

  // Runs a download against a server that reads the request, then sends response (and, when stall is
  // set, keeps the connection open until the client closes it).
  int Run(const std::string& response, bool stall = false, const std::string& request = "<req/>") {
    // The handler runs on the server thread, so received_ is handed over under the mutex.
    LoopbackServer server([&](int fd) {
      std::string got = LoopbackServer::ReadHttpRequest(fd);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_ = got;
      }
      LoopbackServer::SendAll(fd, response);
      if (stall) WaitForClientClose(fd);
    });
    MemoryStream stream(request.begin(), request.end());
    const int result = RawPostDownload("127.0.0.1", server.Port(), path_, target_, &stream, &progress_);
    // Join does not wake a waiting accept, so Run suits only downloads that really connect; one
    // that fails earlier would hang here.
    server.Join();
    return result;
  }
  std::string Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

  TempDir dir_;
  // Built from dir_, which therefore has to be declared above it.
  std::string target_ = dir_.File("fw.bin");
  std::string path_ = "/support/api_support.php";
  stProgress progress_{};
  std::mutex mutex_;
  std::string received_;
};

TEST_F(RawPostDownloadTest, WritesTheRequestByteForByte) {
  // The explicit length 11 keeps the NUL after the seven characters of "<?xml?>" in the string; a
  // plain literal would end there. The request must pass through as binary data.
  const std::string request = std::string("<?xml?>\x00\x99\r\n", 11);
  Run(OkHeader + "1 ok\r\n3||\r\nabc", false, request);
  // b has 8 dashes. The form's boundary puts 8 more in front, making 16, and a delimiter line is
  // "--" plus the boundary, hence the 10 dashes before b in prefix and trailer.
  const std::string b = "--------022014161244160";
  const std::string prefix = "----------" + b + "\r\n" +
                             "Content-Disposition: form-data; name=\"data\"; filename=\"file\"\r\n" +
                             "Content-Type: multipart/form-data; boundary=--------" + b + "\r\n" +
                             "Content-Transfer-Encoding: binary\r\n\r\n";
  const std::string trailer = "\r\n----------" + b + "--\r\n";
  // The double slash is expected: the request line puts its own "/" before path_, which already
  // starts with one. Content-Length covers the part's header and the trailer as well as the
  // request.
  const std::string expected =
      "POST //support/api_support.php HTTP/1.0\r\n"
      "Connection: keep-alive\r\n"
      "Content-Type: multipart/form-data; boundary=----------------022014161244160\r\n"
      "Content-Length: " +
      std::to_string(prefix.size() + request.size() + trailer.size()) +
      "\r\n"
      "Host: updates.example\r\n"
      "Accept: text/html, */*\r\n"
      "Accept-Encoding: identity\r\n"
      "User-Agent: Mozilla/3.0 (compatible; kRX 1.0)\r\n"
      "\r\n" +
      prefix + request + trailer;
  EXPECT_EQ(expected, Received());
  EXPECT_EQ("--------022014161244160", MultipartBoundary());
}

// One scripted answer. With stall set the connection stays open after the last byte; otherwise the
// server closes it at once, and the two can give different results for the same missing bytes.
struct AnswerCase {
  const char* name;
  std::string response;
  bool stall;
  int result;
  bool fileKept;
};

// Has to stand above answerCases, as does OkHeader: objects at namespace scope are initialised in
// the order of their definitions within a file.
const std::string P1234 = Payload(1234);

// In these rows 0 is a whole file, 3 a body that stalls, 4 a status starting with 0, 7 a head,
// status or size line that is wrong or unfinished, and 8 a byte count that differs from the
// announced size, or a size of zero. OneByteShort closes after 1233 of 1234 bytes and gives 8,
// while StallInBody sends 100 and stays open, so the read times out and gives 3.
const AnswerCase answerCases[] = {
    {"Complete", OkHeader + "1 here it comes\r\n1234||\r\n" + P1234, false, 0, true},
    {"OneByteShort", OkHeader + "1 x\r\n1234||\r\n" + P1234.substr(0, 1233), false, 8, false},
    {"OneByteTooMany", OkHeader + "1 x\r\n1234||\r\n" + P1234 + "!", false, 8, false},
    {"SizeZero", OkHeader + "1 x\r\n0||\r\n", false, 8, false},
    {"Http10", "HTTP/1.0 200 OK\r\n\r\n1 x\r\n3||\r\nabc", false, 7, false},
    {"Http404", "HTTP/1.1 404 Not Found\r\n\r\n1 x\r\n3||\r\nabc", false, 7, false},
    {"Refused", OkHeader + "0 not for you\r\n3||\r\nabc", false, 4, false},
    {"RefusedWithoutCrlf", OkHeader + "0||\r\n", false, 4, false},
    {"StatusEmpty", OkHeader + "||\r\n", false, 7, false},
    {"StatusNotOne", OkHeader + "2 x\r\n3||\r\nabc", false, 7, false},
    {"StatusWithoutCrlf", OkHeader + "1 x 3||\r\nabc", false, 7, false},
    {"SizeNotDecimal", OkHeader + "1 x\r\n3a||\r\nabc", false, 7, false},
    {"SizeHex", OkHeader + "1 x\r\n$10||\r\nabc", false, 7, false},
    {"SizeTooBig", OkHeader + "1 x\r\n99999999999||\r\nabc", false, 7, false},
    {"StatusNeverEnds", OkHeader + "1 x\r\n3", false, 7, false},
    {"StatusTooLong", OkHeader + "1 " + std::string(3000, 'x') + "\r\n3||\r\nabc", false, 7, false},
    {"HeaderTooLong", "HTTP/1.1 200 OK\r\nX: " + std::string(2100, 'y') + "\r\n\r\n1 x\r\n3||\r\nabc", false,
     7, false},
    {"HeaderNeverEnds", "HTTP/1.1 200 OK\r\n", false, 7, false},
    {"NothingAtAll", "", false, 7, false},
    {"StallInHeader", "HTTP/1.1 200 OK\r\n", true, 7, false},
    {"StallInStatus", OkHeader + "1 x\r\n12", true, 7, false},
    {"StallInBody", OkHeader + "1 x\r\n1234||\r\n" + P1234.substr(0, 100), true, 3, false},
    // More than announced on a connection the server keeps open: the client stops reading at once.
    {"TooManyBytesAndNoClose", OkHeader + "1 x\r\n10||\r\n" + Payload(4 << 20), true, 8, false},
    {"BytesAfterSizeZeroAndNoClose", OkHeader + "1 x\r\n0||\r\n" + P1234, true, 8, false},
};

// Each row runs as a test of its own, with a new folder and fresh settings.
class RawAnswerTest : public RawPostDownloadTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RawAnswerTest, GivesItsResultAndKeepsOnlyAWholeFile) {
  const AnswerCase& c = GetParam();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(c.result, Run(c.response, c.stall));
  // A stalled server is given up within the (shortened) read time-out, not the production one.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  if (c.fileKept) {
    EXPECT_EQ(P1234, ReadFileBytes(target_));
    EXPECT_EQ(std::vector<std::string>{"fw.bin"}, dir_.Entries());
  } else {
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(dir_.Entries().empty()) << "left behind: " << dir_.Entries().front();
  }
  EXPECT_EQ(nullptr, progress_.Sender);
}

// The names become part of the test names, so in the table they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, RawAnswerTest, ::testing::ValuesIn(answerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RawPostDownloadTest, AFailedDownloadLeavesAnExistingTargetAsItWas) {
  { std::ofstream(target_, std::ios::binary) << "previous"; }
  EXPECT_EQ(8, Run(OkHeader + "1 x\r\n1234||\r\n" + P1234.substr(0, 10)));
  EXPECT_EQ("previous", ReadFileBytes(target_));
  // A failure must not stand in the way of the next try: the second run replaces the old file, and
  // no extra entry remains.
  EXPECT_EQ(0, Run(OkHeader + "1 x\r\n1234||\r\n" + P1234));
  EXPECT_EQ(P1234, ReadFileBytes(target_));
  EXPECT_EQ(std::vector<std::string>{"fw.bin"}, dir_.Entries());
}

// The overall bounds of the commands hold on this road too: a file announced above the answer bound is
// not begun, a server that trickles inside every read time-out is left at the deadline, and a stop
// ends the transfer at once. Each fails as a failed download; the partial file goes and the file
// already at the target keeps its bytes.
struct BoundCase {
  // A bound of 0 marks a row that tests something else. serve is a plain function pointer, so its
  // lambdas can't capture and use only names at file scope.
  const char* name;
  uint64_t maxAnswerBytes;
  int deadlineMs;
  // What the server sends after reading the request; it stops when the client has gone.
  void (*serve)(int fd);
  int result;
};

// Sends text one byte every 20 ms, each well inside the read time-outs.
bool TrickleBytes(int fd, const std::string& text) {
  // The failed send is what ends a long trickle: 100000 bytes at 20 ms each would take over half
  // an hour.
  for (char c : text) {
    if (!LoopbackServer::SendAll(fd, std::string(1, c))) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The result depends on how far the answer got. TrickledHeader is cut off before any status line
// and gives 7; the others have passed the size line and give 3. The first row announces 1001 bytes
// against a bound of 1000.
const BoundCase boundCases[] = {
    {"AnnouncedAboveTheBound", 1000, 0,
     [](int fd) { LoopbackServer::SendAll(fd, OkHeader + "1 x\r\n1001||\r\n" + Payload(1001)); }, 3},
    {"TrickledBody", 0, 300,
     [](int fd) {
       if (LoopbackServer::SendAll(fd, OkHeader + "1 x\r\n100000||\r\n")) TrickleBytes(fd, Payload(100000));
     },
     3},
    {"TrickledHeader", 0, 300,
     [](int fd) { TrickleBytes(fd, "HTTP/1.1 200 OK\r\nX: " + std::string(2000, 'y')); }, 7},
    {"StoppedMidBody", 0, 0,
     [](int fd) {
       if (!LoopbackServer::SendAll(fd, OkHeader + "1 x\r\n100000||\r\n" + Payload(50))) return;
       // Gives the client time to take the first 50 bytes, so the stop, set from the server
       // thread, meets a transfer already in its body.
       std::this_thread::sleep_for(std::chrono::milliseconds(50));
       StopCommands(true);
       TrickleBytes(fd, Payload(100000));
     },
     3},
};

class RawBoundTest : public RawPostDownloadTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(RawBoundTest, EndsTheDownloadAndKeepsTheOldFile) {
  const BoundCase& c = GetParam();
  { std::ofstream(target_, std::ios::binary) << "previous"; }
  // Read time-outs far above the whole test: only the bound under test can end it.
  Timing().RawHeaderMs = 60000;
  Timing().RawBodyMs = 60000;
  Timing().MaxAnswerBytes = c.maxAnswerBytes;
  Timing().AnswerDeadlineMs = c.deadlineMs;
  LoopbackServer server([&](int fd) {
    LoopbackServer::ReadHttpRequest(fd);
    c.serve(fd);
  });
  MemoryStream request{'x'};
  EXPECT_EQ(c.result, RawPostDownload("127.0.0.1", server.Port(), path_, target_, &request, &progress_));
  server.Join();
  EXPECT_EQ("previous", ReadFileBytes(target_));
  // Only the old file may be there; a partial file under another name would be listed too.
  EXPECT_EQ(std::vector<std::string>{"fw.bin"}, dir_.Entries());
}

INSTANTIATE_TEST_SUITE_P(Bounds, RawBoundTest, ::testing::ValuesIn(boundCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RawPostDownloadTest, AFileAtTheAnswerBoundIsKept) {
  // The bound is inclusive: 1234 bytes pass at 1234, while 1001 are refused at 1000.
  Timing().MaxAnswerBytes = 1234;
  EXPECT_EQ(0, Run(OkHeader + "1 x\r\n1234||\r\n" + P1234));
  EXPECT_EQ(P1234, ReadFileBytes(target_));
}

TEST_F(RawPostDownloadTest, ReportsProgressThroughTheRecord) {
  std::vector<std::string> calls;
  std::vector<void*> senders;
  // Starting at 0 and compared with EXPECT_GT, this makes each reported count positive and larger
  // than the one before. The last one must equal the file size.
  int64_t last = 0;
  bool senderSetDuring = false;
  progress_.WorkMode = 42;
  progress_.OnBegin = [&](void* sender, uint32_t mode, int64_t expected) {
    calls.push_back("begin " + std::to_string(mode) + " " + std::to_string(expected));
    senders.push_back(sender);
    senderSetDuring = progress_.Sender != nullptr;
  };
  progress_.OnProgress = [&](void* sender, uint32_t mode, int64_t count) {
    EXPECT_EQ(42u, mode);
    EXPECT_GT(count, last);
    last = count;
    senders.push_back(sender);
  };
  progress_.OnEnd = [&](void* sender, uint32_t mode) {
    calls.push_back("end " + std::to_string(mode));
    senders.push_back(sender);
  };
  EXPECT_EQ(0, Run(OkHeader + "1 x\r\n1234||\r\n" + P1234));
  EXPECT_EQ((std::vector<std::string>{"begin 42 1234", "end 42"}), calls);
  EXPECT_EQ(1234, last);
  EXPECT_TRUE(senderSetDuring);
  // The callbacks get the address of the record's Sender field, not the pointer stored in it.
  for (void* s : senders) EXPECT_EQ(static_cast<void*>(&progress_.Sender), s);
  EXPECT_EQ(nullptr, progress_.Sender);
}

TEST_F(RawPostDownloadTest, MissingArgumentsAndUnreachableServers) {
  MemoryStream request{'x'};
  // No progress record, no request: 1 without connecting anywhere.
  EXPECT_EQ(1, RawPostDownload("127.0.0.1", 1, "p", target_, &request, nullptr));
  EXPECT_EQ(1, RawPostDownload("127.0.0.1", 1, "p", target_, nullptr, &progress_));
  // Nobody listens: 6.
  uint16_t port;
  {
    // With zero connections the thread ends without an accept. The object only borrows a free
    // port, which is closed again at the end of the block.
    LoopbackServer closed([](int) {}, 0);
    port = closed.Port();
  }
  EXPECT_EQ(6, RawPostDownload("127.0.0.1", port, "p", target_, &request, &progress_));
  EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(RawPostDownloadTest, ATargetThatCannotBeCreatedGivesFive) {
  // The parent folder does not exist. Run needs a connection to finish, so this test also relies
  // on the target being opened only after connecting.
  target_ = dir_.File("no-such-folder/fw.bin");
  EXPECT_EQ(5, Run(OkHeader + "1 x\r\n3||\r\nabc"));
}

TEST(GetFileSize64Test, ReportsSizeOrWhyNot) {
  TempDir dir;
  { std::ofstream(dir.File("f"), std::ios::binary) << "12345"; }
  // Starts at -1 so that the 0 expected for a missing file must have been written by the call.
  int64_t size = -1;
  EXPECT_EQ(0, GetFileSize64(dir.File("f"), size));
  EXPECT_EQ(5, size);
  size = -1;
  EXPECT_EQ(1, GetFileSize64(dir.File("missing"), size));
  EXPECT_EQ(0, size);
}

}  // namespace
}  // namespace NivexClient
