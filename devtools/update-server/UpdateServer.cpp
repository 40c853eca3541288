/*
 * Serves update requests over HTTP on the loopback interface, with one accept thread and one
 * thread for each connection. A connection thread reads one request, routes it to the command
 * processor or to an archive, may hold the answer back, sends it and then waits for the client to
 * close. One mutex guards the settings, the connection list and each connection's phase; it is not
 * held during blocking socket calls or joins. A single condition variable ends holds, stalls and
 * slow pauses when the server stops. Finished threads are joined when the next accept returns, or
 * by Stop.
 */
#include "devtools/update-server/UpdateServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "devtools/update-server/HttpRequest.h"
#include "devtools/update-server/MultipartFormParser.h"

namespace boxtool::updateserver {

// A form whose boundary equals this text exactly is handled on the file road, see Route.
const char UpdateServer::kFileRoadBoundary[] = "----------------022014161244160";
const char UpdateServer::kScriptPath[] = "/support/api_support.php";

namespace {

constexpr size_t kMaxConnections = 64;
// Connections closed to make room end within moments; until their threads are reaped they still
// count here, so that no flood of connections can pile up threads.
constexpr size_t kMaxConnectionThreads = 2 * kMaxConnections;
// How long an answered connection waits for the client to close its side.
constexpr std::chrono::milliseconds kCloseWait{2000};
constexpr const char kUpdaterPrefix[] = "/support/files/UPDATER/";

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Payload Too Large";
    default:
      return "Error";
  }
}

// Sends all bytes; false when the peer is gone or the send times out.
bool SendAll(int fd, const char* data, size_t count) {
  while (count > 0) {
    const ssize_t n = ::send(fd, data, count, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}
bool SendAll(int fd, const std::string& s) {
  return SendAll(fd, s.data(), s.size());
}

// Splits milliseconds into the pair setsockopt wants: 2500 ms becomes 2 s and 500000 us. A zero
// time would mean no time-out at all.
void SetTimeouts(int fd, std::chrono::milliseconds t) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(t.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((t.count() % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

ServerAnswer HttpError(int status, const std::string& body) {
  ServerAnswer a;
  a.HttpStatus = status;
  a.ContentType = "text/plain";
  a.Body = body;
  return a;
}

}  // namespace

UpdateServer::UpdateServer(ServerData data) : processor_(std::move(data)) {}

UpdateServer::~UpdateServer() {
  Stop();
}

void UpdateServer::SetStallTime(std::chrono::milliseconds t) {
  std::lock_guard<std::mutex> lock(mutex_);
  stallTime_ = t;
}

// Serve copies this value and the request deadline when a connection starts, so a change reaches
// later connections only.
void UpdateServer::SetReadTimeout(std::chrono::milliseconds t) {
  std::lock_guard<std::mutex> lock(mutex_);
  readTimeout_ = t;
}

void UpdateServer::SetRequestDeadline(std::chrono::milliseconds t) {
  std::lock_guard<std::mutex> lock(mutex_);
  requestDeadline_ = t;
}

void UpdateServer::SetSlowBody(size_t pieceBytes, std::chrono::milliseconds pause) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A piece of 0 bytes would keep SendSlowly looping without progress.
  slowPieceBytes_ = pieceBytes == 0 ? 1 : pieceBytes;
  slowPause_ = pause;
}

void UpdateServer::SetLog(std::function<void(const std::string&)> log) {
  std::lock_guard<std::mutex> lock(mutex_);
  log_ = std::move(log);
}

// Calls a copy made under the lock, with the lock released, so the function may use the server's
// setters without a deadlock. It runs on connection threads, possibly on several at once, and must
// not call Stop, which would wait for the calling thread.
void UpdateServer::Log(const std::string& line) {
  std::function<void(const std::string&)> log;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    log = log_;
  }
  if (log) log(line);
}

// Holds the lock throughout: the new accept thread blocks on its first lock until the state is
// complete. boundPort is written only on success.
UpdateServer::StartResult UpdateServer::Start(uint16_t port, uint16_t& boundPort) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (running_) return AlreadyRunning;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return SocketFailed;
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // a development server: loopback only
  addr.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return BindFailed;
  }
  socklen_t len = sizeof addr;
  if (::listen(fd, 32) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return ListenFailed;
  }
  // For port 0 the system picks a free port; getsockname has put the real one into addr.
  boundPort = ntohs(addr.sin_port);
  listenFd_ = fd;
  running_ = true;
  stopping_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return Started;
}

// Runs in a fixed order: raise stopping_, wake what blocks, join the accept thread so that no
// connection can be added, then join the connections. running_ stays true until the end, so a
// Start in between answers AlreadyRunning.
void UpdateServer::Stop() {
  std::thread acceptThread;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return;
    stopping_ = true;
    // Wakes the blocked accept(); the accept thread closes the socket.
    ::shutdown(listenFd_, SHUT_RDWR);
    for (auto& c : connections_) {
      if (c.Fd >= 0) ::shutdown(c.Fd, SHUT_RDWR);
    }
    acceptThread = std::move(acceptThread_);
  }
  wake_.notify_all();
  if (acceptThread.joinable()) acceptThread.join();
  ReapFinished(true);
  // The socket is closed after the accept thread is gone, so accept4 cannot run on a descriptor
  // number that has been reused.
  std::lock_guard<std::mutex> lock(mutex_);
  ::close(listenFd_);
  listenFd_ = -1;
  running_ = false;
}

// Moves nodes to a local list under the lock and joins them without it, because a connection
// thread takes the lock for its last steps. Splicing keeps each node's address, so the pointer
// that a still running Serve holds stays valid until its join.
void UpdateServer::ReapFinished(bool all) {
  std::list<Connection> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      if (all || it->Done) {
        auto next = std::next(it);
        finished.splice(finished.end(), connections_, it);
        it = next;
      } else {
        ++it;
      }
    }
  }
  for (auto& c : finished) {
    if (c.Thread.joinable()) c.Thread.join();
  }
}

void UpdateServer::AcceptLoop() {
  int listenFd;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    listenFd = listenFd_;
  }
  while (true) {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    ReapFinished(false);
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested under the lock that Stop holds when it sets the flag, so no connection joins the list
    // after Stop has shut the listed ones down.
    if (stopping_) {
      if (fd >= 0) ::close(fd);
      return;
    }
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) continue;
      return;
    }
    // The list size is tested first, so that with the thread limit reached no connection is
    // sacrificed for a newcomer that is refused anyway.
    if (connections_.size() >= kMaxConnectionThreads ||
        (ConnectionsInUse() >= kMaxConnections && !MakeRoom())) {
      ::close(fd);  // every connection is being answered: refuse by closing
      continue;
    }
    connections_.emplace_back();
    Connection* c = &connections_.back();
    c->Fd = fd;
    c->Since = std::chrono::steady_clock::now();
    c->Thread = std::thread([this, c, fd] { Serve(c, fd); });
  }
}

// The caller must hold mutex_, here and in MakeRoom.
size_t UpdateServer::ConnectionsInUse() const {
  return static_cast<size_t>(std::count_if(connections_.begin(), connections_.end(), [](const Connection& c) {
    return !c.Done && c.State != Phase::Closing;
  }));
}

bool UpdateServer::MakeRoom() {
  // An answered connection only waits for its client to close: it goes first.
  Connection* victim = nullptr;
  // Takes the connection longest in its phase, and a reading one only when none is answered.
  // Connections in the middle of an answer are never picked, so with 64 of those a newcomer is
  // refused.
  for (const Phase phase : {Phase::Answered, Phase::Reading}) {
    for (auto& c : connections_) {
      if (c.Done || c.State != phase || c.Fd < 0) continue;
      if (!victim || c.Since < victim->Since) victim = &c;
    }
    if (victim) break;
  }
  if (!victim) return false;
  // Its thread sees the end of its input, closes and is reaped.
  ::shutdown(victim->Fd, SHUT_RDWR);
  victim->State = Phase::Closing;
  return true;
}

void UpdateServer::Serve(Connection* c, int fd) {
  std::chrono::milliseconds readTimeout, deadline;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    readTimeout = readTimeout_;
    deadline = requestDeadline_;
  }
  SetTimeouts(fd, readTimeout);
  const auto giveUpAt = std::chrono::steady_clock::now() + deadline;
  HttpRequestParser parser;
  HttpRequestParser::Status status = HttpRequestParser::NeedMore;
  bool continueSent = false;
  char buf[16384];
  while (status == HttpRequestParser::NeedMore) {
    // The whole request has one deadline: a client that sends a byte now and then is given up too.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(giveUpAt - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      Log("request given up: not complete within the deadline");
      break;
    }
    pollfd p{fd, POLLIN, 0};
    // Waits for whichever ends first: with 500 ms left and a read time-out of 2000 ms, poll gets
    // 500.
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), readTimeout.count())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;  // silent for the read time-out
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the peer closed early, or the server is stopping or made room
    status = parser.Feed(buf, static_cast<size_t>(n));
    // A client that announced Expect: 100-continue may hold its body back until this line arrives;
    // it is sent once.
    if (status == HttpRequestParser::NeedMore && parser.ExpectsContinue() && !continueSent) {
      continueSent = true;
      SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    }
  }
  bool answering = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Claims the connection: from here MakeRoom leaves it alone until the answer is out. If
    // MakeRoom came first, the phase is Closing and nothing is answered. NeedMore means the
    // request never became complete, and the connection is closed without a word.
    if (c->State == Phase::Reading) {
      c->State = Phase::Answering;
      answering = status != HttpRequestParser::NeedMore;
    }
  }
  if (answering) {
    const ServerAnswer answer = Route(parser, status);
    // The request has already been carried out by now; only its answer is held.
    WaitWhileHeld(answer.Command);
    if (SendAnswer(fd, answer)) AwaitClientClose(c, fd);
  }
  // Closing and clearing Fd under one lock keeps Stop and MakeRoom from shutting down a number
  // that now belongs to another socket. After Done is set and the lock released, c must not be
  // used, as the reaper may delete it.
  std::lock_guard<std::mutex> lock(mutex_);
  ::close(fd);
  c->Fd = -1;
  c->Done = true;
}

void UpdateServer::HoldAnswers(const std::string& command, std::chrono::milliseconds longest) {
  std::lock_guard<std::mutex> lock(mutex_);
  holding_ = true;
  holdCommand_ = command;
  holdLongest_ = longest;
}

void UpdateServer::ReleaseHeldAnswers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    holding_ = false;
  }
  wake_.notify_all();
}

int UpdateServer::HeldAnswers() {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_;
}

// While holding, an empty holdCommand_ matches every answer. The wait gives up the lock, and ends
// on release, on Stop or after holdLongest_; held_ counts the answers waiting at the moment.
void UpdateServer::WaitWhileHeld(const std::string& command) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!holding_ || !(holdCommand_.empty() || holdCommand_ == command)) return;
  ++held_;
  wake_.wait_for(lock, holdLongest_, [this] { return !holding_ || stopping_; });
  --held_;
}

ServerAnswer UpdateServer::Route(const HttpRequestParser& parser, HttpRequestParser::Status status) {
  if (status != HttpRequestParser::Complete) {
    Log("request refused: " + parser.Error());
    return HttpError(status == HttpRequestParser::TooLarge ? 413 : 400,
                     CommandProcessor::ErrorAnswer(CommandProcessor::kMalformedRequest, parser.Error()));
  }
  const HttpRequest& req = parser.Request();
  std::string path = req.Target.substr(0, req.Target.find('?'));
  // The client's URLs put a slash before a path that has its own, so the target may begin "//".
  const size_t firstNonSlash = path.find_first_not_of('/');
  // Any run of leading slashes becomes one: the target "//support/x?a=1" ends up as "/support/x".
  path = firstNonSlash == std::string::npos ? "/" : "/" + path.substr(firstNonSlash);
  const std::string what = req.Method + " " + path;

  if (path == kScriptPath) {
    if (req.Method != "POST") return HttpError(405, "Only POST");
    const std::string* type = req.Header("content-type");
    FormPart part;
    const MultipartFormParser::Result r =
        MultipartFormParser::FindPart(type ? *type : "", req.Body, "data", part);
    if (r != MultipartFormParser::Ok) {
      Log(what + ": refused, no form part \"data\"");
      return HttpError(400, CommandProcessor::ErrorAnswer(CommandProcessor::kMalformedRequest,
                                                          "Expected a multipart/form-data part \"data\""));
    }
    std::string boundary;
    MultipartFormParser::BoundaryOf(*type, boundary);
    const bool fileRoad = boundary == kFileRoadBoundary;
    ServerAnswer a = processor_.Handle(part.Data, fileRoad);
    Log(what + " " + (a.Command.empty() ? "?" : a.Command) + (fileRoad ? " (file road)" : "") + ": " +
        (a.Refused                    ? "refused"
         : a.Body.rfind("EC", 0) == 0 ? a.Body
                                      : "answered"));
    return a;
  }

  if (path.rfind(kUpdaterPrefix, 0) == 0) {
    if (req.Method != "GET") return HttpError(405, "Only GET");
    const std::string name = path.substr(sizeof kUpdaterPrefix - 1);
    for (const auto& v : processor_.Data().ToolVersions()) {
      if (ServerData::ArchiveName(v) == name) return ArchiveAnswer(v, what);
    }
    Log(what + ": no such archive");
    return HttpError(404, "No such archive");
  }
  Log(what + ": not found");
  return HttpError(404, "Not found");
}

ServerAnswer UpdateServer::ArchiveAnswer(const std::string& version, const std::string& what) {
  const ServerFault fault = processor_.FaultFor("ARCHIVE");
  if (fault == ServerFault::ErrorAnswer) {
    Log(what + ": forced error");
    return HttpError(500, CommandProcessor::ErrorAnswer(CommandProcessor::kForcedError, "Forced error"));
  }
  std::string real;
  if (!processor_.Data().BelowFiles(processor_.Data().ArchivePath(version), real)) {
    Log(what + ": no such archive");
    return HttpError(404, "No such archive");
  }
  auto archive = std::make_shared<const OpenFile>(real, UINT64_MAX);
  if (!archive->Valid()) {
    Log(what + ": no such archive");
    return HttpError(404, "No such archive");
  }
  ServerAnswer a;
  a.Command = "ARCHIVE";
  a.ContentType = "application/zip";
  if (fault == ServerFault::BrokenCrc) {
    // One changed byte in the middle: the archive's CRC or the program's signature no longer holds.
    if (!archive->ReadAll(a.Body) || a.Body.empty()) return HttpError(404, "No such archive");
    // XOR with a value other than zero always changes the byte and keeps the length: of 1001
    // bytes, the one at index 500 changes.
    a.Body[a.Body.size() / 2] = static_cast<char>(a.Body[a.Body.size() / 2] ^ 0x5A);
  } else {
    a.File = std::move(archive);
  }
  if (IsTransportFault(fault)) a.TransportFault = fault;
  Log(what + ": archive sent");
  return a;
}

// The settings are copied once, so a change applies to the next answer. 10 bytes in pieces of 4 go
// out as 4, 4 and 2, with a pause after each; Stop cuts the pause short and gives false.
bool UpdateServer::SendSlowly(int fd, const char* data, size_t count) {
  size_t piece;
  std::chrono::milliseconds pause;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    piece = slowPieceBytes_;
    pause = slowPause_;
  }
  while (count > 0) {
    const size_t n = std::min(piece, count);
    if (!SendAll(fd, data, n)) return false;
    data += n;
    count -= n;
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, pause, [this] { return stopping_; })) return false;
  }
  return true;
}

// False means that the caller closes at once, without waiting for the client.
bool UpdateServer::SendAnswer(int fd, const ServerAnswer& a) {
  if (a.TransportFault == ServerFault::EarlyClose) return false;
  if (a.TransportFault == ServerFault::Stall) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, stallTime_, [this] { return stopping_; });
    return false;
  }
  const bool shortBody = a.TransportFault == ServerFault::ShortBody;
  std::string head = "HTTP/1.1 " + std::to_string(a.HttpStatus) + " " + Reason(a.HttpStatus) + "\r\n" +
                     "Content-Type: " + a.ContentType + "\r\nConnection: close\r\n";
  const uint64_t bodySize = a.BodySize();
  uint64_t sendBytes = bodySize;
  // The head still announces the whole: for a body of 1001 bytes, 500 are sent.
  if (shortBody) sendBytes = bodySize / 2;  // fewer than announced, then the close
  if (a.StatusBlockForm) {
    // Header, status block, the file's bytes; the close marks their end.
    head += "\r\n";
    // The block's first character is 1 or 0 for success or refusal; for 1000 bytes the second line
    // reads "1000||". A refusal announces 0 and sends no bytes after it.
    if (a.Refused) {
      head += "0" + a.StatusText + "\r\n0||\r\n";
      sendBytes = 0;
    } else {
      head += "1" + a.StatusText + "\r\n" + std::to_string(bodySize) + "||\r\n";
    }
  } else {
    head += "Content-Length: " + std::to_string(bodySize) + "\r\n\r\n";
  }
  if (!SendAll(fd, head)) return false;
  if (a.TransportFault == ServerFault::SlowBody) {
    std::string bytes;
    if (a.File && !a.File->ReadAll(bytes)) return false;
    const std::string& body = a.File ? bytes : a.Body;
    return SendSlowly(fd, body.data(), static_cast<size_t>(sendBytes));
  }
  return a.File ? a.File->SendTo(fd, sendBytes) : SendAll(fd, a.Body.data(), static_cast<size_t>(sendBytes));
}

// Ends the sending side first, so the client sees the end of the answer, then reads until the
// client closes. Closing at once with unread input could make TCP reset the connection and lose
// the tail of the answer.
void UpdateServer::AwaitClientClose(Connection* c, int fd) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (c->State != Phase::Answering) return;  // closed to make room meanwhile
    c->State = Phase::Answered;
    c->Since = std::chrono::steady_clock::now();
  }
  ::shutdown(fd, SHUT_WR);
  const auto giveUpAt = std::chrono::steady_clock::now() + kCloseWait;
  char sink[4096];
  while (std::chrono::steady_clock::now() < giveUpAt) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, 100);
    if (ready < 0 && errno != EINTR) return;
    if (ready <= 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      continue;
    }
    // The client's close, or the server's own shutdown when it makes room, ends the wait; whatever the
    // client still sends is dropped.
    if (::recv(fd, sink, sizeof sink, 0) <= 0) return;
  }
}

}  // namespace boxtool::updateserver
