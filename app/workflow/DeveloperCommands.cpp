/*
 * Carries out the developer menu's clicks on state shared with the rest of the workflow: the box
 * link, the window state and the server client's globals. The virtual and real device switches go
 * through the disconnected state before they set their tick. The two server switches each rebuild
 * the script path from both flags, and a firmware load ends by starting a box operation whose
 * events DeviceHandling receives.
 */
#include "app/workflow/DeveloperCommands.h"

#include <cstring>

#include "app/workflow/DeviceHandling.h"
#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowState.h"
#include "boxlink/BootLoader.h"
#include "boxlink/FirmwareCheck.h"
#include "boxlink/IntelHexLoader.h"
#include "boxlink/RegionImages.h"
#include "boxlink/crypto/Des3.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/files/ReadWholeFile.h"
#include "serverclient/ClientRandom.h"
#include "serverclient/ClientState.h"
#include "tables/MessageTable.h"

namespace workflow {

namespace {

constexpr const char* kHexFilter = "Hex files (*.hex)|*.hex|All files (*.*)|*.*";
constexpr const char* kScriptPath = "/support/api_support.php";

}  // namespace

void DeveloperCommands::Panel8MouseDown(bool rightButton, bool ctrlHeld) {
  if (rightButton && ctrlHeld) ctx_.Window.SetVisible(Control::OpsButton, true);
}

void DeveloperCommands::ReadData() {
  device_.ReadClick();
}

void DeveloperCommands::LoadFirmware() {
  WindowPort& w = ctx_.Window;
  if (!device_.EnsureDeviceConnected()) {
    LogMessageId(w, 1, kMessageNotConnected);
    // Lets the connection polling pick up a box that turns up later.
    w.SetEnabled(Control::ConnectTimer, true);
    return;
  }
  if (!platform::dialogs::Current().OpenFile(kHexFilter, fileName_)) return;
  std::string text;
  const int read = platform::files::ReadWholeFile(fileName_, text);
  if (read != platform::files::kReadOk) {
    LogMessageId(w, 1, kMessageOpenError);
    if (read == platform::files::kReadNotRegular) w.Log(1, platform::files::NotRegularFileLine(fileName_));
    return;
  }

  boxlink::BootLoader& box = ctx_.Box;
  box.SetTarget(0);
  // As for every firmware: checked before anything is erased, loaded into blank images.
  int result = boxlink::CheckFirmwareText(text, 0);
  // Each step runs only while result is still 0, so the images are blanked only after the text has
  // passed the check.
  if (result == 0 && !boxlink::BlankRegionImages()) result = boxlink::kFirmwareNothingToProgram;
  if (result == 0) result = boxlink::LoadIntelHex(box, std::string_view(text));
  if (result != 0) {
    LogMessageId(w, 1, kMessageReadError);
    return;
  }
  // OnBootLoaderEvent drops every event while this is 0, so it is set before the start; otherwise
  // the steps that follow programming would not run.
  ctx_.State.EventsEnabled = 1;
  box.SetTarget(0);
  // Shown first: the operation's worker hides the bar when it ends, which may be before the start returns.
  w.ShowProgress(true);
  // A nonzero result means the start failed, so the bar is hidden here.
  if (StartDeviceOperation(box, boxlink::OpProgram) != 0) w.ShowProgress(false);
}

void DeveloperCommands::ToggleVirtualMode() {
  // Comes first because disconnecting from a box clears DeviceInfo and would wipe the identity
  // filled in below.
  device_.SetConnectionState(kStateDisconnected);
  virtualMode_ = !virtualMode_;
  ctx_.Window.SetMenuTick(MenuItem::VirtualMode, virtualMode_);
  if (!virtualMode_) return;
  // The status timer reads DeviceInfo on the UI thread, so the fill is handed over to it.
  ctx_.Window.OnWindowThread([] {
    NivexClient::stDeviceInfo& info = NivexClient::DeviceInfo;
    info.Serial = "12345678";
    info.ProductCode = "NF03";
    info.Reseller = "Nivex";
    info.ProgDate = "14-09-2010";
    info.FwVersion = "1";
  });
}

void DeveloperCommands::RealDevice() {
  device_.SetConnectionState(kStateDisconnected);
  virtualMode_ = false;
  ctx_.Window.SetMenuTick(MenuItem::VirtualMode, false);
}

// Unlike ToggleVirtualMode, sets the tick whatever it was and fills in no identity.
void DeveloperCommands::VirtualDevice() {
  device_.SetConnectionState(kStateDisconnected);
  virtualMode_ = true;
  ctx_.Window.SetMenuTick(MenuItem::VirtualMode, true);
}

std::string DeveloperCommands::ScriptPath(bool debug, bool crypt) {
  std::string path = kScriptPath;
  if (!crypt) path += "?nocrypt=1";
  // With crypt off the query is already open, so debug joins it with an ampersand:
  // ?nocrypt=1&debugmode=1. With crypt on, debug opens it: ?debugmode=1.
  if (debug) path += crypt ? "?debugmode=1" : "&debugmode=1";
  return path;
}

void DeveloperCommands::ToggleServerDebug() {
  serverDebug_ = !serverDebug_;
  ctx_.Window.SetMenuTick(MenuItem::Debug, serverDebug_);
  NivexClient::ServerEndpoint.Path = ScriptPath(serverDebug_, NivexClient::CryptMode != 0);
}

void DeveloperCommands::ToggleCrypt() {
  NivexClient::CryptMode = NivexClient::CryptMode ? 0 : 1;
  ctx_.Window.SetMenuTick(MenuItem::Crypt, NivexClient::CryptMode != 0);
  // Rebuilt at once so that the query and CryptMode agree.
  NivexClient::ServerEndpoint.Path = ScriptPath(serverDebug_, NivexClient::CryptMode != 0);
}

void DeveloperCommands::ToggleDebugMode() {
  debugMode_ = !debugMode_;
  ctx_.Window.SetMenuTick(MenuItem::DebugMode, debugMode_);
  ctx_.State.LogLevel = debugMode_ ? 8 : 3;
  // While this is set, ShowTargetZero neither picks the product row nor logs the connected message
  // after a read.
  ctx_.State.DebugMode = debugMode_ ? 1 : 0;
}

void DeveloperCommands::CryptTest() {
  // Six 4-byte words fill bytes 0 to 23, the three 8-byte keys used below. They stay in
  // EnvelopeKey after the test.
  for (int i = 0; i < 6; ++i) {
    const uint32_t word = NivexClient::RandomWord();
    std::memcpy(NivexClient::EnvelopeKey + 4 * i, &word, 4);
  }
  uint8_t block[8];
  std::memcpy(block, "cadena 0", 8);
  const uint8_t* key = NivexClient::EnvelopeKey;
  boxlink::Des3Context context{};
  boxlink::Des3SetKeys(context, key, key + 8, key + 16);
  boxlink::Des3EncryptBlock(context, block, block);
  boxlink::Des3SetKeys(context, key, key + 8, key + 16);
  boxlink::Des3DecryptBlock(context, block, block);
  // The block holds eight characters and no terminating zero, so the length is passed. A good
  // round trip logs the text copied in above.
  ctx_.Window.Log(4, std::string(reinterpret_cast<const char*>(block), sizeof block));
}

}  // namespace workflow
