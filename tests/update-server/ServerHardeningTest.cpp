// The development server under hostile conditions: links in its data folder that lead out of it, a
// flood of clients that trickle their requests, clients that hang up in the middle of a file, idle
// clients that keep their answered connections open, a deeply nested request, a request with an
// element of very many attributes, and the fault switches on the self-update archive.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "DemoServerFixture.h"
#include "ServerTestSupport.h"
#include "devtools/update-server/CommandProcessor.h"
#include "devtools/update-server/UpdateServer.h"
#include "serverclient/ServerClientTiming.h"

using boxtool::updateserver::CommandProcessor;
using boxtool::updateserver::ServerData;
using boxtool::updateserver::ServerFault;
using boxtool::updateserver::UpdateServer;
using servertest::AttrOf;
using servertest::BodyOf;
using servertest::BoxId;
using servertest::Document;
using servertest::RespText;

namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 5000;
constexpr const char* kArchivePath = "/support/files/UPDATER/Corvane_Updater_Online_v2.2.1.zip";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy of the demo data folder that a test may change.
class DataCopy {
 public:
  DataCopy() { fs::copy(servertest::DemoDataFolder(), Path(), fs::copy_options::recursive); }
  std::string Path() const { return scratch_.Path() + "/data"; }
  std::string Outside() const { return scratch_.Path() + "/outside.txt"; }
  ServerData Load() const {
    ServerData data;
    std::string error;
    EXPECT_EQ(data.Load(Path(), error), ServerData::Ok) << error;
    return data;
  }

 private:
  servertest::ScratchFolder scratch_;
};

TEST(ServerDataLinks, AFileOrArchiveThatLinksOutOfTheDataFolderIsNotServed) {
  DataCopy copy;
  std::ofstream(copy.Outside()) << "secret outside the data folder\n";
  // A listed file and the archive of a listed version, both links to a file outside files/.
  fs::remove(copy.Path() + "/files/Read_me.txt");
  fs::create_symlink(copy.Outside(), copy.Path() + "/files/Read_me.txt");
  fs::remove(copy.Path() + "/files/UPDATER/Corvane_Updater_Online_v2.2.1.zip");
  fs::create_symlink(copy.Outside(), copy.Path() + "/files/UPDATER/Corvane_Updater_Online_v2.2.1.zip");
  // A link inside files/ to another file inside it stays servable.
  fs::remove(copy.Path() + "/files/NF04/NF04_release_notes.txt");
  fs::create_symlink("../Archive/NF04_firmware_0.9.0.hex",
                     copy.Path() + "/files/NF04/NF04_release_notes.txt");

  CommandProcessor processor(copy.Load());
  const BoxId box;
  const std::string key =
      AttrOf(processor.Handle(Document(servertest::AuthCmd("1", box)), false).Body, "serverkey");
  const auto get = [&](const std::string& id) {
    return processor.Handle(Document(servertest::GetFileCmd("2", key, id, box)), false);
  };
  EXPECT_EQ(get("1").Body, CommandProcessor::ErrorAnswer(CommandProcessor::kFileNotFound, "File not found"));
  EXPECT_EQ(get("1").File, nullptr);
  std::string linked;
  const auto inside = get("102");
  ASSERT_NE(inside.File, nullptr);
  ASSERT_TRUE(inside.File->ReadAll(linked));
  EXPECT_EQ(linked, ReadFile(copy.Path() + "/files/Archive/NF04_firmware_0.9.0.hex"));

  UpdateServer server(copy.Load());
  uint16_t port = 0;
  ASSERT_EQ(server.Start(0, port), UpdateServer::Started);
  std::string body;
  long status = 0;
  ASSERT_TRUE(servertest::HttpGet(port, kArchivePath, body, status, kWaitMs));
  EXPECT_EQ(status, 404);
  EXPECT_EQ(body.find("secret"), std::string::npos);
}

class ServerUnderLoad : public servertest::DemoServerTest {
 protected:
  bool AuthAnswered() {
    const std::string r = BodyOf(servertest::Exchange(
        port_, servertest::ClientRoadRequest(Document(servertest::AuthCmd("77", BoxId{}))), kWaitMs));
    return RespText(r) == "AUTH_OK";
  }
};

TEST_F(ServerUnderLoad, AFloodOfTricklingClientsDoesNotLockOthersOut) {
  // More slow clients than the server keeps connections for, each having sent one byte of a request.
  std::vector<std::unique_ptr<servertest::Connection>> slow;
  for (int i = 0; i < 80; ++i) {
    slow.push_back(std::make_unique<servertest::Connection>(port_));
    slow.back()->Send("P");
  }
  EXPECT_TRUE(AuthAnswered());
  for (auto& c : slow) c->Send("O");
  EXPECT_TRUE(AuthAnswered());
}

// The server on a copy of the demo data whose self-update archive and firmware file 101 hold 2 MiB
// each, more than the socket buffers take: a client that hangs up leaves the server in the middle of
// the file.
class HangUpTest : public testing::TestWithParam<std::string (*)(const std::string& key)> {
 protected:
  void SetUp() override {
    std::mt19937 random(7);
    big_.resize(2u << 20);
    for (char& b : big_) b = static_cast<char>(random());
    for (const char* file :
         {"/files/UPDATER/Corvane_Updater_Online_v2.2.1.zip", "/files/NF04/NF04_firmware_1.0.0.hex"})
      std::ofstream(copy_.Path() + file, std::ios::binary | std::ios::trunc) << big_;
    server_ = std::make_unique<UpdateServer>(copy_.Load());
    ASSERT_EQ(server_->Start(0, port_), UpdateServer::Started);
    key_ = AttrOf(
        BodyOf(servertest::Exchange(
            port_, servertest::ClientRoadRequest(Document(servertest::AuthCmd("1", BoxId{}))), kWaitMs)),
        "serverkey");
    ASSERT_FALSE(key_.empty());
  }

  DataCopy copy_;
  std::string big_;
  std::unique_ptr<UpdateServer> server_;
  uint16_t port_ = 0;
  std::string key_;
};

std::string ArchiveGet(const std::string&) {
  return std::string("GET ") + kArchivePath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}
std::string GetFileOnTheClientRoad(const std::string& key) {
  return servertest::ClientRoadRequest(Document(servertest::GetFileCmd("2", key, "101", BoxId{})));
}
std::string GetFileOnTheFileRoad(const std::string& key) {
  return servertest::FileRoadRequest(Document(servertest::GetFileCmd("3", key, "101", BoxId{})));
}

TEST_P(HangUpTest, ClientsThatHangUpDuringTheFileLeaveTheServerServing) {
  const std::string request = GetParam()(key_);
  for (int i = 0; i < 120; ++i) {
    servertest::Connection c(port_);
    c.Send(request);
    // Half of them go at once, the others once the answer has begun; none reads the file.
    if (i % 2 == 1) {
      ASSERT_TRUE(c.ReadUntil("\r\n\r\n", kWaitMs)) << i;
    }
  }
  bool closed = false;
  const std::string whole = servertest::Exchange(port_, request, kWaitMs, &closed);
  EXPECT_TRUE(closed);
  ASSERT_GE(whole.size(), big_.size());
  EXPECT_TRUE(whole.compare(whole.size() - big_.size(), big_.size(), big_) == 0);
  EXPECT_EQ(RespText(BodyOf(servertest::Exchange(
                port_, servertest::ClientRoadRequest(Document(servertest::AuthCmd("4", BoxId{}))), kWaitMs))),
            "AUTH_OK");
}

std::string RequestName(const testing::TestParamInfo<HangUpTest::ParamType>& info) {
  const char* names[] = {"ArchiveGet", "GetFileOnTheClientRoad", "GetFileOnTheFileRoad"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Requests, HangUpTest,
                         testing::Values(&ArchiveGet, &GetFileOnTheClientRoad, &GetFileOnTheFileRoad),
                         RequestName);

// Clients that keep their connection open once it is answered, as an idle keep-alive client does:
// every 250 ms each sends its next request on the connection it keeps (which the server, done with
// it, never answers), and one that finds its connection reset by the server connects again and sends
// its request there. Runs on a thread of its own until destroyed.
class IdleClients {
 public:
  IdleClients(uint16_t port, int count, std::string request)
      : port_(port), count_(count), request_(std::move(request)), thread_([this] { Run(); }) {}
  ~IdleClients() {
    stop_ = true;
    thread_.join();
  }
  // Answers received so far (the first bytes of each answered connection count once).
  int Answers() const { return answers_; }

 private:
  struct Client {
    int Fd = -1;
    bool Answered = false;
    bool Ended = false;  // the answer's end (the server's half-close) has been read
    std::chrono::steady_clock::time_point LastSend;
  };

  void Connect(Client& c) {
    c = Client{};
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // A full accept queue must not hold the other clients up for long.
    timeval tv{0, 200000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port_);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::send(fd, request_.data(), request_.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request_.size())) {
      ::close(fd);
      return;
    }
    c.Fd = fd;
    c.LastSend = std::chrono::steady_clock::now();
  }

  void Drop(Client& c) {
    ::close(c.Fd);
    c.Fd = -1;
  }

  void Run() {
    std::vector<Client> clients(static_cast<size_t>(count_));
    std::vector<pollfd> polls(clients.size());
    char sink[16384];
    while (!stop_) {
      const auto now = std::chrono::steady_clock::now();
      for (size_t i = 0; i < clients.size(); ++i) {
        Client& c = clients[i];
        if (c.Fd < 0) {
          Connect(c);
        } else if (c.Answered && now - c.LastSend > std::chrono::milliseconds(250)) {
          c.LastSend = now;
          if (::send(c.Fd, request_.data(), request_.size(), MSG_NOSIGNAL) < 0) Drop(c);
        }
        polls[i] = pollfd{c.Fd, static_cast<short>(c.Ended ? 0 : POLLIN), 0};
      }
      if (::poll(polls.data(), polls.size(), 10) <= 0) continue;
      for (size_t i = 0; i < clients.size(); ++i) {
        Client& c = clients[i];
        if (c.Fd < 0 || polls[i].revents == 0) continue;
        if ((polls[i].revents & (POLLERR | POLLHUP)) != 0) {
          Drop(c);  // reset: the server let the connection go
          continue;
        }
        const ssize_t n = ::recv(c.Fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n > 0 && !c.Answered) {
          c.Answered = true;
          ++answers_;
        }
        if (n == 0 && c.Answered) {
          c.Ended = true;  // the answer's end: the client keeps its side open all the same
        } else if (n == 0 || (n < 0 && errno != EAGAIN)) {
          Drop(c);  // closed unanswered, or reset
        }
      }
    }
    for (Client& c : clients) {
      if (c.Fd >= 0) ::close(c.Fd);
    }
  }

  const uint16_t port_;
  const int count_;
  const std::string request_;
  std::atomic<bool> stop_{false};
  std::atomic<int> answers_{0};
  std::thread thread_;
};

TEST_F(ServerUnderLoad, IdleClientsThatKeepTheirAnsweredConnectionsDoNotLockOthersOut) {
  // More idle clients than the server keeps connections for.
  constexpr int kIdle = 80;
  IdleClients idle(port_, kIdle, servertest::ClientRoadRequest(Document(servertest::AuthCmd("5", BoxId{}))));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (idle.Answers() < kIdle && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GE(idle.Answers(), kIdle);
  // A normal client's requests, spread over half a second.
  int answered = 0;
  constexpr int kRequests = 40;
  for (int i = 0; i < kRequests; ++i) {
    answered += AuthAnswered() ? 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(answered, kRequests);
}

TEST_F(ServerUnderLoad, AHostileDocumentIsRefusedAndTheServerGoesOn) {
  // 100,000 start tags would take the parser as many levels of recursion deep.
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "<request>";
  // 100,000 attributes of different names on one element would have the parser compare each with
  // all the ones before it: some 5 * 10^9 name comparisons.
  std::string wide = "<CorvaneUpdater><cmd type=\"AUTH\"";
  for (int i = 0; i < 100000; ++i) {
    wide += " n";
    for (int n = i; n > 0; n /= 26) wide += static_cast<char>('a' + n % 26);
    wide += "=''";
  }
  wide += "/></CorvaneUpdater>";
  for (const std::string& document : {nested, wide}) {
    const std::string answer = servertest::Exchange(port_, servertest::ClientRoadRequest(document), kWaitMs);
    EXPECT_EQ(BodyOf(answer),
              CommandProcessor::ErrorAnswer(CommandProcessor::kMalformedRequest, "Malformed request"));
    EXPECT_TRUE(AuthAnswered());
  }
}

TEST_F(ServerUnderLoad, ARequestThatTricklesInIsGivenUpAtItsDeadline) {
  server_->SetRequestDeadline(std::chrono::milliseconds(300));
  servertest::Connection c(port_);
  const std::string request = servertest::ClientRoadRequest(Document(servertest::AuthCmd("1", BoxId{})));
  // One byte every 50 ms never lets the read time-out strike, but the request's deadline does.
  bool closed = false;
  for (size_t i = 0; i < 60 && !closed; ++i) {
    c.Send(request.substr(i, 1));
    closed = c.ReadToEnd(50);
  }
  EXPECT_TRUE(closed);
  EXPECT_EQ(c.Received(), "");
  server_->SetRequestDeadline(std::chrono::seconds(15));
  EXPECT_TRUE(AuthAnswered());
}

TEST_F(ServerUnderLoad, TheFaultSwitchesApplyToTheArchiveGet) {
  const std::string archive =
      ReadFile(servertest::DemoDataFolder() + "/files/UPDATER/Corvane_Updater_Online_v2.2.1.zip");
  std::string body;
  long status = 0;

  server_->SetFault(ServerFault::ErrorAnswer, "ARCHIVE");
  ASSERT_TRUE(servertest::HttpGet(port_, kArchivePath, body, status, kWaitMs));
  EXPECT_EQ(status, 500);
  // A fault for another command leaves the archive alone.
  server_->SetFault(ServerFault::None);
  server_->SetFault(ServerFault::ErrorAnswer, "AUTH");
  body.clear();
  ASSERT_TRUE(servertest::HttpGet(port_, kArchivePath, body, status, kWaitMs));
  EXPECT_EQ(body, archive);

  server_->SetFault(ServerFault::BrokenCrc, "ARCHIVE");
  body.clear();
  ASSERT_TRUE(servertest::HttpGet(port_, kArchivePath, body, status, kWaitMs));
  ASSERT_EQ(body.size(), archive.size());
  EXPECT_NE(body, archive);

  server_->SetFault(ServerFault::ShortBody, "ARCHIVE");
  body.clear();
  EXPECT_FALSE(servertest::HttpGet(port_, kArchivePath, body, status, kWaitMs));

  server_->SetFault(ServerFault::Stall, "ARCHIVE");
  body.clear();
  EXPECT_FALSE(servertest::HttpGet(port_, kArchivePath, body, status, kWaitMs));

  // The slow body arrives whole, in pieces.
  server_->SetSlowBody(16, std::chrono::milliseconds(1));
  server_->SetFault(ServerFault::SlowBody, "ARCHIVE");
  body.clear();
  ASSERT_TRUE(servertest::HttpGet(port_, kArchivePath, body, status, kWaitMs));
  EXPECT_EQ(body, archive);
}

TEST(ServerFaultNames, EveryFaultHasItsFlagName) {
  const std::pair<const char*, ServerFault> names[] = {{"none", ServerFault::None},
                                                       {"error-answer", ServerFault::ErrorAnswer},
                                                       {"wrong-id", ServerFault::WrongRequestId},
                                                       {"broken-crc", ServerFault::BrokenCrc},
                                                       {"short-body", ServerFault::ShortBody},
                                                       {"early-close", ServerFault::EarlyClose},
                                                       {"stall", ServerFault::Stall},
                                                       {"bad-version-name", ServerFault::BadVersionName},
                                                       {"slow-body", ServerFault::SlowBody}};
  for (const auto& [name, fault] : names) {
    ServerFault parsed = ServerFault::Stall;
    EXPECT_TRUE(boxtool::updateserver::ParseServerFault(name, parsed)) << name;
    EXPECT_EQ(parsed, fault) << name;
  }
  ServerFault unchanged = ServerFault::None;
  EXPECT_FALSE(boxtool::updateserver::ParseServerFault("slow", unchanged));
}

}  // namespace
