// The server against the tool's own client: every command through the client's dispatcher, on both
// roads, in and out of the envelope, and the client's reaction to each misbehaviour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ServerTestSupport.h"
#include "devtools/update-server/UpdateServer.h"
#include "serverclient/AnswerParsers.h"
#include "serverclient/ClientState.h"
#include "serverclient/Envelope.h"
#include "serverclient/RawPostDownload.h"
#include "serverclient/ServerClientTiming.h"
#include "serverclient/ServerTransaction.h"

using boxtool::updateserver::ServerData;
using boxtool::updateserver::ServerFault;
using boxtool::updateserver::UpdateServer;

namespace nc = NivexClient;

namespace {

// Command numbers as the client's dispatcher takes them. A file goes to memory through
// RunServerCommand with 4, which fills the answer string, and to disk through DownloadServerFile
// with 6, which takes a target path.
constexpr int kAuth = 1, kRegister = 2, kFileList = 3, kGetFileToMemory = 4, kGetFileToFile = 6,
              kUpdaterList = 8;

// Reads in binary mode, so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The client keeps its endpoint, box, mode and selection in namespace-wide variables, so SetUp
// assigns them for each test and a test changes them in place, without a client object.
class ClientInterop : public testing::TestWithParam<int> {  // the parameter is CryptMode
 protected:
  void SetUp() override {
    // Timing() outlives the test, so this change holds until TearDown assigns a default
    // ServerClientTiming.
    nc::Timing().EnvelopePause = nullptr;
    ServerData data;
    std::string error;
    ASSERT_EQ(data.Load(servertest::DemoDataFolder(), error), ServerData::Ok) << error;
    server_ = std::make_unique<UpdateServer>(std::move(data));
    server_->SetStallTime(std::chrono::milliseconds(2000));
    uint16_t port = 0;
    // No port is fixed here: Start is given 0 and writes the port it listens on into port, which
    // must happen before the endpoint below is filled in.
    ASSERT_EQ(server_->Start(0, port), UpdateServer::Started);

    nc::InitClientModule();
    nc::ServerEndpoint.Host = "127.0.0.1";
    nc::ServerEndpoint.Port = port;
    nc::ServerEndpoint.Path = "/support/api_support.php";
    nc::ServerEndpoint.HostHeader = "127.0.0.1";
    // 0 sends requests plain and 1 sends them in the envelope; several expectations below branch
    // on it.
    nc::CryptMode = static_cast<uint8_t>(GetParam());
    // The demo data knows this box: product NF04 with serial 00004711 is answered AUTH_OK. Tests
    // that need an unknown or a blacklisted box change only the serial.
    nc::DeviceInfo.ProcessorModel = "PIC32MX795F512L";
    nc::DeviceInfo.ProductCode = "NF04";
    nc::DeviceInfo.Serial = "00004711";
    nc::DeviceInfo.Reseller = "Demo Workshop";
    nc::DeviceInfo.ProgDate = "15-03-2024";
  }
  void TearDown() override {
    server_->Stop();
    // Also undoes the raw time-outs that the misbehaviour test shortens.
    nc::Timing() = nc::ServerClientTiming{};
    nc::FinalClientModule();
  }

  // Runs AUTH and returns the parsed code: 1 for AUTH_KO, 2 for AUTH_OK, 3 for BLACKLIST, -1 when
  // the answer's id does not fit the request. The client keeps the server key, so later commands
  // depend on this call.
  int Auth() {
    std::string answer;
    EXPECT_EQ(nc::RunServerCommand(kAuth, answer, nullptr, true, nullptr), 0);
    return nc::ParseAuthAnswer(answer);
  }
  // FILELIST of FolderId; the names of the entries.
  std::vector<std::string> List(const std::string& folderId, int* result = nullptr) {
    // The folder travels through client state, not through an argument of RunServerCommand, so it
    // must be set before the command runs.
    nc::FolderId = folderId;
    std::string answer;
    EXPECT_EQ(nc::RunServerCommand(kFileList, answer, nullptr, true, nullptr), 0);
    std::vector<std::string> names;
    const int r = nc::ParseFileListAnswer(
        answer,
        [&](std::unique_ptr<nc::FileInfo> e, int, void*) {
          // Name and type are joined, so a folder and a link to it stay apart: Beta/00 is the
          // folder, Beta/L0 the link.
          names.push_back(e->Name + "/" + e->Type);
          return 1;
        },
        0, nullptr);
    if (result) *result = r;
    return names;
  }

  std::unique_ptr<UpdateServer> server_;
  servertest::ScratchFolder scratch_;
};

}  // namespace

TEST_P(ClientInterop, WholeConversation) {
  std::string answer;
  // Runs before AUTH on purpose: the updater list needs no server key, while the file lists and
  // downloads further down do.
  ASSERT_EQ(nc::RunServerCommand(kUpdaterList, answer, nullptr, true, nullptr), 0);
  EXPECT_NE(answer.find("Corvane_Updater_Online_v2.2.1.zip"), std::string::npos);

  EXPECT_EQ(Auth(), 2);  // AUTH_OK
  EXPECT_EQ(nc::DeviceAuthorised, 1);
  int r = 0;
  EXPECT_EQ(List("0", &r), (std::vector<std::string>{"NF04/00", "Archive/00", "Read_me.txt/10", "Beta/L0"}));
  EXPECT_EQ(r, 7);
  // CurrentPath follows the folder listed last: empty for the root, NF04 for folder 10.
  EXPECT_EQ(nc::CurrentPath, "");
  EXPECT_EQ(List("10"), (std::vector<std::string>{"Beta/00", "NF04_firmware_1.0.0.hex/10",
                                                  "NF04_release_notes.txt/10", "../L1"}));
  EXPECT_EQ(nc::CurrentPath, "NF04");

  const std::string files = servertest::DemoDataFolder() + "/files/";
  nc::SelectedFileId = "101";
  nc::SelectedFileName = "NF04_firmware_1.0.0.hex";
  nc::stProgress progress{};
  int64_t progressed = 0;
  progress.OnProgress = [&](void*, uint32_t, int64_t n) { progressed = n; };
  // The false asks for no unpacking, because the server sends file bytes plain even when the
  // request came in an envelope.
  ASSERT_EQ(nc::RunServerCommand(kGetFileToMemory, answer, &progress, false, nullptr), 0);
  EXPECT_EQ(answer, ReadFile(files + "NF04/NF04_firmware_1.0.0.hex"));

  nc::SelectedFileId = "102";
  nc::SelectedFileName = "NF04_release_notes.txt";
  const std::string target = scratch_.Path() + "/notes.txt";
  ASSERT_EQ(nc::DownloadServerFile(kGetFileToFile, target, &progress, false, nullptr), 0);
  EXPECT_EQ(ReadFile(target), ReadFile(files + "NF04/NF04_release_notes.txt"));
  EXPECT_GT(progressed, 0);
}

TEST_P(ClientInterop, UnknownBoxRegistersAndBlacklistedBoxIsBlocked) {
  nc::DeviceInfo.Serial = "00004712";
  EXPECT_EQ(Auth(), 1);  // AUTH_KO
  // Name and password hold characters that XML reserves, so the registration also exercises the
  // escaping between client and server.
  nc::UserInfo.Name = "Ana & Bo";
  nc::UserInfo.EMail = "ana@example.com";
  nc::UserInfo.Password = "p<w>\"'";
  nc::UserInfo.CountryCode = "ES";
  std::string answer;
  ASSERT_EQ(nc::RunServerCommand(kRegister, answer, nullptr, true, nullptr), 0);
  EXPECT_EQ(nc::ParseAuthAnswer(answer), 4);  // REGISTER_OK
  // The same serial that gave 1 above now gives 2, because the registration made the box known to
  // the server.
  EXPECT_EQ(Auth(), 2);

  nc::DeviceInfo.Serial = "00000666";
  EXPECT_EQ(Auth(), 3);  // BLACKLIST
  EXPECT_EQ(nc::DeviceBlacklisted, 1);
  // Its key opens no list: the error answer is refused by the enveloped road, and is no list on
  // the plain one.
  ASSERT_EQ(nc::RunServerCommand(kFileList, answer, nullptr, true, nullptr), nc::CryptMode ? 48 : 0);
  if (!nc::CryptMode) {
    EXPECT_EQ(answer, "EC06::Not authorised");
  }
}

TEST_P(ClientInterop, DownloadRefusedForAnUnknownFile) {
  ASSERT_EQ(Auth(), 2);
  // No demo file has this id. The refusal has a result of its own, apart from a broken transfer,
  // and must leave no target file behind.
  nc::SelectedFileId = "999";
  nc::stProgress progress{};
  const std::string target = scratch_.Path() + "/x.bin";
  EXPECT_EQ(nc::DownloadServerFile(kGetFileToFile, target, &progress, false, nullptr),
            nc::RawDownloadRefused);
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_P(ClientInterop, MisbehavioursReachTheClientAsItsFaults) {
  ASSERT_EQ(Auth(), 2);
  std::string answer;

  server_->SetFault(ServerFault::WrongRequestId);
  // The command itself still succeeds, as Auth expects 0 from it; the wrong id is noticed only
  // when the answer is parsed.
  EXPECT_EQ(Auth(), -1);
  server_->SetFault(ServerFault::None);

  // The second argument limits the fault to that one command.
  server_->SetFault(ServerFault::ErrorAnswer, "AUTH");
  const int r = nc::RunServerCommand(kAuth, answer, nullptr, true, nullptr);
  if (nc::CryptMode) {
    EXPECT_EQ(r, nc::TransactionErrorAnswer);
  } else {
    EXPECT_EQ(r, 0);
    EXPECT_EQ(answer, "EC90::Forced error");  // the plain road hands it over unchanged
  }
  server_->SetFault(ServerFault::None);

  // Only an envelope carries a CRC, so the plain run leaves this out. Unlike the error answer
  // above, the command reports 0 here and just the empty answer shows the failure.
  if (nc::CryptMode) {
    server_->SetFault(ServerFault::BrokenCrc);
    EXPECT_EQ(nc::RunServerCommand(kAuth, answer, nullptr, true, nullptr), 0);
    EXPECT_EQ(answer, "");  // unpacking failed: no answer
    server_->SetFault(ServerFault::None);
  }

  // The faults above left the client without a server key; a fresh AUTH hands one out.
  ASSERT_EQ(Auth(), 2);
  nc::SelectedFileId = "101";
  nc::stProgress progress{};
  const std::string target = scratch_.Path() + "/pkg.hex";
  // A body shorter than announced is told apart from a connection closed early: the first gives a
  // size mismatch, the second a protocol failure.
  server_->SetFault(ServerFault::ShortBody, "GETFILE");
  EXPECT_EQ(nc::DownloadServerFile(kGetFileToFile, target, &progress, false, nullptr),
            nc::RawDownloadSizeMismatch);
  server_->SetFault(ServerFault::EarlyClose, "GETFILE");
  EXPECT_EQ(nc::DownloadServerFile(kGetFileToFile, target, &progress, false, nullptr),
            nc::RawDownloadProtocolFailed);

  // Far below the 2000 ms stall time set in SetUp, so the client gives up first and the test stays
  // short.
  nc::Timing().RawHeaderMs = 200;
  nc::Timing().RawBodyMs = 200;
  server_->SetFault(ServerFault::Stall, "GETFILE");
  EXPECT_EQ(nc::DownloadServerFile(kGetFileToFile, target, &progress, false, nullptr),
            nc::RawDownloadProtocolFailed);
  // One check covers the three failed downloads, since they share the target path.
  EXPECT_FALSE(std::filesystem::exists(target));
}

// The memory road without unpacking reports no failed post, but hands over nothing of a body that was
// cut off: the caller sees an empty answer, never the part that had arrived.
TEST_P(ClientInterop, AGetFileIntoMemoryCutOffGivesAnEmptyAnswer) {
  ASSERT_EQ(Auth(), 2);
  nc::SelectedFileId = "101";
  // Filled beforehand, so that an answer merely left untouched would fail the check.
  std::string answer = "left over";
  server_->SetFault(ServerFault::ShortBody, "GETFILE");
  EXPECT_EQ(nc::RunServerCommand(kGetFileToMemory, answer, nullptr, false, nullptr), 0);
  EXPECT_EQ(answer, "");
  server_->SetFault(ServerFault::EarlyClose, "GETFILE");
  EXPECT_EQ(nc::RunServerCommand(kGetFileToMemory, answer, nullptr, false, nullptr), 0);
  EXPECT_EQ(answer, "");
  server_->SetFault(ServerFault::None);
  // With the fault gone the same key and file id work again: the cut transfers did not cost the
  // client its authorisation.
  ASSERT_EQ(nc::RunServerCommand(kGetFileToMemory, answer, nullptr, false, nullptr), 0);
  EXPECT_EQ(answer, ReadFile(servertest::DemoDataFolder() + "/files/NF04/NF04_firmware_1.0.0.hex"));
}

// Runs each test twice, with Plain or Enveloped at the end of its name.
INSTANTIATE_TEST_SUITE_P(CryptMode, ClientInterop, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) {
                           return i.param ? "Enveloped" : "Plain";
                         });
