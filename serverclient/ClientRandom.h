#pragma once

#include <cstdint>

// The client's pseudo-random generator (request ids, envelope words and keys, envelope pauses). Not
// thread-safe: it is module state like the rest of the client.
namespace NivexClient {

// One value over the whole unsigned 32-bit range.
uint32_t RandomWord();
// A value from 0 to range - 1 (0 when range is 0).
uint32_t RandomBelow(uint32_t range);
// Re-seeds the generator from the clock. Two calls in a row give different seeds even when the clock
// has not moved, so that envelopes made back to back differ.
void RandomizeFromClock();
// Seeds the generator with a fixed value (tests).
void RandomSeed(uint32_t seed);

}  // namespace NivexClient
