#pragma once

#include <cstddef>
#include <cstdint>

// The fixed masks of the message envelope, shared by the client and the development update server.
// A server that reads or writes envelopes must use exactly these values.
namespace NivexClient {

inline constexpr std::size_t EnvelopeHeaderSize = 54;

inline constexpr uint16_t EnvelopeMaskM0 = 0x5A3C;       // header-length word
inline constexpr uint32_t EnvelopeMaskM1 = 0x6D2B79F5u;  // plain length
inline constexpr uint32_t EnvelopeMaskM2 = 0x1B873593u;  // CRC-32 of the body
// Key words 0 to 5 (M3 to M8).
inline constexpr uint32_t EnvelopeMaskM3 = 0xCC9E2D51u;
inline constexpr uint32_t EnvelopeMaskM4 = 0x85EBCA6Bu;
inline constexpr uint32_t EnvelopeMaskM5 = 0xC2B2AE35u;
inline constexpr uint32_t EnvelopeMaskM6 = 0x27D4EB2Fu;
inline constexpr uint32_t EnvelopeMaskM7 = 0x165667B1u;
inline constexpr uint32_t EnvelopeMaskM8 = 0x9E3779B9u;

inline constexpr uint32_t EnvelopeKeyMasks[6] = {EnvelopeMaskM3, EnvelopeMaskM4, EnvelopeMaskM5,
                                                 EnvelopeMaskM6, EnvelopeMaskM7, EnvelopeMaskM8};

}  // namespace NivexClient
