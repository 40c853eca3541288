/*
 * Converts between record fields and panel texts in both directions. The fixed-field pair works on
 * a caller's buffer and its width, not on a terminator. The parsers return nothing for a text they
 * refuse, so a caller can tell that from a valid 0.
 */
#include "settings/FieldText.h"

#include <algorithm>
#include <cstring>

std::string FixedFieldText(const char* field, std::size_t width) {
  // The search is bounded by width because a full field has no NUL; then all width bytes are the
  // text.
  const auto* end = static_cast<const char*>(std::memchr(field, 0, width));
  return std::string(field, end ? static_cast<std::size_t>(end - field) : width);
}

void SetFixedFieldText(char* field, std::size_t width, std::string_view text) {
  const std::size_t n = std::min(width, text.size());
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, width - n);
}

std::string HexText(uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    // Digits come out lowest first, so each goes in front: 0x1F gives "F", then "1F". The loop
    // runs once even for 0, which gives "0".
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return text;
}

std::optional<uint32_t> ParseHex32(std::string_view text) {
  // Eight digits fill the 32 bits, so the shift below never pushes a digit out; leading zeros
  // count towards the limit.
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return value;
}

std::optional<uint32_t> ParseDecimal(std::string_view text, uint32_t max) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checking after each digit keeps value at or below max before the next multiplication, so the
    // 64-bit sum cannot wrap however long the text is.
    if (value > max) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

bool IsBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}
