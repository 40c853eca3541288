#pragma once

#include <cstdint>
#include <string>

// The 194 display-parameter names, indexed by the parameter number stored in a screen layout.
// Built on the first LookupParameterName() call, released by FreeCatalogueTables(). UI thread only.
namespace catalogues {

inline constexpr int kParameterCount = 194;

// Mode 0, number to name: name := the name of parameter index, or "" when index lies outside
// 0..kParameterCount-1 (stored numbers come from the box or a settings file unchecked). indexOut and
// text are not used.
// Any other mode, name to number: *indexOut := the first number, in ascending order, whose name
// equals text exactly (letter case included); left as it was when no name does, or when indexOut is
// null. name := "0" in either case. index is not used.
void LookupParameterName(int mode, int index, std::string& name, int16_t* indexOut, const std::string& text);

bool ParameterNamesBuilt();
// Frees the names and clears their built mark; nothing when not built.
void ReleaseParameterNames();

}  // namespace catalogues
