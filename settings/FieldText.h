#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Conversions between the settings records' fields and the texts the panels show. Texts are 8-bit
// (one byte a character); fixed text fields are NUL-padded and have no terminator when full.

// The text of a fixed field: its bytes up to the first NUL, at most width of them.
std::string FixedFieldText(const char* field, std::size_t width);

// Stores text into a fixed field: its first width bytes, the rest of the field filled with NUL (a
// text of width bytes or more leaves no terminator).
void SetFixedFieldText(char* field, std::size_t width, std::string_view text);

// Upper-case hexadecimal text of value, without prefix or leading zeros (at least one digit).
std::string HexText(uint32_t value);

// A text of 1 to 8 hexadecimal digits (either case) read as a 32-bit number; nothing for any other
// text (empty, too long, or holding another character).
std::optional<uint32_t> ParseHex32(std::string_view text);

// A text of decimal digits only whose value is at most max; nothing for any other text (empty, a
// sign, another character, or a larger value).
std::optional<uint32_t> ParseDecimal(std::string_view text, uint32_t max);

// Text with its trailing blanks and NULs removed.
std::string_view TrimTrailingBlanks(std::string_view text);

// True when text is empty or holds blanks only.
bool IsBlankText(std::string_view text);
