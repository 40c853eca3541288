#include "devtools/update-server/ServerEnvelope.h"

#include "serverclient/EnvelopeCodec.h"
#include "serverclient/EnvelopeMasks.h"

namespace boxtool::updateserver {

bool ServerEnvelope::LooksEnveloped(const std::string& bytes) {
  if (bytes.empty() || bytes[0] != '<') return true;
  if (bytes.size() < NivexClient::EnvelopeHeaderSize) return false;
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
  const uint32_t lengthWord = b(0) | b(1) << 8;
  const uint32_t randomLow = b(2) | b(3) << 8;
  return lengthWord == (NivexClient::EnvelopeHeaderSize ^ randomLow ^ NivexClient::EnvelopeMaskM0);
}

int ServerEnvelope::Open(const std::string& envelope, std::string& plain) {
  NivexClient::MemoryStream in(envelope.begin(), envelope.end()), out;
  // A codec of its own: the client's EnvelopeKey and generator stay untouched, also when the client
  // runs in the same process, and connection threads need not take turns.
  NivexClient::EnvelopeCodec codec;
  const int r = codec.Decrypt(&out, &in);
  if (r == 0) plain.assign(out.begin(), out.end());
  return r;
}

int ServerEnvelope::Seal(const std::string& plain, std::string& envelope) {
  NivexClient::MemoryStream in(plain.begin(), plain.end()), out;
  // The pauses guard the client's key draws; a server has no use for them.
  NivexClient::EnvelopeCodec codec(NivexClient::EnvelopePauses::None);
  const int r = codec.Encrypt(&out, &in);
  if (r == 0) envelope.assign(out.begin(), out.end());
  return r;
}

}  // namespace boxtool::updateserver
