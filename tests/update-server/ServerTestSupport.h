#pragma once

#include <cstdint>
#include <string>

// Helpers of the update-server tests: request documents written exactly as the tool writes them,
// the two HTTP forms that carry them, a plain socket client and scratch folders.
namespace servertest {

// The committed demo data folder (read only).
std::string DemoDataFolder();

// Identity of a box as the request documents carry it.
struct BoxId {
  std::string Processor = "PIC32MX795F512L";
  std::string Product = "NF04";
  std::string Serial = "00004711";
  std::string Reseller = "Demo Workshop";
  std::string Date = "15-03-2024";
};

std::string Escape(const std::string& s);
// Declaration + <CorvaneUpdater> + cmd + </CorvaneUpdater>, one line.
std::string Document(const std::string& cmd);
std::string AuthCmd(const std::string& id, const BoxId& box);
std::string FileListCmd(const std::string& id, const std::string& key, const std::string& folderId,
                        const BoxId& box, const std::string& folderName = "", const std::string& path = "");
std::string GetFileCmd(const std::string& id, const std::string& key, const std::string& fileId,
                       const BoxId& box, const std::string& fileName = "", const std::string& path = "");
std::string UpdaterListCmd(const std::string& id, const std::string& key, const BoxId& box);
std::string SearchCmd(const std::string& id, const std::string& key, const std::string& pattern,
                      const BoxId& box);
std::string RegisterCmd(const std::string& id, const std::string& key, const std::string& name,
                        const std::string& mail, const std::string& password, const std::string& country,
                        const BoxId& box);

// Attribute value of the first `name="..."` in an answer; empty when absent.
std::string AttrOf(const std::string& xml, const std::string& name);
// Text of the resp element of an authentication answer.
std::string RespText(const std::string& xml);

// The hand-written HTTP/1.0 road's whole request (header, fixed-boundary form, trailer).
std::string FileRoadRequest(const std::string& data, const std::string& path = "/support/api_support.php");
// A multipart POST with another boundary, as an HTTP client library writes it.
std::string ClientRoadRequest(const std::string& data,
                              const std::string& target = "//support/api_support.php");

// A connection to 127.0.0.1:port that a test drives step by step. Throws when it cannot connect.
class Connection {
 public:
  explicit Connection(uint16_t port);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Send(const std::string& bytes);
  // Reads until text stands in what was received: true; false when the server closes first or
  // timeoutMs pass without a byte.
  bool ReadUntil(const std::string& text, int timeoutMs);
  // Reads until the server closes (true) or timeoutMs pass without a byte (false).
  bool ReadToEnd(int timeoutMs);
  // Everything received so far.
  const std::string& Received() const { return received_; }

 private:
  // One read of what is there, waiting at most timeoutMs: false when nothing came or the server closed.
  bool ReadSome(int timeoutMs);

  int fd_;
  bool closed_ = false;
  std::string received_;
};

// Connects to 127.0.0.1:port, sends request (when not empty) and reads until the server closes or
// timeoutMs pass without a byte. closed tells which.
std::string Exchange(uint16_t port, const std::string& request, int timeoutMs, bool* closed = nullptr);

// A GET of path through libcurl with the path sent as it stands ("../" included), waiting at most
// timeoutMs; true when the transfer completed (whatever the status), body and status then hold the
// answer.
bool HttpGet(uint16_t port, const std::string& path, std::string& body, long& status, int timeoutMs);

// Body of an HTTP answer (after the first empty line), and its status code (0 when unreadable).
std::string BodyOf(const std::string& response);
int StatusOf(const std::string& response);

// A fresh folder below the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }
  void Write(const std::string& relative, const std::string& content) const;

 private:
  std::string path_;
};

}  // namespace servertest
