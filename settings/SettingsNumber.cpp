#include "settings/SettingsNumber.h"

namespace settings {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses the text into a sign and a magnitude. Decimal magnitudes are kept up to 2^32 so that the
// callers can apply their own range; hexadecimal ones are limited to 32 bits here.
bool ParseNumber(std::string_view text, bool& negative, uint64_t& magnitude, bool& hex) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return false;  // no digits at all
  magnitude = 0;
  const uint64_t limit = hex ? 0xFFFFFFFFull : 0x100000000ull;
  for (; i < text.size(); ++i) {
    const int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    if (magnitude > limit) return false;
  }
  return true;
}

}  // namespace

bool TextToInt32(std::string_view text, int32_t& value) {
  bool negative = false, hex = false;
  uint64_t magnitude = 0;
  if (!ParseNumber(text, negative, magnitude, hex)) return false;
  if (!hex && magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return false;
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  value = static_cast<int32_t>(bits);
  return true;
}

bool TextToUInt32(std::string_view text, uint32_t& value) {
  bool negative = false, hex = false;
  uint64_t magnitude = 0;
  if (!ParseNumber(text, negative, magnitude, hex)) return false;
  // A negative decimal keeps the signed range; a positive one may use all 32 bits.
  if (!hex && magnitude > (negative ? 0x80000000ull : 0xFFFFFFFFull)) return false;
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  value = bits;
  return true;
}

std::string InvalidIntegerMessage(std::string_view text) {
  // A huge value (a file of one 50 MB line) must not become a huge message box.
  const bool cut = text.size() > InvalidIntegerQuoted;
  std::string message;
  message.reserve(InvalidIntegerQuoted + 40);
  message += '\'';
  message += text.substr(0, InvalidIntegerQuoted);
  if (cut) message += "...";
  message += "' is not a valid integer value";
  return message;
}

}  // namespace settings
