// The development server under hostile conditions: links in its data folder that lead out of it, a
// flood of clients that trickle their requests, a deeply nested request, a request with an element of
// very many attributes, and the fault switches on the self-update archive.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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
