// boxtool-update-server --port N --data DIR [--fault NAME [--fault-command CMD]] [--stall-ms N]
// The development update server on 127.0.0.1:N, reading its boxes, owners, files and tool versions
// from DIR. Runs until SIGINT or SIGTERM. --fault makes it misbehave (none, error-answer, wrong-id,
// broken-crc, short-body, early-close, stall, bad-version-name, slow-body), for every command or only
// for CMD (ARCHIVE: the self-update archive's GET).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "devtools/update-server/ServerData.h"
#include "devtools/update-server/UpdateServer.h"

using namespace boxtool::updateserver;

namespace {

int Usage() {
  std::cerr << "usage: boxtool-update-server --port N --data DIR [--fault NAME [--fault-command CMD]]"
               " [--stall-ms N]\n";
  return 2;
}

bool ParseNumber(const std::string& s, long max, long& out) {
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stol(s);
  return out <= max;
}

}  // namespace

int main(int argc, char** argv) {
  long port = -1, stallMs = -1;
  std::string dataDir, faultCommand;
  ServerFault fault = ServerFault::None;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--port") {
      if (!ParseNumber(value, 65535, port)) return Usage();
    } else if (arg == "--data") {
      dataDir = value;
    } else if (arg == "--fault") {
      if (!ParseServerFault(value, fault)) return Usage();
    } else if (arg == "--fault-command") {
      faultCommand = value;
    } else if (arg == "--stall-ms") {
      if (!ParseNumber(value, 3600000, stallMs)) return Usage();
    } else {
      return Usage();
    }
  }
  if (port < 0 || dataDir.empty()) return Usage();

  ServerData data;
  std::string error;
  if (data.Load(dataDir, error) != ServerData::Ok) {
    std::cerr << "boxtool-update-server: " << error << "\n";
    return 1;
  }

  // A client that hangs up must not end the server; a write to a closed pipe (say the log, when the
  // program reading it has gone) must not either.
  std::signal(SIGPIPE, SIG_IGN);
  // Block the stop signals before any thread starts, so that only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  UpdateServer server(std::move(data));
  server.SetLog([](const std::string& line) { std::fprintf(stderr, "update-server: %s\n", line.c_str()); });
  if (fault != ServerFault::None) server.SetFault(fault, faultCommand);
  if (stallMs >= 0) server.SetStallTime(std::chrono::milliseconds(stallMs));
  uint16_t bound = 0;
  if (server.Start(static_cast<uint16_t>(port), bound) != UpdateServer::Started) {
    std::cerr << "boxtool-update-server: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  std::fprintf(stderr, "update-server: listening on http://127.0.0.1:%u/ with data from %s\n",
               static_cast<unsigned>(bound), dataDir.c_str());
  int sig = 0;
  sigwait(&stopSignals, &sig);
  server.Stop();
  return 0;
}
