#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// Helpers shared by the settings-file tests: fixture files and byte-wise record comparison.
namespace settings_test {

// The bytes of a file in tests/settings/fixtures.
inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(BOXTOOL_SETTINGS_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Passes when both records hold the same bytes; otherwise names the first offset that differs.
template <typename Record>
::testing::AssertionResult SameBytes(const Record& actual, const Record& expected) {
  const auto* a = reinterpret_cast<const unsigned char*>(&actual);
  const auto* e = reinterpret_cast<const unsigned char*>(&expected);
  for (size_t i = 0; i < sizeof(Record); ++i) {
    if (a[i] != e[i]) {
      return ::testing::AssertionFailure()
             << "first difference at offset " << i << ": " << int(a[i]) << " instead of " << int(e[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

template <typename Record>
Record Filled(unsigned char byte) {
  Record record;
  std::memset(&record, byte, sizeof record);
  return record;
}

// Lines ending in CR LF; an empty text gives no line end.
inline int CountCrLf(const std::string& bytes) {
  int lines = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) lines += bytes[i] == '\r' && bytes[i + 1] == '\n';
  return lines;
}

// size bytes of a fixed pseudo-random sequence.
inline std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

// The text as a UTF-16 file (little-endian, with its byte-order mark), as an editor may save it.
inline std::string Utf16File(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// A line whose value is count repetitions of digit: far beyond what converts.
inline std::string HugeValueLine(const std::string& tag, size_t count, char digit) {
  return "<" + tag + ">" + std::string(count, digit) + "</" + tag + ">";
}

}  // namespace settings_test
