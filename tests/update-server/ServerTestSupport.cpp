#include "ServerTestSupport.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "serverclient/RawPostDownload.h"
#include "serverclient/XmlCommands.h"

namespace servertest {

namespace {
// libcurl may deliver a body in several pieces that have no terminating zero, so each is appended
// by length. Returning anything but size * count would make libcurl abort the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}
}  // namespace

// The answer is appended to body, so a caller that reuses the string must clear it first. A 404
// still returns true, because libcurl is not told to fail on HTTP errors.
bool HttpGet(uint16_t port, const std::string& path, std::string& body, long& status, int timeoutMs) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return false;
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Without this libcurl would resolve dot segments itself:
  // "/support/files/UPDATER/../../owners.txt" would leave as "/support/owners.txt" and the server
  // would never see the climbing path.
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
  const CURLcode r = curl_easy_perform(curl);
  // Stays 0 when the transfer ended before any response arrived.
  status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  return r == CURLE_OK;
}

namespace fs = std::filesystem;

std::string DemoDataFolder() {
  return BOXTOOL_UPDATE_SERVER_DEMO_DATA;
}

std::string Escape(const std::string& s) {
  return NivexClient::XmlEscape(s);
}

namespace {
// Values are escaped here, so the command builders pass raw text; the attribute name goes in as it
// stands.
std::string A(const char* name, const std::string& v) {
  return std::string(name) + "=\"" + Escape(v) + "\"";
}
std::string Ident(const BoxId& b) {
  return A("processor_model", b.Processor) + " " + A("pid", b.Product) + " " + A("serial", b.Serial) + " " +
         A("reseller", b.Reseller) + " " + A("date", b.Date);
}
}  // namespace

// cmd is finished markup and must not be escaped again; its attribute values were escaped when it
// was built.
std::string Document(const std::string& cmd) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CorvaneUpdater>" + cmd + "</CorvaneUpdater>";
}

std::string AuthCmd(const std::string& id, const BoxId& box) {
  return "<cmd type=\"AUTH\" " + A("id", id) + " " + Ident(box) + "></cmd>";
}

std::string FileListCmd(const std::string& id, const std::string& key, const std::string& folderId,
                        const BoxId& box, const std::string& folderName, const std::string& path) {
  return "<cmd type=\"FILELIST\" " + A("id", id) + " " + A("serverkey", key) + " " + A("folderid", folderId) +
         " " + Ident(box) + " " + A("foldername", folderName) + " " + A("currentpath", path) + "></cmd>";
}

std::string GetFileCmd(const std::string& id, const std::string& key, const std::string& fileId,
                       const BoxId& box, const std::string& fileName, const std::string& path) {
  return "<cmd type=\"GETFILE\" " + A("id", id) + " " + A("serverkey", key) + " " + A("fileid", fileId) +
         " " + Ident(box) + " " + A("filename", fileName) + " " + A("currentpath", path) + "></cmd>";
}

std::string UpdaterListCmd(const std::string& id, const std::string& key, const BoxId& box) {
  return "<cmd type=\"UPDATERLIST\" " + A("id", id) + " " + A("serverkey", key) + " " + A("folderid", "0") +
         " " + Ident(box) + " " + A("foldername", "") + " " + A("currentpath", "") + "></cmd>";
}

std::string SearchCmd(const std::string& id, const std::string& key, const std::string& pattern,
                      const BoxId& box) {
  return "<cmd type=\"SEARCH\" " + A("id", id) + " " + A("serverkey", key) + " " + A("folderid", "0") + " " +
         A("pattern", pattern) + " " + Ident(box) + "></cmd>";
}

// Spells out the box fields instead of using Ident, because this command gives them other
// attribute names and leaves the processor out.
std::string RegisterCmd(const std::string& id, const std::string& key, const std::string& name,
                        const std::string& mail, const std::string& password, const std::string& country,
                        const BoxId& box) {
  // The one command whose start tag ends with a blank before '>'.
  return "<cmd type=\"REGISTER\" " + A("id", id) + " " + A("serverkey", key) + " " + A("rname", name) + " " +
         A("rmail", mail) + " " + A("rpw", password) + " " + A("rcountry", country) + " " +
         A("rpid", box.Product) + " " + A("rserial", box.Serial) + " " + A("rres", box.Reseller) + " " +
         A("rdate", box.Date) + " ></cmd>";
}

std::string AttrOf(const std::string& xml, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t p = xml.find(key);
  if (p == std::string::npos) return "";
  const size_t e = xml.find('"', p + key.size());
  return xml.substr(p + key.size(), e - p - key.size());
}

std::string RespText(const std::string& xml) {
  const size_t p = xml.find("<resp");
  // A missing start tag is passed on as npos, so the one check below covers both cases. Searching
  // for '>' from the tag skips any attributes: <resp id="1">AUTH_OK</resp> gives AUTH_OK.
  const size_t gt = p == std::string::npos ? p : xml.find('>', p);
  const size_t e = xml.find("</resp>");
  if (gt == std::string::npos || e == std::string::npos) return "";
  return xml.substr(gt + 1, e - gt - 1);
}

std::string FileRoadRequest(const std::string& data, const std::string& path) {
  // The client's own request: its bytes are checked one by one in the client's download tests.
  return NivexClient::RawDownloadRequest(path, "127.0.0.1",
                                         NivexClient::MemoryStream(data.begin(), data.end()));
}

// Each delimiter in the body is the boundary with two more dashes in front, and the last one has
// two behind as well. The data must not contain that delimiter, or the form would end early.
std::string ClientRoadRequest(const std::string& data, const std::string& target) {
  const std::string b = "------------------------5f0c1d2e3a4b6c7d";
  const std::string body = "--" + b +
                           "\r\nContent-Disposition: form-data; name=\"data\"; filename=\"file\"\r\n" +
                           "Content-Type: multipart/form-data\r\n\r\n" + data + "\r\n--" + b + "--\r\n";
  // The length covers the whole form, delimiters and part headers included, not just data.
  return "POST " + target +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nContent-Type: multipart/form-data; boundary=" + b + "\r\n\r\n" + body;
}

Connection::Connection(uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
  if (fd_ < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  // The destructor does not run for an object whose constructor throws, so the socket has to be
  // closed here by hand.
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd_);
    throw std::runtime_error("connect");
  }
}

Connection::~Connection() {
  ::close(fd_);
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
// peer into an error instead of a signal that would end the test process. An error just stops the
// sending; the caller notices it from what it reads afterwards.
void Connection::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
}

bool Connection::ReadSome(int timeoutMs) {
  if (closed_) return false;
  pollfd p{fd_, POLLIN, 0};
  // A timeout leaves closed_ false, while an end of stream or a receive error below sets it.
  // ReadToEnd relies on this difference for its result.
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  char buf[8192];
  const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
  if (n <= 0) {
    closed_ = true;
    return false;
  }
  received_.append(buf, static_cast<size_t>(n));
  return true;
}

bool Connection::ReadUntil(const std::string& text, int timeoutMs) {
  // The whole buffer is searched before each read, so text that already arrived returns at once
  // and text split over two reads is still found. The timeout starts anew with each read and does
  // not limit the total wait.
  while (received_.find(text) == std::string::npos) {
    if (!ReadSome(timeoutMs)) return false;
  }
  return true;
}

bool Connection::ReadToEnd(int timeoutMs) {
  while (ReadSome(timeoutMs)) {
  }
  return closed_;
}

std::string Exchange(uint16_t port, const std::string& request, int timeoutMs, bool* closed) {
  Connection connection(port);
  connection.Send(request);
  const bool ended = connection.ReadToEnd(timeoutMs);
  if (closed) *closed = ended;
  return connection.Received();
}

std::string BodyOf(const std::string& response) {
  // Cuts at the first empty line, so an interim "100 Continue" has to be removed from the response
  // beforehand.
  const size_t p = response.find("\r\n\r\n");
  return p == std::string::npos ? "" : response.substr(p + 4);
}

int StatusOf(const std::string& response) {
  // "HTTP/1.", the minor version digit and a blank take 9 characters, so the code stands at 9 to
  // 11 and at least 12 are needed: "HTTP/1.1 404 Not Found" gives 404.
  if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12) return 0;
  return std::atoi(response.substr(9, 3).c_str());
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "update-server-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, which is why it gets the string's own writable
  // buffer and path_ is taken from it afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // With an error code, a file system failure is not thrown out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

// Missing parent folders are created and an existing file is replaced. The path must be relative:
// joining an absolute one would discard path_ and write outside the scratch folder.
void ScratchFolder::Write(const std::string& relative, const std::string& content) const {
  const fs::path p = fs::path(path_) / relative;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

}  // namespace servertest
