#pragma once

#include <string>

// Per-target record of three 8-bit texts that the box link keeps beside the decoded identity. Only
// ClearDeviceInfo touches it (it empties Key1 and Key2). A record in the global namespace, like the
// settings records and BootLoaderField.
struct BootLoaderKeys {
  std::string Key1;
  std::string Key2;
  std::string Key3;
};
