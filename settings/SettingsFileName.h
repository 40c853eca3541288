#pragma once

#include <string>
#include <string_view>

// The extension rule of both settings files.
namespace settings {

// The name a settings file is saved under: the picked name, with extension (".nfs" or ".qlc")
// appended unless the name's last four characters (all of it when shorter), in ASCII lower case,
// equal it. So "strips" gives "strips.qlc", "STRIPS.QLC" stays, and "strips.nfs" gives
// "strips.nfs.qlc". An empty name stays empty: there is nothing to save to. The caller compares the
// result with the picked name to know whether it must ask before replacing an existing file.
std::string SettingsFileName(std::string_view picked, std::string_view extension);

}  // namespace settings
