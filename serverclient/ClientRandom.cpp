#include "serverclient/ClientRandom.h"

#include <chrono>
#include <random>

namespace NivexClient {
namespace {

std::mt19937& Generator() {
  static std::mt19937 generator(static_cast<uint32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return generator;
}

uint64_t reseedCounter = 0;

}  // namespace

uint32_t RandomWord() { return static_cast<uint32_t>(Generator()()); }

uint32_t RandomBelow(uint32_t range) {
  if (range == 0) return 0;
  return static_cast<uint32_t>((static_cast<uint64_t>(RandomWord()) * range) >> 32);
}

void RandomizeFromClock() {
  const uint64_t now =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  ++reseedCounter;
  std::seed_seq seq{static_cast<uint32_t>(now), static_cast<uint32_t>(now >> 32),
                    static_cast<uint32_t>(reseedCounter), static_cast<uint32_t>(reseedCounter >> 32)};
  Generator().seed(seq);
}

void RandomSeed(uint32_t seed) { Generator().seed(seed); }

}  // namespace NivexClient
