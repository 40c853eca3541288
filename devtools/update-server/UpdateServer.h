#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "devtools/update-server/CommandProcessor.h"
#include "devtools/update-server/HttpRequest.h"
#include "devtools/update-server/ServerData.h"
#include "devtools/update-server/ServerFault.h"

namespace boxtool::updateserver {

// The development update server: HTTP/1.0 and 1.1 on a loopback TCP port, one thread per
// connection, one request per connection (the answer ends with the close).
//   POST <any number of slashes>support/api_support.php[?query]: a multipart/form-data body whose
//     part "data" holds a request document, plain or in the envelope. A form with the boundary of
//     the hand-written HTTP/1.0 road (kFileRoadBoundary) gets GETFILE in the status-block form.
//   GET /support/files/UPDATER/Corvane_Updater_Online_v<version>.zip: the self-update archive of
//     a version listed in tools.txt. The fault switches apply to it as the keyword "ARCHIVE" (an error
//     answer is a 500 status, a broken CRC one changed byte of the archive).
// A request must arrive whole within the request deadline, however slowly its bytes trickle in. Once
// answered, a connection is half-closed and waits up to 2 s for the client to close its side; it then
// holds nothing a new client needs. When every connection is taken, a new client is served all the
// same: the connection answered longest ago is closed, else the one that has been reading its request
// longest (so neither a flood of slow clients nor idle keep-alive clients can lock the others out).
// A client that hangs up in the middle of an answer only ends its own connection: the server never
// raises SIGPIPE, also where it runs inside another program.
// Served files are only those whose real path lies below the data folder's files/ (a link that leads
// elsewhere is not followed).
// Every answer to a well-formed command has status 200, error answers ("EC..::") included; an
// unreadable HTTP request gets 400 or 413, an unknown path 404, a wrong method 405.
class UpdateServer {
 public:
  // Boundary parameter of the hand-written road's form: eight hyphens + "--------022014161244160".
  static const char kFileRoadBoundary[];
  static const char kScriptPath[];  // "/support/api_support.php"

  enum StartResult { Started = 0, AlreadyRunning = 1, SocketFailed = 2, BindFailed = 3, ListenFailed = 4 };

  explicit UpdateServer(ServerData data);
  ~UpdateServer();  // stops the server
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  // Listens on 127.0.0.1:port (0 picks a free port) and serves on a thread of its own. Started and
  // boundPort set, or the failure.
  StartResult Start(uint16_t port, uint16_t& boundPort);
  // Closes the listening socket and every open connection (stalled ones included) and waits for
  // their threads. Safe to call twice.
  void Stop();

  // Misbehaviour for the answers to one command keyword, or all (empty); None ends every fault.
  void SetFault(ServerFault fault, const std::string& command = {}) { processor_.SetFault(fault, command); }
  // How long a stalled answer waits before the connection is closed (default 60 s).
  void SetStallTime(std::chrono::milliseconds t);
  // How long a connection may stay silent while its request is read (default 10 s).
  void SetReadTimeout(std::chrono::milliseconds t);
  // How long reading a whole request may take, however its bytes trickle in (default 15 s).
  void SetRequestDeadline(std::chrono::milliseconds t);
  // The slow-body fault: bytes per piece and the pause after each piece (default 512 bytes, 20 ms).
  void SetSlowBody(size_t pieceBytes, std::chrono::milliseconds pause);
  // Receives one line per request (method, path, command and outcome); never passwords.
  void SetLog(std::function<void(const std::string&)> log);
  // From now on the answers to one command keyword (or to all, empty) wait, once their request has
  // been read and answered, until ReleaseHeldAnswers or Stop, or at most longest each: a test looks at
  // the client while the server keeps it waiting, and lets the answer go when it is done.
  void HoldAnswers(const std::string& command = {},
                   std::chrono::milliseconds longest = std::chrono::milliseconds(60000));
  // Sends every waiting answer and ends the holding.
  void ReleaseHeldAnswers();
  // How many answers wait now.
  int HeldAnswers();

  CommandProcessor& Processor() { return processor_; }

 private:
  // Where a connection stands. Answered and Reading ones may be closed to make room for a new client;
  // Closing ones have been and are on their way out.
  enum class Phase { Reading, Answering, Answered, Closing };
  struct Connection {
    std::thread Thread;
    int Fd = -1;  // -1 once the connection thread has closed it
    bool Done = false;
    Phase State = Phase::Reading;
    std::chrono::steady_clock::time_point Since;  // when it entered its phase
  };

  void AcceptLoop();
  void Serve(Connection* c, int fd);
  ServerAnswer Route(const HttpRequestParser& parser, HttpRequestParser::Status status);
  // True when the whole answer went out, so that the connection may wait for the client's close.
  bool SendAnswer(int fd, const ServerAnswer& a);
  // Half-closes an answered connection and waits briefly for the client to close its side, so that no
  // reset overtakes the answer; ends at once when the connection is closed to make room.
  void AwaitClientClose(Connection* c, int fd);
  bool SendSlowly(int fd, const char* data, size_t count);
  ServerAnswer ArchiveAnswer(const std::string& version, const std::string& what);
  // Connections that hold a place: neither done nor on their way out. Called with mutex_ held.
  size_t ConnectionsInUse() const;
  // Makes room for one more connection by closing the one answered longest ago, else the one that has
  // been reading its request longest; false when every connection is being answered. Called with
  // mutex_ held.
  bool MakeRoom();
  // Waits while answers to command are held.
  void WaitWhileHeld(const std::string& command);
  void Log(const std::string& line);
  void ReapFinished(bool all);

  CommandProcessor processor_;
  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  bool running_ = false;
  bool stopping_ = false;
  int listenFd_ = -1;
  std::thread acceptThread_;
  std::list<Connection> connections_;
  std::chrono::milliseconds stallTime_{60000};
  std::chrono::milliseconds readTimeout_{10000};
  std::chrono::milliseconds requestDeadline_{15000};
  size_t slowPieceBytes_ = 512;
  std::chrono::milliseconds slowPause_{20};
  std::function<void(const std::string&)> log_;
  bool holding_ = false;
  std::string holdCommand_;  // empty: every command
  std::chrono::milliseconds holdLongest_{60000};
  int held_ = 0;
};

}  // namespace boxtool::updateserver
