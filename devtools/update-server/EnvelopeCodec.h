#pragma once

#include <string>

namespace boxtool::updateserver {

// The server's side of the message envelope: the client library's EncryptEnvelope and
// DecryptEnvelope (same masks, same cipher) over strings. Those share one key buffer, so the
// server's connection threads take turns here.
class EnvelopeCodec {
 public:
  // Reads an envelope; 0 and plain filled, or the envelope's result code.
  static int Open(const std::string& envelope, std::string& plain);
  // Wraps plain in a new envelope; 0 and envelope filled, or the envelope's result code.
  static int Seal(const std::string& plain, std::string& envelope);
};

}  // namespace boxtool::updateserver
