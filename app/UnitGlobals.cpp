#include "app/UnitGlobals.h"

#include "app/WindowGlobals.h"
#include "catalogues/Catalogues.h"

// Open: the BootLoader is constructed here with OnBootLoaderEvent as its callback, and destroyed in
// FreeUnitGlobals, once the box link's BootLoader is part of the program.

void InitUnitGlobals() {
  LatestUpdaterVersion.clear();
}

void FreeUnitGlobals() {
  // Only the tables built during the run are released.
  catalogues::FreeCatalogueTables();
  LatestUpdaterVersion.clear();
  LatestUpdaterVersion.shrink_to_fit();
}
