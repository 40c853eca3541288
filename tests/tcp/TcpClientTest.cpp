#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "platform/tcp/TcpClient.h"

namespace platform::tcp {
namespace {

using testing_support::LoopbackServer;

// Blocks until the client closes its end.
void WaitForClientClose(int fd) {
  char c[256];
  while (::recv(fd, c, sizeof c, 0) > 0) {
  }
}

// Sends each piece separately, with a short gap so that they arrive in separate reads.
LoopbackServer::Handler SendPieces(std::vector<std::string> pieces, bool stallAfter = false) {
  return [pieces, stallAfter](int fd) {
    for (const std::string& p : pieces) {
      LoopbackServer::SendAll(fd, p);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (stallAfter) WaitForClientClose(fd);
  };
}

TEST(TcpClientTest, ReadsLinesSplitAcrossPacketsAndThenTheRestUntilClose) {
  LoopbackServer server(SendPieces({"HEAD\r", "\n\r\nstat", "us||", "\r\nbody-", "bytes"}));
  TcpClient c;
  c.SetReadTimeout(5000);
  ASSERT_EQ(TcpOk, c.Connect("127.0.0.1", server.Port(), 5000));
  std::string line;
  ASSERT_EQ(TcpOk, c.ReadLine("\r\n\r\n", 100, line));
  EXPECT_EQ("HEAD", line);
  ASSERT_EQ(TcpOk, c.ReadLine("||\r\n", 100, line));
  EXPECT_EQ("status", line);

  std::string got;
  std::vector<int64_t> work;
  int64_t begun = -1;
  int ends = 0;
  c.Events.Begin = [&](int64_t expected) { begun = expected; };
  c.Events.Work = [&](int64_t count) { work.push_back(count); };
  c.Events.End = [&] { ++ends; };
  ASSERT_EQ(TcpOk, c.ReadUntilClose(
                       [&](const uint8_t* d, size_t n) {
                         got.append(reinterpret_cast<const char*>(d), n);
                         return true;
                       },
                       10));
  EXPECT_EQ("body-bytes", got);
  EXPECT_EQ(10, begun);
  ASSERT_FALSE(work.empty());
  EXPECT_EQ(10, work.back());
  for (size_t i = 1; i < work.size(); ++i) EXPECT_LT(work[i - 1], work[i]);
  EXPECT_EQ(1, ends);
}

TEST(TcpClientTest, LineCapCountsTheLineWithoutItsTerminator) {
  LoopbackServer server(SendPieces({std::string(10, 'a') + "\r\n" + std::string(11, 'b') + "\r\n"}, true));
  TcpClient c;
  c.SetReadTimeout(5000);
  ASSERT_EQ(TcpOk, c.Connect("127.0.0.1", server.Port(), 5000));
  std::string line;
  EXPECT_EQ(TcpOk, c.ReadLine("\r\n", 10, line));
  EXPECT_EQ(std::string(10, 'a'), line);
  EXPECT_EQ(TcpLineTooLong, c.ReadLine("\r\n", 10, line));
  c.Close();
}

TEST(TcpClientTest, AnEndlessLineFailsAtTheCapWithoutWaitingForMore) {
  LoopbackServer server(SendPieces({std::string(5000, 'x')}, true));
  TcpClient c;
  c.SetReadTimeout(5000);
  ASSERT_EQ(TcpOk, c.Connect("127.0.0.1", server.Port(), 5000));
  std::string line;
  EXPECT_EQ(TcpLineTooLong, c.ReadLine("\r\n\r\n", 2048, line));
  c.Close();
}

TEST(TcpClientTest, StalledPeerEndsWithATimeoutAndClosedPeerWithClosed) {
  {
    LoopbackServer server(SendPieces({"partial"}, true));
    TcpClient c;
    c.SetReadTimeout(100);
    ASSERT_EQ(TcpOk, c.Connect("127.0.0.1", server.Port(), 5000));
    std::string line;
    EXPECT_EQ(TcpTimeout, c.ReadLine("\r\n", 100, line));
    EXPECT_EQ(TcpTimeout, c.ReadUntilClose([](const uint8_t*, size_t) { return true; }, 0));
    c.Close();
  }
  {
    LoopbackServer server(SendPieces({"partial"}));
    TcpClient c;
    c.SetReadTimeout(5000);
    ASSERT_EQ(TcpOk, c.Connect("127.0.0.1", server.Port(), 5000));
    std::string line;
    EXPECT_EQ(TcpClosed, c.ReadLine("\r\n", 100, line));
  }
}

TEST(TcpClientTest, RefusedConnectionAndUnknownHostFail) {
  // A port that was just free: bind, read the port, close.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  TcpClient c;
  EXPECT_EQ(TcpConnectFailed, c.Connect("127.0.0.1", ntohs(addr.sin_port), 2000));
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(TcpResolveFailed, c.Connect("", 80, 2000));
  std::string line;
  EXPECT_EQ(TcpNotConnected, c.ReadLine("\r\n", 10, line));
  EXPECT_EQ(TcpNotConnected, c.WriteAll("x", 1));
}

TEST(TcpClientTest, SinkRefusalStopsTheRead) {
  LoopbackServer server(SendPieces({"abc"}, true));
  TcpClient c;
  c.SetReadTimeout(5000);
  ASSERT_EQ(TcpOk, c.Connect("127.0.0.1", server.Port(), 5000));
  int ends = 0;
  c.Events.End = [&] { ++ends; };
  EXPECT_EQ(TcpSinkFailed, c.ReadUntilClose([](const uint8_t*, size_t) { return false; }, 0));
  EXPECT_EQ(1, ends);
  c.Close();
}

// Sends one byte every few milliseconds until the client goes: each wait for bytes is short, so only
// an overall bound ends the read.
void Trickle(int fd) {
  while (LoopbackServer::SendAll(fd, "x")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The two overall bounds of a client that a trickling peer would otherwise hold for ever: the deadline
// ends the read with a time-out, the stop check with TcpStopped as soon as it says so; the bytes that
// came before stay delivered and the End event still follows.
TEST(TcpClientTest, ADeadlineOrAStopEndsAReadThatTheStallTimeOutNeverEnds) {
  for (const bool byStop : {false, true}) {
    SCOPED_TRACE(byStop ? "stop check" : "deadline");
    LoopbackServer server(&Trickle);
    TcpClient c;
    c.SetReadTimeout(5000);
    std::atomic<int64_t> received{0};
    if (byStop) {
      c.SetStopCheck([&received] { return received.load() >= 5; });
    } else {
      c.SetDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
    }
    ASSERT_EQ(TcpOk, c.Connect("127.0.0.1", server.Port(), 5000));
    int ends = 0;
    c.Events.End = [&] { ++ends; };
    const int rc = c.ReadUntilClose(
        [&received](const uint8_t*, size_t n) {
          received += static_cast<int64_t>(n);
          return true;
        },
        0);
    EXPECT_EQ(byStop ? TcpStopped : TcpTimeout, rc);
    EXPECT_GT(received.load(), 0);
    EXPECT_EQ(1, ends);
    c.Close();
  }
}

// A stop asked for: a wait gives up at once, a line already received can still be read, and no new
// connection is made. Both lines come in one piece, so the second is in hand once the first has been
// read; after them the peer sends nothing until the client goes, so the third read can only end by
// the stop (the read time-out is far away).
TEST(TcpClientTest, AStopAlreadyAskedForEndsEveryWaitAndConnectsNowhere) {
  std::atomic<bool> stop{false};
  LoopbackServer server(SendPieces({"first\r\nsecond\r\n"}, true));
  TcpClient c;
  c.SetStopCheck([&stop] { return stop.load(); });
  c.SetReadTimeout(5000);
  ASSERT_EQ(TcpOk, c.Connect("127.0.0.1", server.Port(), 5000));
  std::string line;
  ASSERT_EQ(TcpOk, c.ReadLine("\r\n", 100, line));
  EXPECT_EQ("first", line);
  stop = true;
  ASSERT_EQ(TcpOk, c.ReadLine("\r\n", 100, line));
  EXPECT_EQ("second", line);
  EXPECT_EQ(TcpStopped, c.ReadLine("\r\n", 100, line));
  EXPECT_EQ(TcpStopped, c.ReadUntilClose([](const uint8_t*, size_t) { return true; }, 0));
  c.Close();
  EXPECT_EQ(TcpStopped, c.Connect("127.0.0.1", server.Port(), 5000));
  EXPECT_FALSE(c.Connected());
}

}  // namespace
}  // namespace platform::tcp
