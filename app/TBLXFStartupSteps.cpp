// The steps of the creation handler that wire in the other subsystems.
#include <QAction>
#include <QComboBox>

#include "app/TBLXF.h"

// Open: filled from the control-unit catalogues (engine, automatic transmission, central
// electronics; fill on, lookup off) once they and the settings panels are part of the program.
void TBLXF::FillControlUnitLists() {}

// Open: points the server client's log hook at LogMessage once the server client is part of the
// program.
void TBLXF::InstallClientLogHook() {}

// The envelope is on from the start; the menu's tick shows it. Open: the server client's endpoint
// (host from the installation settings, port 8000, path "/support/api_support.php") and its
// CryptMode once the server client is part of the program.
void TBLXF::SetServerEndpoint() { ckCrypt1->setChecked(true); }

// Open: fills cbCountries from the server client's country table once it is part of the program.
void TBLXF::FillCountryList() {
  cbCountries->clear();
  cbCountries->setCurrentIndex(-1);
}

// Open: SetConnectionState(0) of the device handling. At start no box is connected, so there is
// nothing to undo yet.
void TBLXF::EnterDisconnectedState() {}

// Open: the box link's option flags (worker thread, both targets) and its two keys from the
// installation settings once the box link is part of the program.
void TBLXF::ConfigureBootLoader() {}

// Open: the UPDATERLIST check of the tool's version once the server client is part of the program.
void TBLXF::CheckToolVersion() {}
