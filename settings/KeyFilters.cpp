/*
 * Pairs a test on one UTF-16 unit with the message for a refused key. The same test serves single
 * keys and, through TextPassesKeyFilter, whole texts, where the two control codes are refused
 * again.
 */
#include "settings/KeyFilters.h"

namespace {

constexpr char16_t kBackspace = 8;

bool IsControlPass(char16_t c) {
  return c == 0 || c == kBackspace;
}
bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
bool IsLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool IsOneOf(char16_t c, std::u16string_view set) {
  // The view built from a literal ends before its terminating NUL, so c == 0 is never found here
  // and passes through IsControlPass alone.
  return set.find(c) != std::u16string_view::npos;
}

bool RegisterAllows(char16_t c) {
  return IsControlPass(c) || IsDigit(c) || IsLetter(c) || IsOneOf(c, u" !#$&(),-.:;@_");
}
bool HexAllows(char16_t c) {
  return IsControlPass(c) || IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}
bool DecAllows(char16_t c) {
  return IsControlPass(c) || IsDigit(c);
}
bool TitleAllows(char16_t c) {
  return IsControlPass(c) || IsDigit(c) || IsLetter(c) || IsOneOf(c, u" +-.");
}

}  // namespace

const KeyFilter kRegisterKeyFilter{RegisterAllows, "Character not allowed"};
const KeyFilter kHexKeyFilter{HexAllows, "Only hexadecimal digits"};
const KeyFilter kDecKeyFilter{DecAllows, "Only decimal digits"};
const KeyFilter kTitleKeyFilter{TitleAllows, "Character not allowed"};

bool TextPassesKeyFilter(const KeyFilter& filter, std::u16string_view text) {
  for (char16_t c : text) {
    // NUL and backspace pass as keys but are no text.
    if (c == 0 || c == kBackspace || !filter.Allows(c)) return false;
  }
  // An empty text gets here too and passes; a caller that needs content must check for that
  // separately.
  return true;
}
