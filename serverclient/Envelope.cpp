/*
 * Runs each envelope through a short-lived codec bound to the module's key and generator, so the
 * key drawn or read stays in EnvelopeKey afterwards.
 */
#include "serverclient/Envelope.h"

#include "serverclient/ClientRandom.h"
#include "serverclient/ClientState.h"
#include "serverclient/EnvelopeCodec.h"

namespace NivexClient {

int EncryptEnvelope(MemoryStream* out, MemoryStream* in) {
  EnvelopeCodec codec(EnvelopeKey, &ClientGenerator());
  return codec.Encrypt(out, in);
}

int DecryptEnvelope(MemoryStream* out, const MemoryStream* in) {
  EnvelopeCodec codec(EnvelopeKey, &ClientGenerator());
  return codec.Decrypt(out, in);
}

}  // namespace NivexClient
