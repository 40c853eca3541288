/*
 * Joins the settings editor, the LED-box panel and the settings-file commands to the main window.
 * The constructor builds the three around the one shared DeviceInfo and links them by callbacks;
 * the other methods serve their requests with the window's overlays, dialogs and log and with the
 * box link. The window's overlays must exist before a host is built, since the constructor
 * connects to their close boxes.
 */
#include "app/WindowPanelHost.h"

#include <QPushButton>

#include "app/BoxtoolApplication.h"
#include "app/LogMessage.h"
#include "app/TBLXF.h"
#include "app/UnitGlobals.h"
#include "app/workflow/WorkflowContext.h"
#include "boxlink/BootLoader.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/OverlayPanel.h"
#include "serverclient/ClientState.h"
#include "settings/panels/LedBoxPanel.h"
#include "settings/panels/SettingsEditor.h"
#include "settings/panels/SettingsFileCommands.h"
#include "tables/MessageTable.h"

namespace {

constexpr SettingsOverlay kOverlays[] = {SettingsOverlay::Settings, SettingsOverlay::Parameters,
                                         SettingsOverlay::Configuration, SettingsOverlay::Comfort,
                                         SettingsOverlay::LedBox};

// The enum's numeric value is the index into closeHandlers_, so that container must cover each
// value.
std::size_t Slot(SettingsOverlay overlay) {
  return static_cast<std::size_t>(overlay);
}

}  // namespace

WindowPanelHost::WindowPanelHost(TBLXF& form) : form_(form) {
  for (SettingsOverlay overlay : kOverlays) {
    // The handler is looked up at the click, so SetCloseHandler may set or replace it later; an
    // empty one does nothing. The connection ends with guard_, its context object.
    QObject::connect(Frame(overlay)->CloseBox(), &QPushButton::clicked, guard_.get(), [this, overlay] {
      if (const std::function<void()>& handler = closeHandlers_[Slot(overlay)]) handler();
    });
  }
  NivexClient::stDeviceInfo& device = NivexClient::DeviceInfo;
  editor_ = std::make_unique<SettingsEditor>(*this, device, form.pSettings, form.pParameters,
                                             form.pConfiguration, form.pComfort);
  // Needs the editor's Filling, so the editor is built first.
  ledBox_ = std::make_unique<LedBoxPanel>(*this, device, editor_->Filling(), form.pLumoraine);
  files_ = std::make_unique<SettingsFileCommands>(
      *this, device, [this](const std::string& line) { editor_->AppendSettingsLog(line); });

  // Loading gets a follow-up that brings the panel in line with the data; saving needs none.
  editor_->SetFileHooks([this] { files_->LoadClusterFile([this] { editor_->SyncSettingsPanel(false); }); },
                        [this] { files_->SaveClusterFile(); });
  ledBox_->SetFileHooks([this] { files_->LoadLedBoxFile([this] { ledBox_->Sync(false); }); },
                        [this] { files_->SaveLedBoxFile(); });
  // The LED-box panel sends through the editor's own send handler.
  ledBox_->Send = [this] { editor_->btnNF_SENDClick(); };
}

WindowPanelHost::~WindowPanelHost() = default;

void WindowPanelHost::BoxChanged() {
  // An empty product code counts as no box. The editor is told in both cases, the LED-box panel is
  // touched only while it is shown.
  if (NivexClient::DeviceInfo.ProductCode.empty()) {
    editor_->BoxDisconnected();
    if (IsOverlayVisible(SettingsOverlay::LedBox)) CloseOverlay(SettingsOverlay::LedBox);
  } else {
    editor_->BoxRead();
    if (IsOverlayVisible(SettingsOverlay::LedBox)) ledBox_->Sync(false);
  }
}

OverlayPanel* WindowPanelHost::Frame(SettingsOverlay overlay) const {
  switch (overlay) {
    case SettingsOverlay::Settings:
      return form_.pSettings;
    case SettingsOverlay::Parameters:
      return form_.pParameters;
    case SettingsOverlay::Configuration:
      return form_.pConfiguration;
    case SettingsOverlay::Comfort:
      return form_.pComfort;
    case SettingsOverlay::LedBox:
      return form_.pLumoraine;
  }
  // Callers use the frame without a null test, so an unlisted value gets the settings frame.
  return form_.pSettings;
}

void WindowPanelHost::ShowOverlay(SettingsOverlay overlay) {
  form_.ShowPanel(Frame(overlay), form_.gPanel);
}

void WindowPanelHost::CloseOverlay(SettingsOverlay overlay) {
  form_.ClosePanel(Frame(overlay), true);
}

bool WindowPanelHost::IsOverlayVisible(SettingsOverlay overlay) const {
  // isHidden tells the overlay's own state; isVisible would also be false while the main window is
  // hidden.
  return !Frame(overlay)->isHidden();
}

void WindowPanelHost::SetCloseHandler(SettingsOverlay overlay, std::function<void()> handler) {
  closeHandlers_[Slot(overlay)] = std::move(handler);
}

std::string WindowPanelHost::Message(int id) const {
  return MessageText(id);
}

platform::dialogs::Dialogs& WindowPanelHost::Dialogs() {
  return platform::dialogs::Current();
}

bool WindowPanelHost::SaveFileDialog(const std::string& filter, std::string& fileName) {
  form_.SaveDialog.Filter = filter;
  // On cancel fileName keeps its old value.
  if (!form_.SaveDialog.Execute()) return false;
  fileName = form_.SaveDialog.FileName;
  return true;
}

bool WindowPanelHost::OpenFileDialog(const std::string& filter, std::string& fileName) {
  form_.OpenDialogFW.Filter = filter;
  if (!form_.OpenDialogFW.Execute()) return false;
  fileName = form_.OpenDialogFW.FileName;
  return true;
}

void WindowPanelHost::ShowError(const std::string& message) {
  BoxtoolApplication::HandleException(message);
}

// The leading :: picks the free function; without it this method would call itself endlessly.
void WindowPanelHost::LogMessage(int level, const std::string& text, unsigned code, unsigned indent) {
  ::LogMessage(level, text, code, indent);
}

boxlink::BootLoader& WindowPanelHost::BoxLink() {
  // May be called only between InitUnitGlobals and FreeUnitGlobals, while the pointer is set.
  return *UnitBootLoader;
}

int WindowPanelHost::StartDeviceOperation(int op) {
  return workflow::StartDeviceOperation(*UnitBootLoader, op);
}

bool WindowPanelHost::UpdaterOutOfDate() const {
  return form_.State.UpdaterOutOfDate != 0;
}

void WindowPanelHost::AttachLogMenu(QPlainTextEdit* memo) {
  form_.AttachLogMenu(memo);
}
