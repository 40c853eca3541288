#pragma once

#include <cstdint>
#include <string_view>

// Which box may have its settings edited and sent. One rule serves the window's "Edit Settings"
// button (status timer) and the gate that "Edit Settings" applies before it offers "Send to box",
// so a box that gets the button also gets its own settings and Send.

// A settings-editable box: a cluster-display box (product code beginning with "NF04" or "NF05") whose
// VersionNumber is at least boxlink::kClusterSettingsVersion (firmware 0.3.3), that is a box whose
// settings the box link maps (boxlink::HasClusterSettingsMap).
bool IsSettingsEditableBox(std::string_view productCode, int32_t versionNumber);

// What the status timer does with "Edit Settings" and the cluster-type list.
enum class EditButtonGate {
  EditableBox,  // enable "Edit Settings", lock the cluster-type list
  OtherBox,     // a box that is not editable: disable both
  NoBox,        // no box (empty product code): enable both, the editor works on the defaults
};
EditButtonGate EditSettingsButtonGate(std::string_view productCode, int32_t versionNumber);

// The gate of "Edit Settings" itself: the box is present and settings-editable. Only such a box has
// its settings shown and is offered "Send to box"; any other opens the editor on the defaults.
bool IsEligibleBox(bool boxPresent, std::string_view productCode, int32_t versionNumber);

// The LED-box panel's "Send to box": only for a present LED box (product code beginning with
// "QT02") while the tool is current. Any other box would have its user data replaced by an LED
// record it does not use.
bool IsLedSendAllowed(bool boxPresent, std::string_view productCode, bool updaterOutOfDate);
