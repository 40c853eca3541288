#pragma once

#include <string>
#include <string_view>

// The rules by which the window judges and shows a box's identity (the product families are the box
// link's, boxlink/families/ProductFamilies.h).
namespace workflow {

// Length within [min, max] bytes and only the letters A-Z and a-z, digits, blanks and the marks
// ! # $ & ( ) , - . : ; _ @. The empty text passes only when min is 0.
bool IsValidText(std::string_view text, int min, int max);

// The text without leading and trailing blanks and control characters.
std::string TrimIdentityText(std::string_view text);

// The hardware version as shown: for a revision text of 1 to 3 characters its decimal value minus 1
// (signed); "N/A" for an empty text or one of 4 characters or more.
std::string HardwareVersionText(const std::string& revision);

// A settings box (boxlink::ProductFamily::SettingsBox) other than a cluster-display box (NF04, NF05)
// whose firmware version text is longer than 5 characters and whose 3rd and 5th characters c3, c5
// give c3 x 256 + c5 >= 0x3332: "Send to box" is offered.
bool IsSendCapable(std::string_view code, std::string_view fwVersion);

}  // namespace workflow
