#pragma once

#include <string>

namespace boxtool::updateserver {

// Ways the development server can be told to misbehave, so that tests can drive the client's
// fault paths. A fault stays in force until it is set back to None.
enum class ServerFault {
  None,
  ErrorAnswer,     // every answer is the error answer "EC90::Forced error"
  WrongRequestId,  // XML answers carry an id that is not the request's
  BrokenCrc,       // enveloped answers arrive with one body byte changed, so their CRC-32 fails
  ShortBody,       // the answer announces its full length but fewer bytes follow, then the close
  EarlyClose,      // the request is read, then the connection is closed without an answer
  Stall,           // the request is read, then nothing is sent until the stall time has passed
  BadVersionName,  // the version list also names an archive whose version is no number ("2.x.0")
  SlowBody,        // the answer's bytes trickle out in small pieces with pauses (a slow download)
};

// Whether the connection acts the fault out (the answer itself is made as usual).
inline bool IsTransportFault(ServerFault f) {
  return f == ServerFault::ShortBody || f == ServerFault::EarlyClose || f == ServerFault::Stall ||
         f == ServerFault::SlowBody;
}

// The flag names of the executable: none, error-answer, wrong-id, broken-crc, short-body,
// early-close, stall, bad-version-name, slow-body. Returns false for any other text.
bool ParseServerFault(const std::string& text, ServerFault& out);

}  // namespace boxtool::updateserver
