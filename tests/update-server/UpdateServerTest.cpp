/*
 * Runs the update server in the test process and checks its answers over real sockets, both on the
 * multipart road of an HTTP client and on the hand-written file road. Most tests build a command,
 * send it by CurlPost or Exchange and compare the answer with the demo data on disk. Those that
 * fetch files first call Key, because GETFILE carries the server key of an earlier AUTH. The later
 * tests switch faults, stalls and held answers on through server_, and use futures where a client
 * has to block while the test thread goes on.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "DemoServerFixture.h"
#include "ServerTestSupport.h"
#include "devtools/update-server/ServerEnvelope.h"
#include "devtools/update-server/UpdateServer.h"
#include "serverclient/Envelope.h"
#include "serverclient/ServerClientTiming.h"

using boxtool::updateserver::ServerData;
using boxtool::updateserver::ServerEnvelope;
using boxtool::updateserver::ServerFault;
using boxtool::updateserver::UpdateServer;
using servertest::AttrOf;
using servertest::BodyOf;
using servertest::BoxId;
using servertest::Document;
using servertest::Exchange;
using servertest::RespText;
using servertest::StatusOf;

namespace {

constexpr int kWaitMs = 5000;  // longest wait for an answer that must come

// Read in binary and without skipping white space, so the result can be compared byte for byte
// with what the server sent.
std::string ReadDemoFile(const std::string& relative) {
  std::ifstream in(servertest::DemoDataFolder() + "/files/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Appends, so a string used for several requests must be cleared between them. A return value
// other than the full byte count would fail the transfer.
size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A multipart POST through libcurl, as the client's HTTP road makes it: one part "data", file
// name "file", to http://host:port//support/api_support.php.
CURLcode CurlPost(uint16_t port, const std::string& data, std::string& body, long& status) {
  CURL* curl = curl_easy_init();
  curl_mime* form = curl_mime_init(curl);
  curl_mimepart* part = curl_mime_addpart(form);
  curl_mime_name(part, "data");
  curl_mime_filename(part, "file");
  // The explicit length lets a sealed request contain zero bytes. libcurl copies the data into the
  // part.
  curl_mime_data(part, data.data(), data.size());
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "//support/api_support.php";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(kWaitMs));
  const CURLcode r = curl_easy_perform(curl);
  status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // The form is only referenced by the handle, so it must live until the transfer is over.
  curl_mime_free(form);
  curl_easy_cleanup(curl);
  return r;
}

class UpdateServerTest : public servertest::DemoServerTest {
 protected:
  // AUTH of the demo box over the client road; returns the server key.
  std::string Key() {
    std::string body;
    long status;
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns a string. After a failure the key is simply empty when the answer has
    // none.
    EXPECT_EQ(CurlPost(port_, Document(servertest::AuthCmd("1111", box_)), body, status), CURLE_OK);
    EXPECT_EQ(RespText(body), "AUTH_OK");
    return AttrOf(body, "serverkey");
  }

  // The default identity, which the server answers with AUTH_OK; ServesParallelClientsAndRestarts
  // uses other serials to get AUTH_KO.
  BoxId box_;
};

}  // namespace

TEST_F(UpdateServerTest, ClientRoadAnswersPlainAndEnvelopedCommands) {
  const std::string key = Key();
  std::string body, plain, sealed;
  long status;
  ASSERT_EQ(ServerEnvelope::Seal(Document(servertest::FileListCmd("2222", key, "10", box_)), sealed), 0);
  ASSERT_EQ(CurlPost(port_, sealed, body, status), CURLE_OK);
  EXPECT_EQ(status, 200);
  // A sealed request is answered with a sealed list, so the body has to be opened before its
  // attributes can be read.
  ASSERT_EQ(ServerEnvelope::Open(body, plain), 0);
  EXPECT_EQ(AttrOf(plain, "id"), "2222");
  EXPECT_NE(plain.find("fileid=\"101\""), std::string::npos);

  // GETFILE into memory: the raw file, also when the request came in the envelope.
  ASSERT_EQ(ServerEnvelope::Seal(Document(servertest::GetFileCmd("3", key, "101", box_)), sealed), 0);
  body.clear();
  ASSERT_EQ(CurlPost(port_, sealed, body, status), CURLE_OK);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, ReadDemoFile("NF04/NF04_firmware_1.0.0.hex"));

  // An error answer still has a success status.
  body.clear();
  // Sent unsealed, and the error text accordingly comes back readable without Open.
  ASSERT_EQ(CurlPost(port_, Document(servertest::GetFileCmd("3", key, "999", box_)), body, status), CURLE_OK);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, "EC04::File not found");
}

TEST_F(UpdateServerTest, FileRoadGetFileSendsHeaderStatusBlockBytesThenCloses) {
  const std::string key = Key();
  const std::string file = ReadDemoFile("NF04/NF04_release_notes.txt");
  std::string sealed;
  ASSERT_EQ(ServerEnvelope::Seal(Document(servertest::GetFileCmd("4", key, "102", box_)), sealed), 0);
  // The same command plain and sealed: the envelope of the request must make no difference to the
  // answer on this road.
  for (const std::string& data : {Document(servertest::GetFileCmd("4", key, "102", box_)), sealed}) {
    bool closed = false;
    const std::string response = Exchange(port_, servertest::FileRoadRequest(data), kWaitMs, &closed);
    EXPECT_TRUE(closed);
    const size_t headerEnd = response.find("\r\n\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    EXPECT_NE(response.substr(0, headerEnd).find("HTTP/1.1 200 OK"), std::string::npos);
    // After the HTTP header come a status line, the file size closed by "||" and the raw bytes, so
    // a 1234-byte file starts with "1OK", a line break, "1234||" and another line break. Comparing
    // the whole rest also proves that nothing follows the file.
    EXPECT_EQ(response.substr(headerEnd + 4), "1OK\r\n" + std::to_string(file.size()) + "||\r\n" + file);
  }

  bool closed = false;
  const std::string refused =
      Exchange(port_, servertest::FileRoadRequest(Document(servertest::GetFileCmd("5", key, "999", box_))),
               kWaitMs, &closed);
  EXPECT_TRUE(closed);
  // A refusal keeps the form of the status block, with 0 in place of the leading 1 and the same
  // "||" and line break at its end, but no file after it.
  EXPECT_EQ(BodyOf(refused).substr(0, 1), "0");
  EXPECT_EQ(BodyOf(refused).substr(BodyOf(refused).size() - 4), "||\r\n");

  // Other commands on that road get their ordinary answer.
  const std::string auth = Exchange(
      port_, servertest::FileRoadRequest(Document(servertest::AuthCmd("6", box_))), kWaitMs, &closed);
  EXPECT_EQ(RespText(BodyOf(auth)), "AUTH_OK");
}

TEST_F(UpdateServerTest, ServesTheSelfUpdateArchiveOfListedVersionsOnly) {
  std::string body;
  long status;
  ASSERT_TRUE(servertest::HttpGet(port_, "/support/files/UPDATER/Corvane_Updater_Online_v2.2.1.zip", body,
                                  status, kWaitMs));
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, ReadDemoFile("UPDATER/Corvane_Updater_Online_v2.2.1.zip"));
  // A version that is not listed, a path that climbs out of the folder, and a firmware file that
  // exists in the demo data but is not an updater archive. All three must look the same to the
  // client: 404.
  for (const char* path :
       {"/support/files/UPDATER/Corvane_Updater_Online_v9.9.9.zip", "/support/files/UPDATER/../../owners.txt",
        "/support/files/NF04/NF04_firmware_1.0.0.hex"}) {
    body.clear();
    // True even for a 404, since only the transfer itself has to succeed; the status is checked
    // separately.
    ASSERT_TRUE(servertest::HttpGet(port_, path, body, status, kWaitMs));
    EXPECT_EQ(status, 404) << path;
  }
}

TEST_F(UpdateServerTest, BadRequestsGetClearErrorsAndTheServerGoesOn) {
  // A well-formed form whose only part is called "x", so that the request fails for the missing
  // "data" part and not for its syntax.
  const std::string noData = "--b\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n\r\n--b--";
  // Raw wire bytes with the status each must produce. They are written by hand because an HTTP
  // library would not send most of them.
  const struct {
    const char* Why;
    std::string Wire;
    int Status;
  } cases[] = {
      {"garbage", "\x01\x02 hello\r\n\r\n", 400},
      {"no length", "POST /support/api_support.php HTTP/1.1\r\nHost: x\r\n\r\n", 400},
      {"not a form", "POST /support/api_support.php HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", 400},
      {"GET of the script", "GET /support/api_support.php HTTP/1.1\r\n\r\n", 405},
      {"unknown path", "POST /other.php HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 404},
      {"huge header", "GET / HTTP/1.1\r\nX: " + std::string(40000, 'a') + "\r\n\r\n", 413},
      {"no part data",
       "POST //support/api_support.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
       "Content-Length: " +
           std::to_string(noData.size()) + "\r\n\r\n" + noData,
       400},
  };
  // Each case has a connection of its own, which the server must close after the error. If it
  // stayed open, Exchange would give up after kWaitMs of silence and closed would be false.
  for (const auto& c : cases) {
    bool closed = false;
    const std::string response = Exchange(port_, c.Wire, kWaitMs, &closed);
    EXPECT_EQ(StatusOf(response), c.Status) << c.Why << ": " << response;
    EXPECT_TRUE(closed) << c.Why;
  }
  // A command document that is no XML: status 200 and an error answer.
  const std::string response = Exchange(port_, servertest::ClientRoadRequest("not xml"), kWaitMs);
  EXPECT_EQ(StatusOf(response), 200);
  EXPECT_EQ(BodyOf(response), "EC03::Envelope damaged (4)");
  Key();  // still serving
}

TEST_F(UpdateServerTest, AnswersContinueBeforeTheBody) {
  const std::string full = servertest::ClientRoadRequest(Document(servertest::AuthCmd("7", box_)));
  const size_t headerEnd = full.find("\r\n\r\n");
  // The header is cut before its empty line, so the first line break here ends the last existing
  // field, and the pair after Expect closes the header anew.
  const std::string head = full.substr(0, headerEnd) + "\r\nExpect: 100-continue\r\n\r\n";
  // The body goes only after "100 Continue", as a client that asked for it sends it: a server that
  // waited for the body first would leave this wait without an answer.
  servertest::Connection client(port_);
  client.Send(head);
  ASSERT_TRUE(client.ReadUntil("\r\n\r\n", kWaitMs)) << client.Received();
  // An exact match: no part of the final answer may come before the body has been sent.
  EXPECT_EQ(client.Received(), "HTTP/1.1 100 Continue\r\n\r\n");
  client.Send(full.substr(headerEnd + 4));
  EXPECT_TRUE(client.ReadToEnd(kWaitMs));
  // The interim answer is 25 characters long: 21 for "HTTP/1.1 100 Continue" and 4 for the two
  // line breaks. The min keeps substr from throwing when less than that was received.
  const std::string response = client.Received().substr(std::min<size_t>(client.Received().size(), 25));
  EXPECT_EQ(StatusOf(response), 200) << response;
  EXPECT_NE(response.find("AUTH_OK"), std::string::npos);
}

// Goes through the ways an answer can fail on the wire. In each one the server itself has to close
// the connection, which tells the fault apart from a client that ran out of time.
TEST_F(UpdateServerTest, ShortBodyEarlyCloseAndStallOnTheWire) {
  const std::string key = Key();
  const std::string file = ReadDemoFile("NF04/NF04_firmware_1.0.0.hex");
  // Limited to GETFILE, so other commands are not meant to be cut short.
  server_->SetFault(ServerFault::ShortBody, "GETFILE");
  std::string body;
  long status;
  // libcurl reports a partial file when the connection ends before the announced length has
  // arrived, so the header must still promise the full size.
  EXPECT_EQ(CurlPost(port_, Document(servertest::GetFileCmd("1", key, "101", box_)), body, status),
            CURLE_PARTIAL_FILE);
  EXPECT_LT(body.size(), file.size());
  bool closed = false;
  std::string response = BodyOf(
      Exchange(port_, servertest::FileRoadRequest(Document(servertest::GetFileCmd("1", key, "101", box_))),
               kWaitMs, &closed));
  EXPECT_TRUE(closed);
  const std::string block = "1OK\r\n" + std::to_string(file.size()) + "||\r\n";
  // The status block still names the full size although fewer bytes follow, which is how a client
  // on this road can notice the loss. Being an ASSERT, it also guarantees that the subtraction
  // below cannot wrap around.
  ASSERT_EQ(response.substr(0, block.size()), block);
  EXPECT_LT(response.size() - block.size(), file.size());

  server_->SetFault(ServerFault::None);
  // Set without a command name, and here it strikes an AUTH: the connection closes with not a
  // single byte sent.
  server_->SetFault(ServerFault::EarlyClose);
  response = Exchange(port_, servertest::ClientRoadRequest(Document(servertest::AuthCmd("1", box_))), kWaitMs,
                      &closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(response, "");

  server_->SetFault(ServerFault::Stall);
  response = Exchange(port_, servertest::ClientRoadRequest(Document(servertest::AuthCmd("1", box_))), kWaitMs,
                      &closed);
  EXPECT_TRUE(closed);  // after the (shortened) stall time
  EXPECT_EQ(response, "");
}

TEST_F(UpdateServerTest, StopEndsStalledConnections) {
  // Far longer than the client's 60 seconds of patience. If Stop left the connection alone, the
  // client would give up first and report closed as false.
  server_->SetStallTime(std::chrono::hours(1));
  server_->SetFault(ServerFault::Stall);
  std::promise<void> requestRead;
  std::once_flag once;
  // The first log line serves as the sign that the request has arrived. A promise can be set only
  // once and a second set_value would throw, hence call_once for any further lines.
  server_->SetLog([&](const std::string&) { std::call_once(once, [&] { requestRead.set_value(); }); });
  // Needs its own thread, because Exchange blocks until the connection ends and Stop has to be
  // called meanwhile.
  auto client = std::async(std::launch::async, [this] {
    bool closed = false;
    const std::string r = Exchange(
        port_, servertest::ClientRoadRequest(Document(servertest::AuthCmd("1", box_))), 60000, &closed);
    return std::make_pair(r, closed);
  });
  // Once the request is in, the connection stalls; Stop must end it rather than wait an hour.
  requestRead.get_future().wait();
  server_->Stop();
  const auto [response, closed] = client.get();
  EXPECT_TRUE(closed);
  EXPECT_EQ(response, "");
}

TEST_F(UpdateServerTest, HeldAnswersWaitForTheReleaseAndOtherCommandsDoNot) {
  server_->HoldAnswers("AUTH");
  // Blocks until the release, so it runs beside the test thread. Its long timeout keeps it from
  // giving up while the other command is being served.
  auto held = std::async(std::launch::async, [this] {
    return Exchange(port_, servertest::ClientRoadRequest(Document(servertest::AuthCmd("1", box_))), 60000);
  });
  while (server_->HeldAnswers() == 0) std::this_thread::yield();
  // Another command goes through meanwhile.
  const std::string list = Exchange(
      port_, servertest::ClientRoadRequest(Document(servertest::UpdaterListCmd("2", "", box_))), kWaitMs);
  EXPECT_NE(list.find("Corvane_Updater_Online_v2.2.1.zip"), std::string::npos) << list;
  // A wait of zero only asks for the state: timeout means the held client still has no complete
  // answer, although the list request has already finished.
  EXPECT_EQ(held.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  EXPECT_EQ(server_->HeldAnswers(), 1);
  server_->ReleaseHeldAnswers();
  // get waits for the client to finish, so the count is checked only after the released answer has
  // been delivered.
  EXPECT_NE(held.get().find("AUTH_OK"), std::string::npos);
  EXPECT_EQ(server_->HeldAnswers(), 0);
  // The holding has ended: the next one answers at once.
  Key();
}

// Checks that answers are not mixed up between simultaneous connections, and that the server can
// be started again after a stop.
TEST_F(UpdateServerTest, ServesParallelClientsAndRestarts) {
  std::vector<std::future<bool>> clients;
  for (int i = 0; i < 8; ++i) {
    clients.push_back(std::async(std::launch::async, [this, i] {
      BoxId box;
      // Gives the serials 00005000 to 00005007, eight digits like the demo box. These are not
      // accepted, so AUTH_KO with the request's own id is the right answer here.
      box.Serial = "0000" + std::to_string(5000 + i);
      const std::string r = BodyOf(Exchange(
          port_, servertest::ClientRoadRequest(Document(servertest::AuthCmd("1234", box))), kWaitMs));
      return RespText(r) == "AUTH_KO" && AttrOf(r, "id") == "1234";
    }));
  }
  for (auto& c : clients) EXPECT_TRUE(c.get());

  uint16_t other = 0;
  // A second start must be refused and leave the running server to be stopped below.
  EXPECT_EQ(server_->Start(0, other), UpdateServer::AlreadyRunning);
  server_->Stop();
  // Repeated on purpose: stopping a server that has already stopped must do no harm.
  server_->Stop();
  // The new port must end up in port_, because Key connects through it to show that the restarted
  // server answers.
  ASSERT_EQ(server_->Start(0, port_), UpdateServer::Started);
  Key();
}
