// The development update server as the download benchmark's peer, in a process of its own: a scratch
// data folder with one known box and one file, an AUTH for the server key, then the GETFILE request in
// the envelope.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DownloadPeer.h"
#include "bench/support/ChildProcess.h"
#include "serverclient/AnswerParsers.h"
#include "serverclient/ClientState.h"
#include "serverclient/Envelope.h"
#include "serverclient/ServerClientTiming.h"
#include "serverclient/ServerTransaction.h"
#include "serverclient/XmlCommands.h"

namespace bench_support {

namespace fs = std::filesystem;

// Prepares a running server and a ready-made request for it, all in the constructor, where the
// order matters: the data folder is filled, the server started on it, its port read from its
// output, the client module's globals pointed at that port, AUTH exchanged, and the GETFILE
// document enveloped into request. A step that reports failure sets error and returns with request
// still empty, which Ready() turns into false. Folder name and client state are shared within the
// process, so two peers cannot be used side by side.
struct DownloadPeer::Impl {
  std::string dir;
  bench::ChildProcess server;
  uint16_t port = 0;
  std::string error;
  NivexClient::MemoryStream request;
};

namespace {

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

DownloadPeer::DownloadPeer(size_t fileSize) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.dir = (fs::temp_directory_path() / ("boxtool-dl-peer-" + std::to_string(::getpid()))).string();
  fs::create_directories(m.dir + "/files");
  WriteFile(m.dir + "/boxes.txt", "NF04|00004711|known|\n");
  WriteFile(m.dir + "/owners.txt", "");
  WriteFile(m.dir + "/tools.txt", "");
  WriteFile(m.dir + "/catalogue.txt", "file|500|0|10|0|big.bin\n");
  {
    // The block frees this copy once it is written, so it does not sit in memory during the
    // benchmark.
    std::string bytes(fileSize, '\0');
    for (size_t i = 0; i < fileSize; ++i) bytes[i] = FileByte(i);
    WriteFile(m.dir + "/files/big.bin", bytes);
  }
  if (!m.server.Start({BOXTOOL_UPDATE_SERVER_PATH, "--port", "0", "--data", m.dir})) {
    m.error = "the development server cannot be started";
    return;
  }
  // It tells its port on its first line: "update-server: listening on http://127.0.0.1:PORT/ ...".
  std::string line;
  const std::string marker = "listening on http://127.0.0.1:";
  if (!m.server.ReadLine(line, 10000) || line.find(marker) == std::string::npos) {
    m.error = "the development server did not start: " + line;
    return;
  }
  // stoi stops at the first character that is no digit, so a rest of 40123/ gives 40123.
  m.port = static_cast<uint16_t>(std::stoi(line.substr(line.find(marker) + marker.size())));

  NivexClient::Timing().EnvelopePause = nullptr;
  NivexClient::InitClientModule();
  NivexClient::ServerEndpoint = {"127.0.0.1", static_cast<int32_t>(m.port), Path(), "127.0.0.1"};
  NivexClient::DeviceInfo.ProcessorModel = "PIC32MX795F512L";
  // Product code and serial must stay the same as in the boxes.txt line above, just as id 500 and
  // big.bin below repeat the catalogue.txt line.
  NivexClient::DeviceInfo.ProductCode = "NF04";
  NivexClient::DeviceInfo.Serial = "00004711";
  NivexClient::DeviceInfo.Reseller = "Bench";
  NivexClient::DeviceInfo.ProgDate = "01-01-2024";
  std::string answer;
  if (NivexClient::RunServerCommand(NivexClient::CmdAuth, answer, nullptr, true, nullptr) != 0 ||
      NivexClient::ParseAuthAnswer(answer) != 2) {
    m.error = "AUTH failed";
    return;
  }
  NivexClient::SelectedFileId = "500";
  NivexClient::SelectedFileName = "big.bin";
  const std::string doc = NivexClient::XmlRequestHead() +
                          NivexClient::BuildGetFileCmd(NivexClient::RequestId) +
                          NivexClient::XmlRequestTail();
  NivexClient::MemoryStream plain(doc.begin(), doc.end());
  NivexClient::EncryptEnvelope(&m.request, &plain);
}

DownloadPeer::~DownloadPeer() {
  // Stopped first, so that the server is not still using the folder when it is removed; the error
  // code keeps a failed removal from throwing out of the destructor.
  impl_->server.Stop();
  NivexClient::Timing() = NivexClient::ServerClientTiming{};
  std::error_code ec;
  fs::remove_all(impl_->dir, ec);
}

// After a failed AUTH the port is already set, so the request has to be checked too.
bool DownloadPeer::Ready() const {
  return impl_->port != 0 && !impl_->request.empty();
}
std::string DownloadPeer::Error() const {
  return impl_->error;
}
double DownloadPeer::ServerCpuSeconds() const {
  return bench::ProcessCpuSeconds(impl_->server.Pid());
}
uint16_t DownloadPeer::Port() const {
  return impl_->port;
}
std::string DownloadPeer::Path() const {
  return "/support/api_support.php";
}
NivexClient::MemoryStream DownloadPeer::Request() const {
  return impl_->request;
}

}  // namespace bench_support
