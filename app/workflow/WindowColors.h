#pragma once

// Colours of the connection label lConnected, as 24-bit values with blue in the high byte and red in
// the low byte (0x00BBGGRR).
namespace workflow {

constexpr int kConnectedColor = 9240460;      // light green
constexpr int kDisconnectedColor = 13750737;  // grey
constexpr int kBlockedColor = 11579647;       // light red

}  // namespace workflow
