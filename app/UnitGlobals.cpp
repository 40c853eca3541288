#include "app/UnitGlobals.h"

#include "app/WindowGlobals.h"

// Open: the BootLoader is constructed here with OnBootLoaderEvent as its callback, and released in
// FreeUnitGlobals together with the catalogue tables, once the box link and the catalogues are part
// of the program.

void InitUnitGlobals() { LatestUpdaterVersion.clear(); }

void FreeUnitGlobals() {
  LatestUpdaterVersion.clear();
  LatestUpdaterVersion.shrink_to_fit();
}
