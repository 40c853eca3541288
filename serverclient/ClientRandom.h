#pragma once

#include <cstdint>
#include <random>

// The client's pseudo-random generator (request ids, envelope words and keys, envelope pauses). Not
// thread-safe: it is module state like the rest of the client.
namespace NivexClient {

// The module's generator.
std::mt19937& ClientGenerator();
// One value over the whole unsigned 32-bit range.
uint32_t RandomWord();
// Re-seeds generator from the clock. Two calls in a row give different seeds even when the clock has
// not moved, so that envelopes made back to back differ.
void RandomizeFromClock(std::mt19937& generator);

}  // namespace NivexClient
