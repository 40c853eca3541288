#pragma once

#include <cstdint>

#include "serverclient/EnvelopeMasks.h"
#include "serverclient/MemoryStream.h"

// The message envelope: the document encrypted with three-key triple DES (ECB) under a fresh random
// key, behind a 54-byte header that carries the masked key, the plain length and the CRC-32 of the
// encrypted body (layout in EnvelopeCodec.cpp). Both functions use and fill the module's EnvelopeKey
// and generator, so one envelope is made or read at a time; a peer or another thread uses an
// EnvelopeCodec of its own (EnvelopeCodec.h).
namespace NivexClient {

// Result codes.
inline constexpr int EnvelopeOk = 0;
inline constexpr int EnvelopeNoData = 1;  // encrypt: no data; decrypt: body not a multiple of 8
inline constexpr int EnvelopeStreamMissing = 2;
inline constexpr int EnvelopeEmptyInput = 3;       // decrypt: the input is empty
inline constexpr int EnvelopeShortHeader = 4;      // decrypt: 1 to 53 bytes, no complete header
inline constexpr int EnvelopeNotBlockAligned = 5;  // encrypt: padded data not a multiple of 8
inline constexpr int EnvelopeBadCrc = 16;          // decrypt: CRC-32 of the body differs
inline constexpr int EnvelopeTooLong = 18;         // decrypt: plain length beyond the body

// in holds the plain document; it is padded with 1 to 8 bytes of 0x99 and encrypted in place, so it
// no longer holds the document afterwards. On 0, out holds the envelope (its old content is gone).
// Draws the random header word, fillers and key from the generator, re-seeded from the clock, and
// pauses twice for 0 to 254 ms through Timing().EnvelopePause (ServerClientTiming.h).
int EncryptEnvelope(MemoryStream* out, MemoryStream* in);

// in holds an envelope; it is left unchanged. On 0, out holds exactly the plain document. On every
// failure after the header was read (16, 1, 18) out is left empty; on 2, 3 and 4 it keeps what it
// held. A changed key word in the header is not detected: the result is 0 with wrong bytes.
int DecryptEnvelope(MemoryStream* out, const MemoryStream* in);

}  // namespace NivexClient
