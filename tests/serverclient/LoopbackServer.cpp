/*
 * Gives the client tests a real TCP peer, a scratch folder and a whole-file read. The socket
 * listens before the thread starts, so a client may connect as soon as the constructor returns.
 * The thread serves connections one after another, and handlers talk through ReadHttpRequest and
 * SendAll, which report a lost peer by a short or false result, not an exception.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

LoopbackServer::LoopbackServer(Handler handler, int connections) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 8) != 0)
    throw std::runtime_error("bind");
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this, handler = std::move(handler), connections] {
    for (int i = 0; i < connections; ++i) {
      int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) break;
      handler(fd);
      ::close(fd);
    }
  });
}

LoopbackServer::~LoopbackServer() {
  // Wake an accept that waits for a client that never came.
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
  // The thread uses listenFd_ until it ends, so the descriptor is closed only after the join.
  Join();
  if (listenFd_ >= 0) ::close(listenFd_);
}

void LoopbackServer::Join() {
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::ReadHttpRequest(int fd) {
  std::string data;
  char buf[65536];
  size_t headEnd = std::string::npos;
  size_t need = 0;
  // Without a Content-Length in the head, need stays 0. A 100-byte head with "Content-Length: 20"
  // returns once 120 bytes are in; a peer that closes early yields the part that came.
  for (;;) {
    if (headEnd == std::string::npos) {
      headEnd = data.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        headEnd += 4;
        const size_t cl = data.find("Content-Length: ");
        // A match past headEnd lies in the body and must not count.
        if (cl != std::string::npos && cl < headEnd)
          need = std::strtoull(data.c_str() + cl + 16, nullptr, 10);
      }
    }
    if (headEnd != std::string::npos && data.size() >= headEnd + need) return data;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return data;
    data.append(buf, static_cast<size_t>(n));
  }
}

bool LoopbackServer::SendAll(int fd, const std::string& bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into a false result; a SIGPIPE would end the test process.
    ssize_t n = ::send(fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "boxtool-sc-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so it needs a mutable buffer.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.push_back(e.path().filename().string());
  return names;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, just like an empty file.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
