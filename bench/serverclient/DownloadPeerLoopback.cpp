// The benchmark's own minimal server, used when the development update server is not in the build.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "DownloadPeer.h"

namespace bench_support {

// Answers requests from a thread inside the benchmark process. The constructor fills file, listens
// and starts the thread, which accepts one connection at a time, lets Serve read a whole request
// and send the answer, then closes it. The answer carries no length header, so that close is what
// ends it for the client. The destructor wakes and joins the thread before it closes the listening
// socket.
struct DownloadPeer::Impl {
  int listenFd = -1;
  uint16_t port = 0;
  std::vector<char> file;
  std::atomic<bool> stopping{false};
  std::thread thread;

  static bool SendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
      // send may take only part of the block, hence the loop; MSG_NOSIGNAL turns a closed peer
      // into an error return instead of a SIGPIPE.
      ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
      if (k <= 0) return false;
      p += k;
      n -= static_cast<size_t>(k);
    }
    return true;
  }

  void Serve(int fd) {
    std::string in;
    char buf[65536];
    size_t need = std::string::npos;
    while (need == std::string::npos || in.size() < need) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      in.append(buf, static_cast<size_t>(n));
      const size_t end = in.find("\r\n\r\n");
      if (need == std::string::npos && end != std::string::npos) {
        const size_t cl = in.find("Content-Length: ");
        // With 200 bytes up to and including the blank line and a Content-Length of 50, need
        // becomes 250; 16 is the length of the searched text, and no such header counts as no
        // body.
        need = end + 4 + (cl != std::string::npos ? std::strtoull(in.c_str() + cl + 16, nullptr, 10) : 0);
      }
    }
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n1 ok\r\n" +
                             std::to_string(file.size()) + "||\r\n";
    if (!SendAll(fd, head.data(), head.size())) return;
    for (size_t off = 0; off < file.size(); off += 1u << 20)
      if (!SendAll(fd, file.data() + off, std::min<size_t>(1u << 20, file.size() - off))) return;
  }
};

DownloadPeer::DownloadPeer(size_t fileSize) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.file.resize(fileSize);
  // Must match DownloadPeer::FileByte, with which the benchmark checks the arrived file.
  for (size_t i = 0; i < fileSize; ++i) m.file[i] = static_cast<char>(i * 31 + 7);
  m.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(m.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(m.listenFd, 8) != 0) {
    ::close(m.listenFd);
    m.listenFd = -1;
    return;
  }
  socklen_t len = sizeof addr;
  ::getsockname(m.listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  // The bind asked for port 0, so the system chose one, and getsockname has put it in addr.
  m.port = ntohs(addr.sin_port);
  m.thread = std::thread([&m] {
    while (!m.stopping) {
      int fd = ::accept4(m.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) break;
      m.Serve(fd);
      ::close(fd);
    }
  });
}

DownloadPeer::~DownloadPeer() {
  impl_->stopping = true;
  // Shutdown makes a blocked accept4 return so the join can finish; closing waits for the join, so
  // the thread cannot meet a reused descriptor number.
  if (impl_->listenFd >= 0) ::shutdown(impl_->listenFd, SHUT_RDWR);
  if (impl_->thread.joinable()) impl_->thread.join();
  if (impl_->listenFd >= 0) ::close(impl_->listenFd);
}

bool DownloadPeer::Ready() const {
  return impl_->listenFd >= 0;
}
std::string DownloadPeer::Error() const {
  return "cannot listen on loopback";
}
std::string DownloadPeer::Description() const {
  return "minimal in-bench loopback server";
}
uint16_t DownloadPeer::Port() const {
  return impl_->port;
}
std::string DownloadPeer::Path() const {
  return "/support/api_support.php";
}
NivexClient::MemoryStream DownloadPeer::Request() const {
  const std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CorvaneUpdater><cmd "
      "type=\"GETFILE\"></cmd></CorvaneUpdater>";
  return NivexClient::MemoryStream(doc.begin(), doc.end());
}

}  // namespace bench_support
