#pragma once

#include <string>

namespace platform::dialogs {

// Turns a filter "Description|pattern|Description|pattern" into the form of Qt's file dialogs,
// "Description (pattern);;Description (pattern)". A description that already shows its pattern in
// brackets is kept as it is; several patterns of one entry (";"-separated) become blank-separated.
std::string QtFilterFromPairs(const std::string& filter);

}  // namespace platform::dialogs
