// The client against the development update server on loopback, with a file large enough to cross
// many reads: both roads deliver it byte for byte with steady progress, and a download that breaks
// off leaves the file that was there before.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "devtools/update-server/UpdateServer.h"
#include "serverclient/AnswerParsers.h"
#include "serverclient/ClientState.h"
#include "serverclient/Envelope.h"
#include "serverclient/RawPostDownload.h"
#include "serverclient/ServerClientTiming.h"
#include "serverclient/ServerTransaction.h"
#include "serverclient/XmlCommands.h"

namespace NivexClient {
namespace {

using boxtool::updateserver::ServerData;
using boxtool::updateserver::ServerFault;
using boxtool::updateserver::UpdateServer;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

// Stands in for the envelope's pause, so that the enveloped runs do not wait.
void NoPause(unsigned) {}

// Each case gets its own server on a loopback port and a client that has already passed
// authorisation, so the test bodies only download. The progress callbacks write into the fixture's
// counters, which the tests read afterwards.
class EndToEndTest : public ::testing::TestWithParam<int> {  // the parameter is CryptMode
 protected:
  void SetUp() override {
    Timing().EnvelopePause = &NoPause;
    std::filesystem::create_directories(data_.File("files"));
    // The same product code and serial go into DeviceInfo below; the two places must be changed
    // together.
    Write("boxes.txt", "NF04|00004711|known|\n");
    Write("owners.txt", "");
    Write("tools.txt", "");
    // The id 500 and the name big.bin come back as SelectedFileId and SelectedFileName.
    Write("catalogue.txt", "file|500|0|10|0|big.bin\n");
    // This makes 3145745 bytes; the odd 17 keep the size from being a multiple of a usual buffer
    // size, so a short last read is covered too.
    file_.resize(3 * 1024 * 1024 + 17);
    // Neighbouring bytes differ by 16 or 17 (0, 16, 32, 49 and so on, modulo 256), so the content
    // is not one repeated value that would hide misplaced bytes.
    for (size_t i = 0; i < file_.size(); ++i) file_[i] = static_cast<char>((i * 131) >> 3);
    Write("files/big.bin", file_);
    ServerData data;
    std::string error;
    ASSERT_EQ(ServerData::Ok, data.Load(data_.Path(), error)) << error;
    server_ = std::make_unique<UpdateServer>(std::move(data));
    // Ten times the 300 ms that the stall case gives the client's waits, so that the client gives
    // up first.
    server_->SetStallTime(std::chrono::milliseconds(3000));
    uint16_t port = 0;
    ASSERT_EQ(UpdateServer::Started, server_->Start(0, port));

    // This has to come before the settings below, because it empties the endpoint and the device
    // data and puts CryptMode back to 1.
    InitClientModule();
    ServerEndpoint = {"127.0.0.1", port, "/support/api_support.php", "127.0.0.1"};
    CryptMode = static_cast<uint8_t>(GetParam());
    DeviceInfo.ProcessorModel = "PIC32MX795F512L";
    DeviceInfo.ProductCode = "NF04";
    DeviceInfo.Serial = "00004711";
    DeviceInfo.Reseller = "Workshop";
    DeviceInfo.ProgDate = "01-01-2024";
    std::string answer;
    ASSERT_EQ(0, RunServerCommand(CmdAuth, answer, nullptr, true, nullptr));
    // 2 is the result for AUTH_OK; parsing also stores the server key from the answer in the
    // client state.
    ASSERT_EQ(2, ParseAuthAnswer(answer));
    SelectedFileId = "500";
    SelectedFileName = "big.bin";

    progress_.OnBegin = [this](void*, uint32_t, int64_t expected) { expected_ = expected; };
    progress_.OnProgress = [this](void*, uint32_t, int64_t count) {
      // A count equal to the last one is unsteady too, and so is a first report of 0, as last_
      // starts at 0.
      if (count <= last_) steady_ = false;
      last_ = count;
      ++chunks_;
    };
    progress_.OnEnd = [this](void*, uint32_t) { ++ends_; };
  }
  // GoogleTest runs this even when an ASSERT in SetUp failed, so server_ may still be null. The
  // timing is shared by the whole process and must go back to its defaults for later tests.
  void TearDown() override {
    if (server_) server_->Stop();
    Timing() = ServerClientTiming{};
  }
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // server loads it.
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(data_.File(name), std::ios::binary) << content;
  }
  void ExpectWholeFileProgress() {
    EXPECT_EQ(static_cast<int64_t>(file_.size()), expected_);
    EXPECT_EQ(static_cast<int64_t>(file_.size()), last_);
    EXPECT_TRUE(steady_);
    EXPECT_GT(chunks_, 1);
    EXPECT_EQ(1, ends_);
  }

  // The server's data and the download target are separate directories, so that out_.Entries()
  // lists only what the download left.
  TempDir data_, out_;
  std::string file_;
  std::unique_ptr<UpdateServer> server_;
  stProgress progress_{};
  int64_t expected_ = -1, last_ = 0;
  bool steady_ = true;
  int chunks_ = 0, ends_ = 0;
};

TEST_P(EndToEndTest, HandWrittenRoadDeliversTheWholeFile) {
  ASSERT_EQ(0, DownloadServerFile(CmdGetFileToFile, out_.File("big.bin"), &progress_, false, nullptr));
  // Compared inside EXPECT_TRUE, as EXPECT_EQ would print megabytes on a failure. The directory
  // listing then shows that no partial file stayed beside the target.
  EXPECT_TRUE(ReadFileBytes(out_.File("big.bin")) == file_);
  EXPECT_EQ(std::vector<std::string>{"big.bin"}, out_.Entries());
  ExpectWholeFileProgress();
}

TEST_P(EndToEndTest, HttpClientRoadDeliversTheWholeFileIntoMemory) {
  std::string answer;
  ASSERT_EQ(0, RunServerCommand(CmdGetFileToMemory, answer, &progress_, false, nullptr));
  EXPECT_TRUE(answer == file_);
  ExpectWholeFileProgress();
}

TEST_P(EndToEndTest, ABrokenOffDownloadKeepsThePreviousFile) {
  std::ofstream(out_.File("big.bin"), std::ios::binary) << "previous";
  // Stall has to stay last, because the waits shortened for it are not restored until TearDown.
  const std::pair<ServerFault, int> faults[] = {{ServerFault::ShortBody, RawDownloadSizeMismatch},
                                                {ServerFault::EarlyClose, RawDownloadProtocolFailed},
                                                {ServerFault::Stall, RawDownloadProtocolFailed}};
  for (const auto& [fault, result] : faults) {
    if (fault == ServerFault::Stall) {
      // Only the stall needs the waits shortened; the other faults end by the server's close.
      Timing().RawHeaderMs = 300;
      Timing().RawBodyMs = 300;
    }
    // Set only now, so the authorisation in SetUp ran without a fault.
    server_->SetFault(fault, "GETFILE");
    EXPECT_EQ(result, DownloadServerFile(CmdGetFileToFile, out_.File("big.bin"), &progress_, false, nullptr));
    EXPECT_EQ("previous", ReadFileBytes(out_.File("big.bin")));
    EXPECT_EQ(std::vector<std::string>{"big.bin"}, out_.Entries());
  }
}

INSTANTIATE_TEST_SUITE_P(CryptMode, EndToEndTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Enveloped" : "Plain"; });

}  // namespace
}  // namespace NivexClient
