/*
 * Runs whole server commands over loopback HTTP and checks both what goes out and what comes back.
 * A command becomes an XML document, sealed in an envelope unless CryptMode is 0, and is posted as
 * a one-part form. Serve answers each request through a callback that gets it already dissected,
 * and Finish joins the server and hands over what it saw. Endpoint, device data, key and timing
 * are shared by the whole process, so the fixture sets them anew for every test. The last two
 * tests call helper functions directly, without a server.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "platform/http/HttpClient.h"
#include "serverclient/AnswerParsers.h"
#include "serverclient/ClientState.h"
#include "serverclient/Envelope.h"
#include "serverclient/ServerClientTiming.h"
#include "serverclient/ServerTransaction.h"
#include "serverclient/XmlCommands.h"

namespace NivexClient {
namespace {

using testing_support::LogCapture;
using testing_support::LoopbackServer;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using Texts = std::vector<std::string>;

// Put in place of Timing().EnvelopePause, it returns at once, whatever pause is asked for.
void NoPause(unsigned) {}

MemoryStream Bytes(const std::string& s) {
  return MemoryStream(s.begin(), s.end());
}
std::string Text(const MemoryStream& s) {
  return std::string(s.begin(), s.end());
}

// Uses the client's own EncryptEnvelope, so these tests show that sealing and opening fit
// together, not that the envelope has particular bytes.
std::string Seal(const std::string& doc) {
  MemoryStream in = Bytes(doc), out;
  EncryptEnvelope(&out, &in);
  return Text(out);
}

std::string HttpAnswer(const std::string& body, const std::string& status = "200 OK") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// What the server saw of one request.
struct Seen {
  std::string head;               // request line and header lines
  std::string partHead;           // the part's header lines
  std::string part;               // the part's content: the envelope or the plain document
  std::string Document() const {  // the plain request document
    // CryptMode is read when Document is called, not when the request came in, so it must still
    // have the value the command ran with. A part that does not open gives a marker text that
    // matches no expected document.
    if (CryptMode == 0) return part;
    MemoryStream env = Bytes(part), doc;
    return DecryptEnvelope(&doc, &env) == 0 ? Text(doc) : "<not an envelope>";
  }
};

// Cuts a request at its blank lines and at the boundary. It needs a complete form with one part,
// since no search result is checked.
Seen Dissect(const std::string& request) {
  Seen s;
  const size_t headEnd = request.find("\r\n\r\n");
  s.head = request.substr(0, headEnd);
  const std::string body = request.substr(headEnd + 4);
  const size_t firstLineEnd = body.find("\r\n");
  const std::string delimiter = body.substr(0, firstLineEnd);  // "--" + boundary
  const size_t partHeadEnd = body.find("\r\n\r\n");
  s.partHead = body.substr(firstLineEnd + 2, partHeadEnd - firstLineEnd - 2);
  // Searches from the end because envelope bytes are arbitrary: only the last match is sure to be
  // the closing delimiter.
  const size_t partEnd = body.rfind("\r\n" + delimiter + "--\r\n");
  s.part = body.substr(partHeadEnd + 4, partEnd - partHeadEnd - 4);
  return s;
}

class ServerTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the endpoint and takes away the log hook, so everything else here, log_.Install()
    // included, has to come after it.
    InitClientModule();
    Timing().EnvelopePause = &NoPause;
    ServerEndpoint.Host = "127.0.0.1";
    ServerEndpoint.Path = "/support/api_support.php";
    ServerEndpoint.HostHeader = "127.0.0.1";
    DeviceInfo.ProcessorModel = "PM";
    DeviceInfo.ProductCode = "NF04";
    DeviceInfo.Serial = "12345678";
    DeviceInfo.Reseller = "R";
    DeviceInfo.ProgDate = "01-02-2020";
    ServerKey = "SK";
    log_.Install();
  }
  void TearDown() override { Timing() = ServerClientTiming{}; }

  // Starts a server that answers each request with reply(seen request).
  void Serve(std::function<std::string(const Seen&)> reply, int connections = 1) {
    // reply is captured by value because the thread outlives this call. Whatever the callback
    // itself holds by reference must live until Finish.
    server_ = std::make_unique<LoopbackServer>(
        [this, reply](int fd) {
          const Seen seen = Dissect(LoopbackServer::ReadHttpRequest(fd));
          {
            std::lock_guard<std::mutex> lock(mutex_);
            // Stored before the answer goes out, so a client that has its answer finds its request
            // already recorded.
            seen_.push_back(seen);
          }
          LoopbackServer::SendAll(fd, reply(seen));
        },
        connections);
    // The port is chosen when the server starts, so Serve has to run before the command.
    ServerEndpoint.Port = server_->Port();
  }
  // Joins the server and returns what it saw.
  std::vector<Seen> Finish() {
    // Destroying the server also wakes an accept still waiting, so this returns even when fewer
    // clients came than announced. seen_ is copied, not emptied, and goes on growing over several
    // Serve calls.
    server_.reset();
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

  std::unique_ptr<LoopbackServer> server_;
  std::mutex mutex_;
  std::vector<Seen> seen_;
  LogCapture log_;
};

TEST_F(ServerTransactionTest, AuthTravelsInTheEnvelopeBothWays) {
  // The answer echoes the id the request carried.
  Serve([](const Seen& s) {
    const std::string doc = s.Document();
    // The leading space keeps pid=" from matching; 5 is the length of the searched text, so at
    // points to the first character of the id.
    const size_t at = doc.find(" id=\"") + 5;
    const std::string id = doc.substr(at, doc.find('"', at) - at);
    return HttpAnswer(Seal(R"(<CorvaneUpdater><resp id=")" + id +
                           R"(" serverkey="NEWKEY">AUTH_OK</resp></CorvaneUpdater>)"));
  });
  // The old text must be gone afterwards; other tests use the same trick to show that a failure
  // empties the answer.
  std::string answer = "stale";
  ASSERT_EQ(0, RunServerCommand(CmdAuth, answer, nullptr, true, nullptr));
  const std::vector<Seen> seen = Finish();
  ASSERT_EQ(1u, seen.size());
  // Building the request sets RequestId, so it can be read only after the command has run.
  std::string id = RequestId;
  EXPECT_EQ(
      XmlRequestHead() + R"(<cmd type="AUTH" id=")" + id +
          R"(" processor_model="PM" pid="NF04" serial="12345678" reseller="R" date="01-02-2020"></cmd>)" +
          XmlRequestTail(),
      seen[0].Document());
  EXPECT_EQ(0u, seen[0].head.find("POST //support/api_support.php HTTP/1.1\r\n"));
  // One part named data, file name file, whose type is the form's own content type.
  const size_t ct = seen[0].head.find("Content-Type: multipart/form-data; boundary=");
  ASSERT_NE(std::string::npos, ct);
  // 14 is the length of "Content-Type: ", which leaves the value with its boundary, up to the line
  // end.
  const std::string formType = seen[0].head.substr(ct + 14, seen[0].head.find("\r\n", ct) - ct - 14);
  EXPECT_EQ("Content-Disposition: form-data; name=\"data\"; filename=\"file\"\r\nContent-Type: " + formType +
                "\r\nContent-Transfer-Encoding: binary",
            seen[0].partHead);
  // Gives 2 for this AUTH_OK and, as a side effect, replaces the key "SK" from SetUp with the one
  // in the answer.
  EXPECT_EQ(2, ParseAuthAnswer(answer));
  EXPECT_EQ("NEWKEY", ServerKey);
  EXPECT_TRUE(LogCapture::Lines().empty());
}

TEST_F(ServerTransactionTest, PlainModeSendsThePlainDocumentAndTakesTheAnswerAsItComes) {
  CryptMode = 0;
  // The text has the server's error form, yet with CryptMode 0 it comes through unchanged,
  // although the call asks for decryption.
  Serve([](const Seen&) { return HttpAnswer("EC1::not an envelope"); });
  std::string answer;
  ASSERT_EQ(0, RunServerCommand(CmdFileList, answer, nullptr, true, nullptr));
  const std::vector<Seen> seen = Finish();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(0u, seen[0].part.find(XmlRequestHead() + "<cmd type=\"FILELIST\""));
  EXPECT_EQ("EC1::not an envelope", answer);
}

TEST_F(ServerTransactionTest, GetFileIntoMemorySendsTheEnvelopeAndSkipsTheErrorTest) {
  // File content may begin like an error answer. With the decryption argument false it is neither
  // tested nor opened, while the request still carries its document as usual.
  Serve([](const Seen&) { return HttpAnswer("EC1::raw file bytes"); });
  std::string answer;
  ASSERT_EQ(0, RunServerCommand(CmdGetFileToMemory, answer, nullptr, false, nullptr));
  const std::vector<Seen> seen = Finish();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(0u, seen[0].Document().find(XmlRequestHead() + "<cmd type=\"GETFILE\""));
  EXPECT_EQ("EC1::raw file bytes", answer);
}

// The decrypting road, one case per kind of bad answer.
TEST_F(ServerTransactionTest, DecryptingRoadRefusesErrorAnswersAndFailedPosts) {
  struct Case {
    std::string response;
    int result;
    Texts log;
  };
  // A valid envelope with one bit of its last byte flipped: long enough and well formed at the
  // start, it fails only when opened.
  const std::string crcBroken = [] {
    std::string env = Seal("<CorvaneUpdater/>");
    env.back() ^= 1;
    return env;
  }();
  // 48 stands for an answer that is empty, too short or in the error form, and 42 for a post that
  // failed. An envelope that does not open still gives 0: only the empty answer and the log line,
  // which ends in the decryption code (16 or 4 here), tell it from success.
  const Case cases[] = {
      {HttpAnswer("EC1::error"), 48, {"Error (data-resp)"}},
      {HttpAnswer("EC12::error"), 48, {"Error (data-resp)"}},
      {HttpAnswer("short"), 48, {"Error (data-resp)"}},
      {HttpAnswer(""), 48, {"Error (data-resp)"}},
      {HttpAnswer("nothing", "500 Internal Server Error"), 42, {"Error (data-post)"}},
      {"garbage that is no HTTP\r\n\r\n", 42, {"Error (data-post)"}},
      {HttpAnswer(crcBroken), 0, {"Error (proc-data 2): 16"}},
      {HttpAnswer(std::string(30, 'x')), 0, {"Error (proc-data 2): 4"}},
      // Past the answer bound: announced, and sent without a length and without end.
      {HttpAnswer(std::string(5000, 'x')), 42, {"Error (data-post)"}},
      {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(1 << 20, 'x'), 42, {"Error (data-post)"}},
  };
  // Small enough for both oversized rows: 5000 bytes announced in the head, and a megabyte sent
  // without a length.
  Timing().MaxAnswerBytes = 4096;
  for (const Case& c : cases) {
    LogCapture::Lines().clear();
    // All rows share one fixture, so log and requests are cleared on each pass. Finish has joined
    // the previous server thread by now, so nobody else is using seen_.
    seen_.clear();
    Serve([&](const Seen&) { return c.response; });
    std::string answer = "stale";
    EXPECT_EQ(c.result, RunServerCommand(CmdUpdaterList, answer, nullptr, true, nullptr)) << c.response;
    Finish();
    EXPECT_EQ("", answer) << c.response;
    EXPECT_EQ(c.log, LogCapture::ErrorTexts()) << c.response;
  }
}

TEST_F(ServerTransactionTest, FailedPostWithoutDecryptionGivesZeroAndAnEmptyAnswer) {
  Timing().MaxAnswerBytes = 4096;
  // The kinds of failure that give 42 and a log line on the decrypting road give 0 and no line
  // here. A caller can tell them only by the empty answer.
  for (const std::string& response :
       {HttpAnswer("error page", "404 Not Found"), HttpAnswer(std::string(5000, 'x')),
        "HTTP/1.1 200 OK\r\n\r\n" + std::string(1 << 20, 'x')}) {
    Serve([&](const Seen&) { return response; });
    std::string answer = "stale";
    EXPECT_EQ(0, RunServerCommand(CmdGetFileToMemory, answer, nullptr, false, nullptr))
        << response.substr(0, 40);
    Finish();
    EXPECT_EQ("", answer) << response.substr(0, 40);
  }
  EXPECT_TRUE(LogCapture::Lines().empty());
}

// An error page that trickles without end (each piece well inside the stall time) is ended by the
// command's deadline: the server sees the client leave. It gives up by itself only after far longer.
TEST_F(ServerTransactionTest, AnErrorPageWithoutEndIsEndedByTheDeadline) {
  Timing().AnswerDeadlineMs = 200;
  // Written by the server thread and read only after Join, which orders the two accesses.
  bool clientLeft = false;
  // Serve sends one finished reply per request, so an endless one needs its own server.
  LoopbackServer server([&](int fd) {
    LoopbackServer::ReadHttpRequest(fd);
    if (!LoopbackServer::SendAll(fd,
                                 "HTTP/1.1 500 Internal Server Error\r\nTransfer-Encoding: chunked\r\n\r\n"))
      return;
    for (int i = 0; i < 1000; ++i) {  // 20 s at the most
      // One chunk holding a single byte. The closing chunk of size 0 is never sent, so the body
      // has no end the client could wait for.
      if (!LoopbackServer::SendAll(fd, "1\r\nx\r\n")) {
        clientLeft = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  ServerEndpoint.Port = server.Port();
  std::string answer = "stale";
  EXPECT_EQ(42, RunServerCommand(CmdFileList, answer, nullptr, true, nullptr));
  server.Join();
  EXPECT_TRUE(clientLeft);
  EXPECT_EQ("", answer);
  EXPECT_EQ(Texts{"Error (data-post)"}, LogCapture::ErrorTexts());
}

TEST_F(ServerTransactionTest, UnknownCommandsSendNothing) {
  std::string answer = "stale";
  // 256 is both a tried command and the result for every unknown one; the values lie on either
  // side of the range.
  for (int cmd : {0, 9, -1, 256}) EXPECT_EQ(256, RunServerCommand(cmd, answer, nullptr, true, nullptr));
  EXPECT_EQ("0", RequestId);  // no request was built
}

TEST_F(ServerTransactionTest, NoAnswerStreamIsReported) {
  EXPECT_EQ(1, ServerTransaction(CmdAuth, nullptr, nullptr, nullptr, true, nullptr));
  EXPECT_EQ(Texts{"Error connecting (2)"}, LogCapture::ErrorTexts());
}

TEST_F(ServerTransactionTest, ProgressRunsThroughTheRecordAndACallersClientKeepsNoAdapters) {
  const std::string body(300000, 'z');
  Serve([&](const Seen&) { return HttpAnswer(body); });
  stProgress progress{};
  progress.WorkMode = 7;
  // Starts at -1, so a Begin event that never came can't pass for one with a size.
  int64_t begun = -1, last = 0;
  int ends = 0;
  void* sender = nullptr;
  progress.OnBegin = [&](void* s, uint32_t mode, int64_t expected) {
    EXPECT_EQ(7u, mode);
    begun = expected;
    sender = s;
  };
  progress.OnProgress = [&](void*, uint32_t, int64_t count) { last = count; };
  progress.OnEnd = [&](void*, uint32_t) { ++ends; };
  platform::http::HttpClient client;
  std::string answer;
  ASSERT_EQ(0, RunServerCommand(CmdGetFileToMemory, answer, &progress, false, &client));
  Finish();
  EXPECT_EQ(body.size(), answer.size());
  // The expected size comes from the Content-Length of the answer, and the last progress count has
  // to reach the same number.
  EXPECT_EQ(static_cast<int64_t>(body.size()), begun);
  EXPECT_EQ(static_cast<int64_t>(body.size()), last);
  EXPECT_EQ(1, ends);
  EXPECT_EQ(static_cast<void*>(&progress.Sender), sender);
  // The caller's client lives on after the command. Handlers left on it would still refer to this
  // call's progress record when the client is used again.
  EXPECT_FALSE(client.Events.Begin || client.Events.Work || client.Events.End);
}

TEST_F(ServerTransactionTest, SearchTakesItsPatternFromTheList) {
  CryptMode = 0;
  Serve([](const Seen&) { return HttpAnswer("ok"); });
  const std::vector<std::string> list{"fw*"};
  std::string answer;
  ASSERT_EQ(0, RunServerCommandToText(CmdSearch, answer, &list, nullptr, true, nullptr));
  const std::vector<Seen> seen = Finish();
  ASSERT_EQ(1u, seen.size());
  // The list's entry lands in the pattern attribute, while folderid stays empty.
  EXPECT_NE(std::string::npos, seen[0].part.find(R"(folderid="" pattern="fw*" processor_model)"));
  EXPECT_EQ("ok", answer);
}

TEST_F(ServerTransactionTest, DownloadServerFileTakesTheFileRoadWithTheEnvelope) {
  TempDir dir;
  Serve([](const Seen& s) {
    const std::string doc = s.Document();
    // Any other document gets a 400, which makes the download fail, so the 0 expected below also
    // proves that the envelope opened to a GETFILE command.
    if (doc.find("<cmd type=\"GETFILE\"") == std::string::npos)
      return std::string("HTTP/1.1 400 Bad\r\n\r\n");
    return std::string("HTTP/1.1 200 OK\r\n\r\n1 ok\r\n5||\r\nhello");
  });
  stProgress progress{};
  EXPECT_EQ(0, DownloadServerFile(CmdGetFileToFile, dir.File("f.bin"), &progress, false, nullptr));
  const std::vector<Seen> seen = Finish();
  ASSERT_EQ(1u, seen.size());
  // The version tells the roads apart: the raw download writes HTTP/1.0, the HTTP client 1.1. The
  // answer above is in the raw form too, a status line, "5||" and the five bytes of "hello".
  EXPECT_EQ(0u, seen[0].head.find("POST //support/api_support.php HTTP/1.0\r\n"));
  EXPECT_EQ("hello", ReadFileBytes(dir.File("f.bin")));
}

TEST_F(ServerTransactionTest, DownloadServerFileWithoutATargetTakesTheHttpRoad) {
  Serve([](const Seen&) { return HttpAnswer("file bytes"); });
  // An empty target path selects the other road, even though the command is the one for a file.
  EXPECT_EQ(0, DownloadServerFile(CmdGetFileToFile, "", nullptr, false, nullptr));
  const std::vector<Seen> seen = Finish();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(0u, seen[0].head.find("POST //support/api_support.php HTTP/1.1\r\n"));
}

TEST(IsErrorAnswerTest, RecognisesTheServersErrorForm) {
  struct Case {
    const char* bytes;
    int result;
  };
  // 1 means no bytes, 2 the bare five characters "EC1::", 3 a longer error answer and 0 no error
  // form. One or two digits may stand before "::", so "EC12::" gives 3 even with no text after it,
  // while "EC123::" gives 0. Case counts, and the form must be at the very start.
  const Case cases[] = {{"", 1},          {"EC1::", 2},           {"EC1::x", 3}, {"EC12::", 3},
                        {"EC12::msg", 3}, {"EC123::msg", 0},      {"ec1::x", 0}, {"XEC1::x", 0},
                        {"EC1:x:", 0},    {"<CorvaneUpdater>", 0}};
  for (const Case& c : cases) {
    const std::string s = c.bytes;
    EXPECT_EQ(c.result, IsErrorAnswer(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size())))
        << c.bytes;
  }
  // A null pointer counts as an empty answer, whatever length comes with it.
  EXPECT_EQ(1, IsErrorAnswer(nullptr, 10));
}

TEST(BuildServerUrlTest, JoinsHostPortAndPathWithASlash) {
  InitClientModule();
  ServerEndpoint.Host = "updates.example";
  ServerEndpoint.Port = 8000;
  ServerEndpoint.Path = "/support/api_support.php";
  EXPECT_EQ("http://updates.example:8000//support/api_support.php", BuildServerUrl());
  InitClientModule();
  EXPECT_EQ("http://:80/", BuildServerUrl());
}

}  // namespace
}  // namespace NivexClient
