#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A one-thread TCP server on 127.0.0.1 and an ephemeral port for tests. It accepts up to
// `connections` connections one after another and runs handler on each (the handler owns nothing:
// the server closes the socket after it returns).
class LoopbackServer {
 public:
  using Handler = std::function<void(int fd)>;
  explicit LoopbackServer(Handler handler, int connections = 1);
  ~LoopbackServer();  // waits for the thread
  uint16_t Port() const { return port_; }
  // Joins the server thread (after the client is done).
  void Join();

  // Helpers for handlers.
  // Reads one HTTP request: the head up to CRLF CRLF and then Content-Length bytes of body.
  static std::string ReadHttpRequest(int fd);
  static bool SendAll(int fd, const std::string& bytes);

 private:
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
};

// A fresh temporary folder for one test, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Names of the entries in the folder.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);

}  // namespace testing_support
