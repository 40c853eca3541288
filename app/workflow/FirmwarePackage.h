#pragma once

#include <string_view>

// The firmware package: Intel HEX text with the part markers ":0000000aff" (part A, target 0) and
// ":0000000bff" (part B, target 1), each a line of its own ended by LF or CR LF, and the keywords
// "RESET" and "ERASE_USER_DATA" anywhere in the text. This file splits a package into its parts;
// it touches nothing else.
namespace workflow {

// Results of SplitPackageText.
constexpr int kSplitOk = 0;
constexpr int kSplitTooShort = 2;       // server road: fewer than 7 characters
constexpr int kSplitNotPackage = 16;    // server road: the first character is not "1"
constexpr int kSplitNoMarkers = 32;     // neither marker found
constexpr int kSplitMarkersOrder = 34;  // marker B stands before marker A (or too early)

enum class PackageRoad {
  Server,  // a package from the update server: length and first-character tests; without marker A
           // the region of part A starts at the tenth character
  File,    // a local file: no tests; without marker A the region starts at the first character
};

struct PackageSplit {
  int Code = kSplitOk;
  // The keywords; meaningful when the text passed the server road's length and first-character tests.
  bool KeywordsRead = false;
  bool RestartRequested = false;
  bool EraseUserDataRequested = false;
  // The parts found (only with Code kSplitOk): part A from after marker A's line end up to marker B's
  // first character (or the end of the text), part B from after marker B's line end to the end. The
  // views point into the text given.
  bool HasPartA = false;
  bool HasPartB = false;
  std::string_view PartA;
  std::string_view PartB;
};

// Splits text by the markers, as the road says.
PackageSplit SplitPackageText(std::string_view text, PackageRoad road);

}  // namespace workflow
