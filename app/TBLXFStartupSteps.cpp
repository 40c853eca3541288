// The steps of the creation handler that wire in the other subsystems.
#include <QAction>
#include <QComboBox>
#include <QTimer>
#include <exception>
#include <string>

#include "app/BoxtoolApplication.h"
#include "app/LogMessage.h"
#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/WindowGlobals.h"
#include "app/workflow/DeviceHandling.h"
#include "app/workflow/ToolVersionCheck.h"
#include "boxlink/BootLoader.h"
#include "platform/install/InstallationSettings.h"
#include "serverclient/ClientRandom.h"
#include "serverclient/ClientState.h"
#include "serverclient/CountryTable.h"

namespace {

constexpr const char* kServerScriptPath = "/support/api_support.php";
// How often a version check that waits for a box operation looks again.
constexpr int kVersionCheckRetryMs = 50;

// The server client numbers its lines with a signed int; the log writes codes unsigned.
void LogClientLine(int level, const std::string& text, int number, unsigned indent) {
  LogMessage(level, text, static_cast<unsigned>(number), indent);
}

}  // namespace

void TBLXF::InstallClientLogHook() {
  NivexClient::ClientLogHook = &LogClientLine;
}

void TBLXF::SetServerEndpoint() {
  const boxtool::InstallationSettings& installation = boxtool::CurrentInstallationSettings();
  NivexClient::ServerEndpoint.Host = installation.ServerHost;
  NivexClient::ServerEndpoint.Port = installation.ServerPort;
  NivexClient::ServerEndpoint.HostHeader = installation.ServerHost;
  NivexClient::ServerEndpoint.Path = kServerScriptPath;
  NivexClient::CryptMode = 1;
  ckCrypt1->setChecked(true);
  // Request ids and envelope keys come from the client's generator.
  NivexClient::RandomizeFromClock(NivexClient::ClientGenerator());
}

void TBLXF::FillCountryList() {
  cbCountries->clear();
  for (const char* name : NivexClient::CountryNames) cbCountries->addItem(QString::fromUtf8(name));
  cbCountries->setCurrentIndex(-1);
}

// At start no box is connected, so there is nothing to undo yet.
void TBLXF::EnterDisconnectedState() {
  SetConnectionState(workflow::kStateDisconnected);
}

void TBLXF::ConfigureBootLoader() {
  if (UnitBootLoader == nullptr) return;
  UnitBootLoader->GetOptions(&State.FormOptions);
  State.FormOptions |= boxlink::UseWorkerThread | boxlink::BothTargets;
  UnitBootLoader->SetOptions(&State.FormOptions);
  const boxtool::InstallationSettings& installation = boxtool::CurrentInstallationSettings();
  UnitBootLoader->SetReadKey(installation.BoxReadKey.data(),
                             static_cast<int32_t>(installation.BoxReadKey.size()));
  UnitBootLoader->SetWriteKey(installation.BoxWriteKey.data(),
                              static_cast<int32_t>(installation.BoxWriteKey.size()));
}

void TBLXF::CheckToolVersion() {
  versionCheckArmed_ = true;
  if (isVisible()) QueueVersionCheck();
}

void TBLXF::QueueVersionCheck() {
  versionCheckArmed_ = false;
  versionCheckPending_ = true;
  QTimer::singleShot(0, this, [this] { RunVersionCheck(); });
}

void TBLXF::RunVersionCheck() {
  // A window that the user has closed asks the server nothing more.
  if (State.ClosePending) {
    versionCheckPending_ = false;
    return;
  }
  // A box operation that ran before the window was shown has the check wait for its end.
  if (IsDeviceBusy()) {
    QTimer::singleShot(kVersionCheckRetryMs, this, [this] { RunVersionCheck(); });
    return;
  }
  // A listed version that does not convert ends the check here, as it ended the creation handler.
  try {
    versionCheck_->Run();
  } catch (const std::exception& e) {
    BoxtoolApplication::HandleException(e.what());
  } catch (...) {
    BoxtoolApplication::HandleException(std::string());
  }
  versionCheckPending_ = false;
}
