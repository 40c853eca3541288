#pragma once

#include <string>

namespace boxtool::updateserver {

// The server's side of the message envelope: the client library's envelope code (same masks, same
// cipher) over strings, each call with a key and generator of its own, so that it never touches the
// client's module state and connection threads may call it at the same time.
class ServerEnvelope {
 public:
  // True when bytes carry an envelope header: its first word is the header length masked with the
  // random word and M0, which a plain document ("<?xml ...") never matches. Anything else that does
  // not begin with '<' is taken for a damaged envelope as well.
  static bool LooksEnveloped(const std::string& bytes);
  // Reads an envelope; 0 and plain filled, or the envelope's result code.
  static int Open(const std::string& envelope, std::string& plain);
  // Wraps plain in a new envelope; 0 and envelope filled, or the envelope's result code.
  static int Seal(const std::string& plain, std::string& envelope);
};

}  // namespace boxtool::updateserver
