/*
 * Keeps one generator for the module, built on first use, and seeds any generator passed in from
 * the clock and a call counter.
 */
#include "serverclient/ClientRandom.h"

#include <atomic>
#include <chrono>

namespace NivexClient {
namespace {

// Atomic because codecs with a generator of their own may reseed on other threads.
std::atomic<uint64_t> reseedCounter{0};

}  // namespace

std::mt19937& ClientGenerator() {
  static std::mt19937 generator(
      static_cast<uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return generator;
}

uint32_t RandomWord() {
  return static_cast<uint32_t>(ClientGenerator()());
}

void RandomizeFromClock(std::mt19937& generator) {
  const uint64_t now =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  const uint64_t n = ++reseedCounter;
  // Split into halves because seed_seq keeps only 32 bits of each value.
  std::seed_seq seq{static_cast<uint32_t>(now), static_cast<uint32_t>(now >> 32), static_cast<uint32_t>(n),
                    static_cast<uint32_t>(n >> 32)};
  generator.seed(seq);
}

}  // namespace NivexClient
