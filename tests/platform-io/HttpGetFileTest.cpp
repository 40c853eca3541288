/*
 * Runs HttpClient::GetFile against a loopback server that plays back fixed or scripted answers,
 * and checks the result code, the bytes at the target, the entries of the scratch folder and the
 * progress events. Most tests go through Get, which starts a server for one connection, downloads
 * to the target and joins the server before the test looks at anything. Tests that need several
 * requests, slow bodies or a refused connection write their own handler. The server handler runs
 * while GetFile blocks, so state they share is atomic or under a mutex.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "ScratchDir.h"
#include "platform/http/HttpClient.h"

namespace platform::http {
namespace {

using platform::test::ReadFileBytes;
using platform::test::ScratchDir;
using platform::test::WriteFileBytes;
using testing_support::LoopbackServer;

// The byte at i is (i * 11 + 1) mod 256: 1, 12, 23 and so on, with i = 24 wrapping to 9. As 11 is
// odd, 256 bytes in a row hold every value once, so NUL, CR and LF are in the body too and a
// text-minded copy would show.
std::string Body(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 11 + 1) & 0xFF);
  return s;
}

// The length is taken from the body, so the answer is complete by its own header. Cases that need
// a wrong or absent length spell out their header instead.
std::string Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Returns when recv gives 0, the client's close, or a negative error. What the client still sends
// is thrown away.
void WaitForClientClose(int fd) {
  char c[4096];
  while (::recv(fd, c, sizeof c, 0) > 0) {
  }
}

// The case tables below cut pieces from this string while they are initialized. Within one source
// file that happens from top to bottom, so it has to stay above them.
const std::string Archive = Body(300000);

// Every download goes to a target that already holds "previous", so each case shows whether it was
// replaced or left alone.
class HttpGetFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The target must exist before the download, or the failure tests could not tell a file left
    // alone from one never written.
    WriteFileBytes(target_, "previous");
    // Shortened so that the stall cases fail within the 10 seconds they allow.
    client_.SetTimeouts(2000, 1000);
    client_.Events.Begin = [this](int64_t expected) {
      events_.push_back("begin " + std::to_string(expected));
    };
    client_.Events.Work = [this](int64_t count) {
      // Counts are running totals and must grow strictly, so a repeated or zero count fails here.
      // The total is not reset at Begin: a test with a second, not longer body has to set
      // lastCount_ back itself.
      EXPECT_GT(count, lastCount_);
      lastCount_ = count;
    };
    client_.Events.End = [this] { events_.push_back("end"); };
  }

  // Serves one connection: reads the request, sends response, and with stall keeps the connection
  // open until the client gives up.
  int Get(const std::string& response, bool stall = false, const std::string& path = "/support/files/x.zip") {
    // The handler captures locals of this call by reference, which holds because the server is
    // joined before the call returns.
    LoopbackServer server([&](int fd) {
      const std::string request = LoopbackServer::ReadHttpRequest(fd);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        request_ = request;
      }
      LoopbackServer::SendAll(fd, response);
      // Without this the handler would return after a partial answer, and the client would see a
      // closed connection instead of a silent one.
      if (stall) WaitForClientClose(fd);
    });
    const int result = client_.GetFile("http://127.0.0.1:" + std::to_string(server.Port()) + path, target_);
    // Joining comes after GetFile because a stalling handler ends only when the client has closed
    // its side. A client that kept the connection after giving up would hang the test here.
    server.Join();
    return result;
  }
  std::string Request() {
    std::lock_guard<std::mutex> lock(mutex_);
    return request_;
  }

  // Declared before target_, whose initializer calls dir_.File; members are initialized in this
  // order.
  ScratchDir dir_;
  std::string target_ = dir_.File("Corvane_Updater_Online_v2.3.0.zip");
  HttpClient client_;
  std::vector<std::string> events_;
  int64_t lastCount_ = 0;
  std::mutex mutex_;
  // Written by the server's handler and read by the test, both under mutex_.
  std::string request_;
};

TEST_F(HttpGetFileTest, ACompleteAnswerReplacesTheTarget) {
  ASSERT_EQ(HttpOk, Get(Ok(Archive)));
  // rfind with position 0 matches only at the very start, so this checks the request line and not
  // some later occurrence.
  EXPECT_EQ(0u, Request().rfind("GET /support/files/x.zip HTTP/1.1\r\n", 0)) << Request();
  EXPECT_NE(std::string::npos, Request().find("\r\nCache-Control: no-cache\r\n")) << Request();
  EXPECT_EQ(Archive, ReadFileBytes(target_));
  EXPECT_EQ(200, client_.LastStatus());
  EXPECT_EQ((std::vector<std::string>{"begin 300000", "end"}), events_);
  EXPECT_EQ(300000, lastCount_);
  // The exact list of names also shows that no part file is left beside the target.
  EXPECT_EQ(std::vector<std::string>{"Corvane_Updater_Online_v2.3.0.zip"}, dir_.Entries());
}

TEST_F(HttpGetFileTest, BodiesWithoutALengthAndEmptyBodies) {
  // Two chunks of 5 and 6 bytes join to the 11 bytes of "hello world"; the chunk of size 0 ends
  // the body.
  ASSERT_EQ(
      HttpOk,
      Get("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"));
  EXPECT_EQ("hello world", ReadFileBytes(target_));
  // HTTP/1.0 without a length: the body ends where the server closes.
  ASSERT_EQ(HttpOk, Get("HTTP/1.0 200 OK\r\n\r\n" + Archive));
  EXPECT_EQ(Archive, ReadFileBytes(target_));
  // The two downloads above have left their events here. lastCount_ stays at 300000 on purpose or
  // not, with one effect: any Work call for the empty answer would fail the growth check.
  events_.clear();
  ASSERT_EQ(HttpOk, Get("HTTP/1.1 204 No Content\r\n\r\n"));
  EXPECT_EQ("", ReadFileBytes(target_));
  EXPECT_EQ((std::vector<std::string>{"begin 0", "end"}), events_);
  EXPECT_EQ(std::vector<std::string>{"Corvane_Updater_Online_v2.3.0.zip"}, dir_.Entries());
}

struct FailureCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* label;
  std::string response;
  // Keeps the connection open after the response. The two cases with an empty response differ only
  // in this: one is closed at once, the other stays silent.
  bool stall;
  int result;
};

// The transfer cases break at different points: 120000 of 300000 announced bytes, 3 bytes of a
// chunk of hex 100 (256), no answer at all, text that is no status line, and silence before or
// within the body. A redirect counts as a failed status here and is not followed.
const FailureCase failureCases[] = {
    {"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", false, HttpStatusFailed},
    {"ServerError", "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", false, HttpStatusFailed},
    {"Redirect", "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n", false,
     HttpStatusFailed},
    {"ClosedBeforeTheLength", "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n" + Archive.substr(0, 120000),
     false, HttpTransferFailed},
    {"ClosedInAChunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100\r\nabc", false,
     HttpTransferFailed},
    {"ClosedWithoutAnswer", "", false, HttpTransferFailed},
    {"NotHttp", "hello there\r\n\r\n", false, HttpTransferFailed},
    {"StallInTheBody", "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n" + Archive.substr(0, 1000), true,
     HttpTransferFailed},
    {"StallBeforeTheAnswer", "", true, HttpTransferFailed},
};

class HttpGetFailureTest : public HttpGetFileTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpGetFailureTest, KeepsTheTargetAndLeavesNoPartFile) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(GetParam().result, Get(GetParam().response, GetParam().stall));
  // A stalled server is given up after the (shortened) stall time, not the production one.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ("previous", ReadFileBytes(target_));
  EXPECT_EQ(std::vector<std::string>{"Corvane_Updater_Online_v2.3.0.zip"}, dir_.Entries());
  // Progress reaches the caller only for an answer that can become the file, and always ends.
  if (GetParam().result == HttpStatusFailed) {
    // A failed status must be recognized before Begin is called, so not even an "end" may show up.
    EXPECT_TRUE(events_.empty());
  } else if (!events_.empty()) {
    // Begin may or may not have come before the break, so an empty list passes too; what matters
    // is that a begun download is closed.
    EXPECT_EQ("end", events_.back());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, HttpGetFailureTest, ::testing::ValuesIn(failureCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Bodies against a limit of 100000 bytes: what is refused and what still fits.
struct LimitCase {
  const char* label;
  std::string response;
  int result;
};

// The limit has to hold in three ways: against the announced 300000, against bytes counted up to
// the server's close, and against a chunk of hex 30d40, which is 200000 bytes.
const LimitCase limitCases[] = {
    {"AnnouncedAboveTheLimit", Ok(Archive), HttpTooLarge},
    {"NoLengthAboveTheLimit", "HTTP/1.0 200 OK\r\n\r\n" + Archive, HttpTooLarge},
    {"ChunksAboveTheLimit",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string("30d40\r\n") +
         Archive.substr(0, 200000) + "\r\n0\r\n\r\n",
     HttpTooLarge},
    // An error page is no body of the answer: its length fails the status, not the limit.
    {"AnErrorPageAboveTheLimit", "HTTP/1.1 404 Not Found\r\nContent-Length: 300000\r\n\r\n" + Archive,
     HttpStatusFailed},
};

class HttpGetLimitTest : public HttpGetFileTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(HttpGetLimitTest, ABodyAboveTheLimitIsRefusedAndNothingStays) {
  // Only the size is bounded; the 0 leaves the request without a deadline.
  client_.SetLimits(100000, 0);
  EXPECT_EQ(GetParam().result, Get(GetParam().response));
  EXPECT_EQ("previous", ReadFileBytes(target_));
  EXPECT_EQ(std::vector<std::string>{"Corvane_Updater_Online_v2.3.0.zip"}, dir_.Entries());
  // Never more than the limit went through, and a begun body always ends.
  EXPECT_LE(lastCount_, 100000);
  if (!events_.empty()) {
    EXPECT_EQ("end", events_.back());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, HttpGetLimitTest, ::testing::ValuesIn(limitCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The limit is inclusive: a body of exactly 300000 bytes passes with a limit of 300000, both when
// its length is announced and when it is only counted.
TEST_F(HttpGetFileTest, ABodyUpToTheLimitIsKept) {
  client_.SetLimits(Archive.size(), 0);
  ASSERT_EQ(HttpOk, Get(Ok(Archive)));
  EXPECT_EQ(Archive, ReadFileBytes(target_));
  // The second body counts up from the start again, which the growth check in Work would otherwise
  // refuse.
  lastCount_ = 0;
  ASSERT_EQ(HttpOk, Get("HTTP/1.0 200 OK\r\n\r\n" + Archive));
  EXPECT_EQ(Archive, ReadFileBytes(target_));
}

TEST_F(HttpGetFileTest, ABodyThatNeverStallsEndsAtTheDeadline) {
  // The 0 must mean no size limit, since a limit of zero bytes would give HttpTooLarge instead of
  // the expected failure.
  client_.SetLimits(0, 200);
  // One byte every 5 ms never trips the stall watch; the server gives up after 2000 bytes, so a
  // download without a deadline would end well.
  LoopbackServer server([&](int fd) {
    LoopbackServer::ReadHttpRequest(fd);
    if (!LoopbackServer::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n")) return;
    // 2000 pauses of 5 ms take at least 10 seconds, so the deadline has to strike long before the
    // body is complete.
    for (int i = 0; i < 2000; ++i) {
      // Sending fails once the client has hung up; leaving the loop then lets Join return.
      if (!LoopbackServer::SendAll(fd, "x")) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  EXPECT_EQ(HttpTransferFailed,
            client_.GetFile("http://127.0.0.1:" + std::to_string(server.Port()) + "/x", target_));
  server.Join();
  EXPECT_EQ("previous", ReadFileBytes(target_));
  EXPECT_EQ(std::vector<std::string>{"Corvane_Updater_Online_v2.3.0.zip"}, dir_.Entries());
}

// The stop check ends a request that its own bounds would let run for a minute: one whose answer
// never comes, and one whose body trickles; the target keeps its bytes and no part file stays.
TEST_F(HttpGetFileTest, AStopEndsARequestThatWouldRunOn) {
  for (const bool trickle : {false, true}) {
    SCOPED_TRACE(trickle ? "a trickling body" : "no answer");
    client_.SetTimeouts(60000, 60000);
    std::atomic<int> bytesSent{0};
    std::atomic<bool> requested{false};
    // The check refers to variables of this pass, so each pass sets a new one before its request.
    // It turns true only after the server has the request, or 20 body bytes are out, so the stop
    // falls in the middle of a running request.
    client_.SetStopCheck([&] { return trickle ? bytesSent.load() >= 20 : requested.load(); });
    LoopbackServer server([&](int fd) {
      LoopbackServer::ReadHttpRequest(fd);
      requested = true;
      if (!trickle) {
        WaitForClientClose(fd);
        return;
      }
      if (!LoopbackServer::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) return;
      // No upper bound is needed: the loop ends when the client closes and sending fails.
      while (LoopbackServer::SendAll(fd, "x")) {
        ++bytesSent;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    EXPECT_EQ(HttpStopped,
              client_.GetFile("http://127.0.0.1:" + std::to_string(server.Port()) + "/x", target_));
    server.Join();
    EXPECT_EQ("previous", ReadFileBytes(target_));
    EXPECT_EQ(std::vector<std::string>{"Corvane_Updater_Online_v2.3.0.zip"}, dir_.Entries());
  }
}

TEST_F(HttpGetFileTest, AStallOnAKeptConnectionIsNoticedToo) {
  // One connection: the first request is answered and the connection kept, the second never is.
  LoopbackServer server([&](int fd) {
    LoopbackServer::ReadHttpRequest(fd);
    LoopbackServer::SendAll(fd, Ok("first"));
    // Reads the second request from the same connection, so this test depends on the client
    // reusing it.
    LoopbackServer::ReadHttpRequest(fd);
    WaitForClientClose(fd);
  });
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/x";
  ASSERT_EQ(HttpOk, client_.GetFile(url, target_));
  EXPECT_EQ("first", ReadFileBytes(target_));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(HttpTransferFailed, client_.GetFile(url, target_));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // Here the bytes to be kept are those of the first download, which had already replaced
  // "previous".
  EXPECT_EQ("first", ReadFileBytes(target_));
  server.Join();
}

TEST_F(HttpGetFileTest, NobodyListening) {
  uint16_t port;
  {
    // The server lives only in this block, so its port was valid a moment ago and has no listener
    // when the request is made.
    LoopbackServer closed([](int) {}, 0);
    port = closed.Port();
  }
  EXPECT_EQ(HttpTransferFailed, client_.GetFile("http://127.0.0.1:" + std::to_string(port) + "/x", target_));
  // No answer arrived, so there is no status to report.
  EXPECT_EQ(0, client_.LastStatus());
  EXPECT_EQ("previous", ReadFileBytes(target_));
  EXPECT_EQ(std::vector<std::string>{"Corvane_Updater_Online_v2.3.0.zip"}, dir_.Entries());
}

TEST_F(HttpGetFileTest, ATargetThatCannotBeMadeIsRefusedBeforeAnythingIsSent) {
  std::atomic<bool> connected{false};
  LoopbackServer server([&](int) { connected = true; });
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/x";
  // The missing parent folder has to be noticed before connecting; the handler would set connected
  // otherwise.
  EXPECT_EQ(HttpFileCreateFailed, client_.GetFile(url, dir_.File("no-such-folder/x.zip")));
  EXPECT_FALSE(connected);
}

TEST_F(HttpGetFileTest, ADiskThatFillsUpGivesWriteFailed) {
  rlimit saved{};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
  rlimit lowered = saved;
  // 65536 bytes is well below the 300000 of the body, so a write fails partway through the
  // download.
  lowered.rlim_cur = 64 * 1024;
  // Ignored before the limit drops: by default this signal ends the process, while ignored it lets
  // the write fail with an error.
  const sighandler_t previous = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &lowered));
  const int result = Get(Ok(Archive));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  // Checked only after limit and signal handler are back, since both apply to the whole process.
  EXPECT_EQ(HttpFileWriteFailed, result);
  EXPECT_EQ("previous", ReadFileBytes(target_));
  EXPECT_EQ(std::vector<std::string>{"Corvane_Updater_Online_v2.3.0.zip"}, dir_.Entries());
}

TEST_F(HttpGetFileTest, ATargetThatCannotBeReplacedGivesRenameFailed) {
  // A file cannot be renamed over a folder, so the download itself succeeds and only the last step
  // fails. The file inside shows that the folder was not cleared to make room.
  ASSERT_EQ(0, std::remove(target_.c_str()));
  ASSERT_EQ(0, ::mkdir(target_.c_str(), 0700));
  WriteFileBytes(target_ + "/inside", "kept");
  EXPECT_EQ(HttpFileRenameFailed, Get(Ok("body")));
  EXPECT_EQ("kept", ReadFileBytes(target_ + "/inside"));
  EXPECT_EQ(std::vector<std::string>{"Corvane_Updater_Online_v2.3.0.zip"}, dir_.Entries());
}

}  // namespace
}  // namespace platform::http
