#pragma once

#include <cstdint>
#include <random>

#include "serverclient/EnvelopeMasks.h"
#include "serverclient/MemoryStream.h"

namespace NivexClient {

// Makes and reads message envelopes with a key and a random generator of its own, so that a peer
// (the development update server) or a second thread can work with envelopes without touching the
// client's module state. EncryptEnvelope and DecryptEnvelope (Envelope.h) are this same code bound
// to the module's EnvelopeKey and generator. One codec serves one thread at a time.
// Whether a codec makes the envelope's two pauses between its random draws (Timing().EnvelopePause) or
// skips them, as a peer that needs no guarded draws does.
enum class EnvelopePauses { Timed, None };

class EnvelopeCodec {
 public:
  // Own key storage, own generator seeded from the clock.
  explicit EnvelopeCodec(EnvelopePauses pauses = EnvelopePauses::Timed);
  // Works on key (24 bytes) and generator, which must outlive the codec.
  EnvelopeCodec(uint8_t* key, std::mt19937* generator);
  EnvelopeCodec(const EnvelopeCodec&) = delete;
  EnvelopeCodec& operator=(const EnvelopeCodec&) = delete;

  // See EncryptEnvelope and DecryptEnvelope in Envelope.h for the contract and result codes.
  int Encrypt(MemoryStream* out, MemoryStream* in);
  int Decrypt(MemoryStream* out, const MemoryStream* in);

  // The key of the envelope made or read last.
  const uint8_t* Key() const { return key_; }

 private:
  uint8_t ownKey_[24] = {};
  std::mt19937 ownGenerator_;
  void Pause(unsigned ms) const;

  uint8_t* key_;
  std::mt19937* generator_;
  EnvelopePauses pauses_ = EnvelopePauses::Timed;
};

}  // namespace NivexClient
