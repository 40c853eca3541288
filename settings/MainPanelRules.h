#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/ClusterSettings.h"

// Rules of the main settings panel besides the control units (see EcuUnitRules.h).

// The items of the cluster-type list; the record's FisType is the index + 1.
inline constexpr std::array<std::string_view, 6> kClusterTypeItems = {
    "(NF04) Red Dot Cluster", "(NF04) White Dot/Color Cluster", "(NF04) A3 8P Cluster",
    "(NF05) MQB FIS Cluster", "(NF05) MQB Virtual Cockpit",     "(NF05) MQB A3 8V Cluster",
};

// The cluster-type list index that FisType selects: FisType - 1 for 1..6, else -1 (no selection).
int ClusterTypeIndexOf(uint8_t fisType);

// "Comfort" is offered for the three NF04 clusters (index 0, 1, 2) only.
bool IsComfortOffered(int clusterTypeIndex);

// The data-version text of SwVer: its signed decimal text with "." inserted before the 2nd and then
// before the 4th character (a position past the end appends); a text of fewer than 6 characters is
// shown so; when the 6th character is '0' and the 7th '0' or absent the first 6 characters;
// otherwise "b" inserted before the 6th. 32000 gives 3.2.00, 32015 3.2.0b15, 1664 1.6.6b4, 123 1.2.3.
std::string DataVersionText(int32_t swVer);

// The corrections a fill of the main panel makes before it shows the record: FisType 0 becomes 1,
// SwVer 0 or -1 (a blank box) becomes 3200.
void CorrectMainPanelFields(ClusterSettings& record);

// The parameter numbers that the six parameter lists offer, in list order: the engine's offer for
// the cluster type, the engine's protocol and group (slot 1), then the automatic transmission's for
// its protocol and group (slot 3), each once. A unit's protocol index is 1 for Protocol 3 (UDS), else
// 0; its group is the slot's Type as the record holds it.
std::vector<int> ParameterListOffer(const ClusterSettings& record);
