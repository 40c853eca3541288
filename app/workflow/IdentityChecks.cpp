#include "app/workflow/IdentityChecks.h"

#include <cstdlib>
#include <initializer_list>

#include "settings/EditGate.h"

namespace workflow {

namespace {

bool IsAllowedMark(unsigned char c) {
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '&':
    case '(':
    case ')':
    case ',':
    case '-':
    case '.':
    case ':':
    case ';':
    case '@':
    case '_':
    case ' ':
      return true;
    default:
      return false;
  }
}

bool StartsWithAny(std::string_view code, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view p : prefixes) {
    if (code.substr(0, p.size()) == p) return true;
  }
  return false;
}

bool IsBlankOrControl(unsigned char c) {
  return c <= ' ';
}

}  // namespace

bool IsValidText(std::string_view text, int min, int max) {
  const auto n = static_cast<long long>(text.size());
  if (n < min || n > max) return false;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && !IsAllowedMark(c)) return false;
  }
  return true;
}

std::string TrimIdentityText(std::string_view text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlankOrControl(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && IsBlankOrControl(static_cast<unsigned char>(text[last - 1]))) --last;
  return std::string(text.substr(first, last - first));
}

std::string HardwareVersionText(const std::string& revision) {
  if (revision.empty() || revision.size() > 3) return "N/A";
  // A revision of digits only comes from the decoder; anything else reads as far as it is a number.
  return std::to_string(std::atoi(revision.c_str()) - 1);
}

bool IsSettingsBox(std::string_view code) {
  return StartsWithAny(code, {"NF02", "NF03", "NF04", "NF05", "NF90", "NR01", "NR02", "NR03"});
}

bool IsTwoTargetBox(std::string_view code) {
  return StartsWithAny(code, {"NF02", "NF03", "NF90", "NR01"});
}

bool IsEditCapable(std::string_view code, int versionNumber) {
  return IsSettingsEditableBox(code, versionNumber);
}

bool HasSettingsMap(std::string_view code, int versionNumber) {
  return IsEditCapable(code, versionNumber) || StartsWithAny(code, {"QT02"});
}

bool IsSendCapable(std::string_view code, std::string_view fwVersion) {
  if (!IsSettingsBox(code) || StartsWithAny(code, {"NF04", "NF05"})) return false;
  if (fwVersion.size() <= 5) return false;
  const int c3 = static_cast<unsigned char>(fwVersion[2]);
  const int c5 = static_cast<unsigned char>(fwVersion[4]);
  return c3 * 256 + c5 >= 0x3332;
}

}  // namespace workflow
