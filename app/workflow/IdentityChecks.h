#pragma once

#include <string>
#include <string_view>

// The rules by which the window judges and shows a box's identity, and the product families that
// decide what a box may do.
namespace workflow {

// Length within [min, max] bytes and only the letters A-Z and a-z, digits, blanks and the marks
// ! # $ & ( ) , - . : ; _ @. The empty text passes only when min is 0.
bool IsValidText(std::string_view text, int min, int max);

// The text without leading and trailing blanks and control characters.
std::string TrimIdentityText(std::string_view text);

// The hardware version as shown: for a revision text of 1 to 3 characters its decimal value minus 1
// (signed); "N/A" for an empty text or one of 4 characters or more.
std::string HardwareVersionText(const std::string& revision);

// Product families, by an exact prefix test of the product code.
bool IsSettingsBox(std::string_view code);   // NF02, NF03, NF04, NF05, NF90, NR01, NR02, NR03
bool IsTwoTargetBox(std::string_view code);  // NF02, NF03, NF90, NR01
// NF04 or NF05 with a data version of 3300 or more: "Edit Settings" is offered. The settings editor's
// own rule (IsSettingsEditableBox, settings/EditGate.h), so that the two never disagree.
bool IsEditCapable(std::string_view code, int versionNumber);
// A settings box other than NF04 and NF05 whose firmware version text is longer than 5 characters and
// whose 3rd and 5th characters c3, c5 give c3 x 256 + c5 >= 0x3332: "Send to box" is offered.
bool IsSendCapable(std::string_view code, std::string_view fwVersion);
// The box link maps settings to the box's settings block for NF04 and NF05 from data version 3300 on,
// and for QT02; for every other box a settings write sends a block of zeros.
bool HasSettingsMap(std::string_view code, int versionNumber);

}  // namespace workflow
