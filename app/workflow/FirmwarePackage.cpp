#include "app/workflow/FirmwarePackage.h"

#include <string>

namespace workflow {

namespace {

struct Marker {
  bool Found = false;
  size_t At = 0;      // position of the marker's ':'
  size_t PartAt = 0;  // first character after the marker's line end
};

// The marker line ended by LF is sought first; only when it is absent, the one ended by CR LF.
Marker FindMarker(std::string_view text, std::string_view marker) {
  Marker m;
  for (std::string_view ending : {std::string_view("\n"), std::string_view("\r\n")}) {
    const std::string line = std::string(marker) + std::string(ending);
    const size_t at = text.find(line);
    if (at != std::string_view::npos) {
      m.Found = true;
      m.At = at;
      m.PartAt = at + line.size();
      return m;
    }
  }
  return m;
}

}  // namespace

PackageSplit SplitPackageText(std::string_view text, PackageRoad road) {
  PackageSplit split;
  if (road == PackageRoad::Server) {
    if (text.size() < 7) {
      split.Code = kSplitTooShort;
      return split;
    }
    if (text[0] != '1') {
      split.Code = kSplitNotPackage;
      return split;
    }
  }
  split.KeywordsRead = true;
  split.RestartRequested = text.find("RESET") != std::string_view::npos;
  split.EraseUserDataRequested = text.find("ERASE_USER_DATA") != std::string_view::npos;

  const Marker a = FindMarker(text, ":0000000aff");
  const Marker b = FindMarker(text, ":0000000bff");
  if (!a.Found && !b.Found) {
    split.Code = kSplitNoMarkers;
    return split;
  }
  const size_t regionStart = a.Found ? a.At : (road == PackageRoad::Server ? 9 : 0);
  const size_t regionEnd = b.Found ? b.At : text.size();
  if (regionStart >= regionEnd) {
    split.Code = kSplitMarkersOrder;
    return split;
  }
  if (a.Found) {
    split.HasPartA = true;
    // Marker A's line may reach past marker B's start only when the two overlap, which the order
    // test above has ruled out; an empty part stays empty.
    split.PartA = a.PartAt <= regionEnd ? text.substr(a.PartAt, regionEnd - a.PartAt) : std::string_view();
  }
  if (b.Found) {
    split.HasPartB = true;
    split.PartB = text.substr(b.PartAt);
  }
  return split;
}

}  // namespace workflow
