/*
 * Stateless text rules: a byte whitelist with length limits, trimming, the hardware number as
 * shown, and the family and firmware test for sending. No result is kept between calls, so they
 * can be used in any order.
 */
#include "app/workflow/IdentityChecks.h"

#include <cstdlib>

#include "boxlink/families/ProductFamilies.h"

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

// Takes the byte unsigned so that values from 0x80 up compare above a blank and are kept; a
// negative signed char would be trimmed.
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

bool IsSendCapable(std::string_view code, std::string_view fwVersion) {
  if (!boxlink::IsInFamily(code, boxlink::ProductFamily::SettingsBox) ||
      boxlink::IsInFamily(code, boxlink::ProductFamily::ClusterDisplay)) {
    return false;
  }
  if (fwVersion.size() <= 5) return false;
  const int c3 = static_cast<unsigned char>(fwVersion[2]);
  const int c5 = static_cast<unsigned char>(fwVersion[4]);
  // The 3rd character decides first, the 5th only when the 3rd is '3' (0x33): "1.3.20" gives
  // 0x3332 and passes, "1.3.19" gives 0x3331 and fails, "1.4.00" gives 0x3430 and passes.
  return c3 * 256 + c5 >= 0x3332;
}

}  // namespace workflow
