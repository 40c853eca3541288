#pragma once

#include <functional>

#include "serverclient/stDeviceInfo.h"
#include "settings/panels/FillingControls.h"
#include "settings/panels/PanelHost.h"

// What every settings panel shares: the host, the record the panels edit (DeviceInfo; its
// ClusterSettings), the one FillingControls flag, and the index of the main panel's cluster-type
// list, which the other panels' rules and change handlers read (-1 without a selection).
struct SettingsPanelContext {
  PanelHost& Host;
  NivexClient::stDeviceInfo& Device;
  FillingControls& Filling;
  std::function<int()> ClusterTypeIndex;

  ClusterSettings& Record() { return Device.ClusterSettings; }
};
