#include "app/UnitGlobals.h"

#include "app/DeviceEventCallback.h"
#include "boxlink/BootLoader.h"
#include "catalogues/Catalogues.h"

boxlink::BootLoader* UnitBootLoader = nullptr;

void InitUnitGlobals() {
  if (UnitBootLoader == nullptr) UnitBootLoader = new boxlink::BootLoader(&OnBootLoaderEvent);
}

void FreeUnitGlobals() {
  // Only the tables built during the run are released.
  catalogues::FreeCatalogueTables();
  // Waits for an operation that still runs, so that its worker never outlives the object.
  delete UnitBootLoader;
  UnitBootLoader = nullptr;
}
