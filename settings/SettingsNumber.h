#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The number conversion of the settings-file readers. It accepts what these files have always been
// read with: leading blanks, an optional sign ('+' or '-'), then either decimal digits or a
// hexadecimal prefix ('$', "0x" or "0X") followed by hexadecimal digits; nothing may follow the digits,
// not even a blank. A failure is returned, never thrown: the caller decides what to report.
namespace settings {

// Decimal must lie in -2147483648..2147483647. Hexadecimal takes up to 32 bits (leading zeros do not
// count), so "$FFFFFFFF" gives -1; a sign in front negates. On false, value is left unchanged.
bool TextToInt32(std::string_view text, int32_t& value);

// The same, and also decimal 2147483648..4294967295, so that every unsigned 32-bit value written in
// decimal reads back. A text that TextToInt32 accepts gives the same 32 bits.
bool TextToUInt32(std::string_view text, uint32_t& value);

// What the user is shown for a text that does not convert: "'" + text + "' is not a valid integer
// value", the text's bytes unchanged. A text longer than InvalidIntegerQuoted characters is quoted
// by its first InvalidIntegerQuoted followed by "...", so that a huge value gives a short message.
inline constexpr size_t InvalidIntegerQuoted = 40;
std::string InvalidIntegerMessage(std::string_view text);

}  // namespace settings
