#pragma once

#include "boxlink/BootLoaderField.h"
#include "serverclient/stDeviceInfo.h"

// Whole-record copies between the box link's record of a target and the client's DeviceInfo: every
// field, in order, including the activator data and both settings records.
namespace NivexClient {

void CopyDeviceInfo(const BootLoaderField& from, stDeviceInfo& to);
void CopyDeviceInfo(const stDeviceInfo& from, BootLoaderField& to);

}  // namespace NivexClient
