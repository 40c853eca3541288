#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "boxlink/crypto/Aes128.h"
#include "boxsim/SimulatedBox.h"
#include "platform/hid/HidDevice.h"

namespace boxsim::test {

using Report = std::array<uint8_t, platform::hid::kReportSize>;

// A command report: byte 1 code, bytes 2..5 address, byte 6 count.
inline Report Command(uint8_t code, uint32_t address = 0, uint8_t count = 0) {
  Report r{};
  r[1] = code;
  for (int i = 0; i < 4; ++i) r[2 + i] = static_cast<uint8_t>(address >> (8 * i));
  r[6] = count;
  return r;
}

inline uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline uint32_t AddressOf(const Report& r) {
  return Le32(&r[2]);
}

inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + 7 * i);
  return v;
}

// A write handle and a read handle on one box.
struct Link {
  std::unique_ptr<platform::hid::HidDevice> Out;
  std::unique_ptr<platform::hid::HidDevice> In;

  explicit Link(SimulatedBox& box) {
    uint32_t error = 1;
    Out = box.Open(box.Path(), platform::hid::OpenMode::Write, &error);
    In = box.Open(box.Path(), platform::hid::OpenMode::Read, &error);
  }
  int Send(const Report& r) { return Out->Write(r.data(), r.size()); }
  int Receive(Report& r, int timeoutMs = 1000) { return In->Read(r.data(), r.size(), timeoutMs); }
};

// Decrypts the data of a GetData reply with key A, the way the box encrypted it: in the data-at-7
// layout the whole 16-byte groups from byte 7, otherwise the whole groups counted back from byte
// 64. Returns the n plain data bytes.
inline std::vector<uint8_t> DecryptReply(Report reply, bool dataAt7, const std::array<uint8_t, 16>& keyA) {
  const size_t n = reply[6];
  for (size_t g = 0; g < n / 16; ++g) {
    uint8_t* block = dataAt7 ? &reply[7 + 16 * g] : &reply[65 - 16 * (g + 1)];
    boxlink::Aes128DecryptBlock(block, block, 16, keyA.data());
  }
  const size_t first = dataAt7 ? 7 : 65 - n;
  return std::vector<uint8_t>(reply.begin() + first, reply.begin() + first + n);
}

}  // namespace boxsim::test
