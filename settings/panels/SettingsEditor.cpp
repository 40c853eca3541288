/*
 * Builds the four settings panels over one shared context, connects their buttons to the handlers
 * and moves values between the device record and the controls. Sync(false) fills controls from the
 * record and Sync(true) copies them back: a sub-panel opens with the first and closes through its
 * handler with the second. Sending works on a copy of the record, which is staged at the box link
 * before the write operation is started. The calls that follow a read, a write or a disconnection
 * keep the open panels and the settings log in step with the box.
 */
#include "settings/panels/SettingsEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QWidget>

#include "boxlink/BootLoader.h"
#include "boxlink/TargetSelection.h"
#include "catalogues/EcuLookup.h"
#include "records/ClusterSettings.h"
#include "serverclient/DeviceInfoCopy.h"
#include "settings/EditGate.h"
#include "settings/MainPanelRules.h"
#include "settings/panels/ControlText.h"
#include "tables/MessageTable.h"

namespace {

// These four texts are fixed English with no row in the message table, so MessageLanguage does not
// change them.
constexpr char kDataRead[] = "Data read from box";
constexpr char kCouldNotWrite[] = "Could not write settings to box";
constexpr char kOutdated[] = "Outdated updater software version";
constexpr char kWriting[] = "Writing settings to box";
constexpr int kLevelError = 1;
constexpr int kLevelInformation = 3;

}  // namespace

// The context's lambda reads main_ at the time of each call. While the main panel itself is being
// constructed main_ is still null, so the cluster-type index is -1 until make_unique has returned.
SettingsEditor::SettingsEditor(PanelHost& host, NivexClient::stDeviceInfo& device, QWidget* settings,
                               QWidget* parameters, QWidget* configuration, QWidget* comfort)
    : host_(host),
      device_(device),
      context_{host, device, filling_, [this] { return main_ ? main_->cbNF_TIPO_FIS->currentIndex() : -1; }},
      settingsFrame_(settings) {
  // The main panel is built first, so the constructors of the other three can already get a real
  // index from ClusterTypeIndex.
  main_ = std::make_unique<MainSettingsPanel>(context_, settings);
  parameters_ = std::make_unique<ParametersPanel>(context_, parameters);
  configuration_ = std::make_unique<ConfigurationPanel>(context_, configuration);
  comfort_ = std::make_unique<ComfortPanel>(context_, comfort);
  btnNF_SEND = main_->btnNF_SEND;
  cbNF_TIPO_FIS = main_->cbNF_TIPO_FIS;
  // RebuildParameterLists dereferences parameters_, so this hook is set only once that panel
  // exists.
  main_->AfterSync = [this] { RebuildParameterLists(); };
  host_.AttachLogMenu(main_->LogSettings);

  // SettingsEditor is not a QObject, so guard_ serves as the context object: destroying it drops
  // these connections, whose lambdas hold a bare this.
  QObject::connect(main_->btnNF_SEND, &QPushButton::clicked, guard_.get(), [this] { btnNF_SENDClick(); });
  QObject::connect(main_->btnNF_Parameters, &QPushButton::clicked, guard_.get(),
                   [this] { btnNF_ParametersClick(); });
  QObject::connect(main_->btnNF_Configuration, &QPushButton::clicked, guard_.get(),
                   [this] { btnNF_ConfigurationClick(); });
  QObject::connect(main_->btnNF_Comfort, &QPushButton::clicked, guard_.get(),
                   [this] { btnNF_ComfortClick(); });
  // The hook is looked up at the click, so SetFileHooks can set or replace it without connecting
  // again.
  QObject::connect(main_->btnNF_Load_File, &QPushButton::clicked, guard_.get(), [this] {
    if (loadHook_) loadHook_();
  });
  QObject::connect(main_->btnNF_Save_File, &QPushButton::clicked, guard_.get(), [this] {
    if (saveHook_) saveHook_();
  });
  main_->btnNF_Load_File->setEnabled(false);
  main_->btnNF_Save_File->setEnabled(false);
  // Send is offered only by "Edit Settings" for an eligible box.
  SetOffered(btnNF_SEND, false);

  // The main overlay closes without copying its controls, while the three handlers below run
  // Sync(true) before they close theirs.
  host_.SetCloseHandler(SettingsOverlay::Settings, [this] { host_.CloseOverlay(SettingsOverlay::Settings); });
  host_.SetCloseHandler(SettingsOverlay::Parameters, [this] { pParametersCloseClick(); });
  host_.SetCloseHandler(SettingsOverlay::Configuration, [this] { pConfigurationCloseClick(); });
  host_.SetCloseHandler(SettingsOverlay::Comfort, [this] { pComfortCloseClick(); });
}

void SettingsEditor::FillControlUnitLists() {
  for (catalogues::EcuUnit unit :
       {catalogues::EcuUnit::Engine, catalogues::EcuUnit::AutoTrans, catalogues::EcuUnit::CentElect}) {
    main_->FillUnitLists(unit, catalogues::TpListTexts(unit), catalogues::UdsListTexts(unit));
  }
}

void SettingsEditor::btEditSettingsClick() {
  main_->ClearLog();
  // The product code and version come from the record, the presence from the box link, so a record
  // left from an earlier box does not make an absent one eligible.
  const bool eligible =
      IsEligibleBox(host_.BoxLink().IsDevicePresent(), device_.ProductCode, device_.VersionNumber);
  if (eligible) {
    SetOffered(btnNF_SEND, true);
    main_->AppendLog(kDataRead);
    // An outdated updater only adds two log lines here; Send stays offered.
    if (host_.UpdaterOutOfDate()) {
      main_->AppendLog(kCouldNotWrite);
      main_->AppendLog(kOutdated);
    }
  } else {
    // The defaults go into the record before the SyncSettingsPanel call below, so the panel shows
    // them and not the old values.
    SetOffered(btnNF_SEND, false);
    ::ResetClusterSettings(device_.ClusterSettings);
  }
  SyncSettingsPanel(false);
  host_.ShowOverlay(SettingsOverlay::Settings);
}

void SettingsEditor::btnNF_SENDClick() {
  main_->AppendLog(kWriting);
  // The copy is taken from device_ and no Sync(true) runs here, so a control's value is sent only
  // if it is already in the record.
  BootLoaderField copy;
  NivexClient::CopyDeviceInfo(device_, copy);
  int32_t result = boxlink::StageSettingsWrite(host_.BoxLink(), copy);
  // The operation starts only after the record was staged, and result keeps the code of the first
  // step that failed. If staging returns 5, nothing is started and the log ends with "Could not
  // write settings to box [5]".
  if (result == 0) result = host_.StartDeviceOperation(boxlink::OpWriteSettings);
  if (result != 0) {
    // A box that is gone or busy: say so instead of leaving "Writing settings to box" as the last word.
    main_->AppendLog(std::string(kCouldNotWrite) + " [" + std::to_string(result) + "]");
    // The settings log prints the code signed, but the host takes it unsigned: -1 appears there as
    // [-1] and is passed here as 4294967295.
    host_.LogMessage(kLevelError, kCouldNotWrite, static_cast<unsigned>(result), 0);
  }
}

void SettingsEditor::SyncSettingsPanel(bool toRecord) {
  main_->Sync(toRecord);
}

bool SettingsEditor::SettingsPanelHasFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  // isAncestorOf is false for the widget itself, so the frame is compared separately. focusWidget
  // is null when no widget of the application has the focus.
  return focus != nullptr && (focus == settingsFrame_ || settingsFrame_->isAncestorOf(focus));
}

// The leading :: is needed because this member hides the free function of the same name.
void SettingsEditor::ResetClusterSettings() {
  ::ResetClusterSettings(device_.ClusterSettings);
  SyncSettingsPanel(false);
}

void SettingsEditor::SettingsWritten() {
  host_.LogMessage(kLevelInformation, host_.Message(kMessageSettingsWritten), 0, 0);
  main_->AppendLog(host_.Message(kMessageSettingsWritten));
}

void SettingsEditor::SettingsWriteFailed() {
  main_->AppendLog(kCouldNotWrite);
}

void SettingsEditor::BoxDisconnected() {
  for (SettingsOverlay overlay : {SettingsOverlay::Parameters, SettingsOverlay::Configuration,
                                  SettingsOverlay::Comfort, SettingsOverlay::Settings}) {
    // This calls the host directly and not pParametersCloseClick and its like, which would run
    // Sync(true) and show the Settings overlay again.
    if (host_.IsOverlayVisible(overlay)) host_.CloseOverlay(overlay);
  }
}

void SettingsEditor::BoxRead() {
  // The main panel first, shown or not: the sub-panels' rules and copies read its cluster type.
  SyncSettingsPanel(false);
  // A hidden sub-panel needs no refresh, because its button handler runs Sync(false) before
  // showing it.
  if (host_.IsOverlayVisible(SettingsOverlay::Parameters)) {
    // The parameter lists follow the new record's control units before the screen is shown.
    RebuildParameterLists();
    // RebuildParameterLists fills the controls only when SetParameterOffer returns true, so this
    // call is needed for new values under an unchanged offer.
    parameters_->Sync(false);
  }
  if (host_.IsOverlayVisible(SettingsOverlay::Configuration)) configuration_->Sync(false);
  if (host_.IsOverlayVisible(SettingsOverlay::Comfort)) comfort_->Sync(false);
}

void SettingsEditor::SetFileHooks(std::function<void()> load, std::function<void()> save) {
  loadHook_ = std::move(load);
  saveHook_ = std::move(save);
  // The members are tested, not the parameters, which have been moved from. An empty function
  // disables its button again.
  main_->btnNF_Load_File->setEnabled(static_cast<bool>(loadHook_));
  main_->btnNF_Save_File->setEnabled(static_cast<bool>(saveHook_));
}

void SettingsEditor::AppendSettingsLog(const std::string& text) {
  main_->AppendLog(text);
}

// The offer is derived from the record, not from the controls. SetParameterOffer stands first in
// the condition so that it runs for a hidden overlay too; only the refill depends on visibility.
void SettingsEditor::RebuildParameterLists() {
  if (parameters_->SetParameterOffer(ParameterListOffer(device_.ClusterSettings)) &&
      host_.IsOverlayVisible(SettingsOverlay::Parameters)) {
    parameters_->Sync(false);
  }
}

void SettingsEditor::btnNF_ParametersClick() {
  parameters_->Sync(false);
  host_.ShowOverlay(SettingsOverlay::Parameters);
}

// The controls are copied to the record first, and Settings is requested before this overlay
// closes. The configuration and comfort handlers keep the same order.
void SettingsEditor::pParametersCloseClick() {
  parameters_->Sync(true);
  host_.ShowOverlay(SettingsOverlay::Settings);
  host_.CloseOverlay(SettingsOverlay::Parameters);
}

// Filling before showing means that each opening starts from the record, whatever the controls
// held before.
void SettingsEditor::btnNF_ConfigurationClick() {
  configuration_->Sync(false);
  host_.ShowOverlay(SettingsOverlay::Configuration);
}

void SettingsEditor::pConfigurationCloseClick() {
  configuration_->Sync(true);
  host_.ShowOverlay(SettingsOverlay::Settings);
  host_.CloseOverlay(SettingsOverlay::Configuration);
}

void SettingsEditor::btnNF_ComfortClick() {
  comfort_->Sync(false);
  host_.ShowOverlay(SettingsOverlay::Comfort);
}

void SettingsEditor::pComfortCloseClick() {
  comfort_->Sync(true);
  host_.ShowOverlay(SettingsOverlay::Settings);
  host_.CloseOverlay(SettingsOverlay::Comfort);
}
