#include "app/UnitGlobals.h"

#include "app/DeviceEventCallback.h"
#include "app/WindowGlobals.h"
#include "boxlink/BootLoader.h"
#include "catalogues/Catalogues.h"

boxlink::BootLoader* UnitBootLoader = nullptr;

void InitUnitGlobals() {
  if (UnitBootLoader == nullptr) UnitBootLoader = new boxlink::BootLoader(&OnBootLoaderEvent);
  LatestUpdaterVersion.clear();
}

void FreeUnitGlobals() {
  // Only the tables built during the run are released.
  catalogues::FreeCatalogueTables();
  LatestUpdaterVersion.clear();
  LatestUpdaterVersion.shrink_to_fit();
  // Waits for an operation that still runs, so that its worker never outlives the object.
  delete UnitBootLoader;
  UnitBootLoader = nullptr;
}
