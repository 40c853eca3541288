#include "serverclient/RawPostDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>

#include "boxlink/crypto/ExtractBetween.h"
#include "platform/files/BesideFile.h"
#include "platform/tcp/TcpClient.h"
#include "serverclient/ClientState.h"
#include "serverclient/CommandStop.h"
#include "serverclient/ProgressAdapters.h"
#include "serverclient/ServerClientTiming.h"

namespace NivexClient {
namespace {

constexpr size_t MaxLineLength = 2048;
const char Crlf[] = "\r\n";

std::string BuildRequestHead(const std::string& path, const std::string& hostHeader, uint64_t contentLength) {
  std::string h;
  h += "POST /" + path + " HTTP/1.0\r\n";
  h += "Connection: keep-alive\r\n";
  h += "Content-Type: multipart/form-data; boundary=--------" + MultipartBoundary() + "\r\n";
  h += "Content-Length: " + std::to_string(contentLength) + "\r\n";
  h += "Host: " + hostHeader + "\r\n";
  h += "Accept: text/html, */*\r\n";
  h += "Accept-Encoding: identity\r\n";
  h += "User-Agent: Mozilla/3.0 (compatible; kRX 1.0)\r\n";
  h += "\r\n";
  return h;
}

std::string BuildPrefix() {
  return "----------" + MultipartBoundary() + "\r\n" +
         "Content-Disposition: form-data; name=\"data\"; filename=\"file\"\r\n" +
         "Content-Type: multipart/form-data; boundary=--------" + MultipartBoundary() + "\r\n" +
         "Content-Transfer-Encoding: binary\r\n\r\n";
}

std::string BuildTrailer() {
  return "\r\n----------" + MultipartBoundary() + "--\r\n";
}

// A signed 32-bit decimal number: optional sign, digits, nothing else.
bool ParseInt32(const std::string& text, int32_t& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  if (first == last) return false;
  auto [ptr, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && ptr == last;
}

// Runs the exchange on a connected client; the caller closes it.
int Exchange(platform::tcp::TcpClient& client, const std::string& path, const std::string& target,
             const MemoryStream& request, stProgress* progress) {
  const std::string wire = RawDownloadRequest(path, ServerEndpoint.HostHeader, request);

  client.SetReadTimeout(Timing().RawHeaderMs);
  if (client.WriteAll(wire.data(), wire.size()) != platform::tcp::TcpOk) return RawDownloadProtocolFailed;

  std::string header;
  if (client.ReadLine("\r\n\r\n", MaxLineLength, header) != platform::tcp::TcpOk)
    return RawDownloadProtocolFailed;
  if (header.find("HTTP/1.1 200 OK") == std::string::npos) return RawDownloadProtocolFailed;

  client.SetReadTimeout(Timing().RawBodyMs);
  std::string status;
  if (client.ReadLine("||\r\n", MaxLineLength, status) != platform::tcp::TcpOk)
    return RawDownloadProtocolFailed;
  int32_t size = 0;
  if (int rc = ParseDownloadAnswerHead(header, status, size); rc != RawDownloadOk) return rc;
  // The same bound as every other answer: a file announced above it is not begun.
  const uint64_t maxBytes = Timing().MaxAnswerBytes;
  if (maxBytes > 0 && size > 0 && static_cast<uint64_t>(size) > maxBytes) return RawDownloadReadFailed;

  progress->Sender = &client;
  AttachProgressAdapters(client.Events, progress);

  // The bytes go to a part file beside the target, which takes the target's name only when the
  // download is whole; the part file is removed on every other path.
  platform::files::BesideFile part;
  if (part.Open(target) != platform::files::FilesOk) return RawDownloadCreateFailed;
  int read;
  // More bytes than announced can only end in result 8: stop reading at once rather than let a server
  // fill the disk.
  int64_t received = 0;
  bool tooMany = false;
  try {
    read = client.ReadUntilClose(
        [&part, size, &received, &tooMany](const uint8_t* data, size_t n) {
          received += static_cast<int64_t>(n);
          if (received > size) {
            tooMany = true;
            return false;
          }
          return part.Write(data, n) == platform::files::FilesOk;
        },
        size > 0 ? size : 0);
  } catch (...) {
    read = -1;  // a progress callback threw: the transfer is lost, the part file must go
  }
  DetachProgressAdapters(client.Events);

  int result;
  if (tooMany) {
    result = RawDownloadSizeMismatch;
  } else if (read != platform::tcp::TcpOk) {
    result = RawDownloadReadFailed;
  } else {
    int64_t onDisk = 0;
    if (GetFileSize64(part.TemporaryPath(), onDisk) != 0) onDisk = 0;
    result = (size != 0 && onDisk == size) ? RawDownloadOk : RawDownloadSizeMismatch;
  }
  if (result != RawDownloadOk) return result;
  switch (part.Commit()) {
    case platform::files::FilesOk:
      return RawDownloadOk;
    case platform::files::FilesRenameFailed:
      return RawDownloadCreateFailed;
    default:
      return RawDownloadReadFailed;  // the bytes did not reach the disk
  }
}

}  // namespace

int ParseDownloadAnswerHead(const std::string& header, const std::string& statusBlock, int32_t& size) {
  size = 0;
  if (header.find("HTTP/1.1 200 OK") == std::string::npos) return RawDownloadProtocolFailed;
  if (statusBlock.empty()) return RawDownloadProtocolFailed;
  if (statusBlock[0] == '0') return RawDownloadRefused;
  if (statusBlock[0] != '1') return RawDownloadProtocolFailed;
  // The size is everything after the block's first CRLF.
  std::string sizeText;
  if (boxlink::ExtractBetween(statusBlock, sizeText, Crlf, "", false, 0, nullptr) != 0)
    return RawDownloadProtocolFailed;
  int32_t value = 0;
  if (!ParseInt32(sizeText, value)) return RawDownloadProtocolFailed;
  size = value;
  return RawDownloadOk;
}

std::string RawDownloadBody(const MemoryStream& request) {
  std::string body = BuildPrefix();
  body.append(reinterpret_cast<const char*>(request.data()), request.size());
  return body + BuildTrailer();
}

std::string RawDownloadRequest(const std::string& path, const std::string& hostHeader,
                               const MemoryStream& request) {
  const std::string body = RawDownloadBody(request);
  return BuildRequestHead(path, hostHeader, body.size()) + body;
}

std::string MultipartBoundary() {
  return "--------022014161244160";
}

int RawPostDownload(const std::string& host, int port, const std::string& path, const std::string& targetFile,
                    const MemoryStream* request, stProgress* progress) {
  if (!request || !progress) return RawDownloadMissingArgument;
  int result = RawDownloadConnectFailed;
  try {
    platform::tcp::TcpClient client;
    // The whole exchange ends at the commands' deadline however steadily the server trickles, and at
    // once when the commands are stopped.
    if (Timing().AnswerDeadlineMs > 0)
      client.SetDeadline(std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(Timing().AnswerDeadlineMs));
    client.SetStopCheck(&CommandsStopped);
    if (client.Connect(host, static_cast<uint16_t>(port), Timing().RawConnectMs) == platform::tcp::TcpOk)
      result = Exchange(client, path, targetFile, *request, progress);
    client.Close();
  } catch (...) {
    result = RawDownloadConnectFailed;
  }
  progress->Sender = nullptr;
  return result;
}

int GetFileSize64(const std::string& fileName, int64_t& size) {
  size = 0;
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  struct stat st {};
  const int rc = ::fstat(fd, &st);
  ::close(fd);
  if (rc != 0) return 100;
  size = st.st_size;
  return 0;
}

}  // namespace NivexClient
