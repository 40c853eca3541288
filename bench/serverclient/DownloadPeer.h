#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "serverclient/MemoryStream.h"
#include "serverclient/RawPostDownload.h"

namespace bench_support {

// The server that the download benchmark fetches a file of fileSize bytes from on loopback: the
// development update server (boxtool-update-server) in a process of its own, on a scratch data folder
// with one known box and the file.
class DownloadPeer {
 public:
  explicit DownloadPeer(size_t fileSize);
  ~DownloadPeer();  // stops the server and removes the data folder
  bool Ready() const;
  std::string Error() const;
  uint16_t Port() const;
  // The script path as RawPostDownload takes it, and the URL that reaches the same script.
  std::string Path() const;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/" + Path(); }
  // The request stream that asks for the file.
  NivexClient::MemoryStream Request() const;
  // The multipart body the hand-written download sends for Request().
  std::string MultipartBody() const { return NivexClient::RawDownloadBody(Request()); }
  // The file's byte at offset i.
  static char FileByte(size_t i) { return static_cast<char>(i * 31 + 7); }
  // CPU seconds the server process has used so far, or -1.
  double ServerCpuSeconds() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bench_support
