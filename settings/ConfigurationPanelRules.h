#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/ClusterSettings.h"

// Rules of the configuration panel.

// Which controls the cluster type (index of the cluster-type list) offers.
struct ConfigurationVisibility {
  bool AudioTitleBluetooth = false;  // audio-screen buttons, menu title and "Bluetooth Emulation"
  bool ScreenInfo = false;           // "Screen info."
  bool UntickBluetooth = false;      // the fill unticks "Bluetooth Emulation" (hidden on this cluster)
};
// 0 (Red Dot): audio, title and Bluetooth; 1 (White Dot/Color): "Screen info." only; any other index
// or none: neither, and Bluetooth unticked on every cluster but Red Dot.
ConfigurationVisibility ConfigurationVisibilityFor(int clusterTypeIndex);

// Typed characters of the title at most; the field keeps a NUL after them.
inline constexpr int kTitleMaxLength = 10;

// The title the edit shows: Title up to its first NUL (all 11 bytes when none).
std::string TitleText(const ClusterSettings& record);
// Stores the edit's text: its first 10 characters, NUL-padded to the 11 bytes of Title.
void SetTitle(ClusterSettings& record, std::string_view text);

// A torque text read back: decimal digits only, 0..32767. Nothing for any other text (a pasted
// non-number, a value that would turn negative), which leaves the field as it was.
std::optional<int16_t> ParseTorque(std::string_view text);

// BoostOptions after a copy. The boost-read list (its index when it has a selection) and the
// measured-boost list share the byte; the measured-boost list's index is stored only when that list
// raised the change, so a change elsewhere never overwrites the user's boost-read choice.
uint8_t BoostOptionsAfterCopy(uint8_t stored, int boostReadIndex, int measuredBoostIndex,
                              bool measuredBoostIsSender);
