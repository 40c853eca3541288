#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "serverclient/stDeviceInfo.h"
#include "settings/panels/ComfortPanel.h"
#include "settings/panels/ConfigurationPanel.h"
#include "settings/panels/FillingControls.h"
#include "settings/panels/MainSettingsPanel.h"
#include "settings/panels/PanelHost.h"
#include "settings/panels/ParametersPanel.h"
#include "settings/panels/SettingsPanelContext.h"

class QComboBox;
class QPushButton;
class QWidget;

// The settings editor of a cluster-display box: the four settings panels built into the window's
// overlays, "Edit Settings", "Send to box", and what the window's device handling calls. The window
// owns it and keeps it for its lifetime; all calls are made on the UI thread (the device-event
// callback hands its calls over, as for every control).
//
// The eligibility rule of "Edit Settings" is IsSettingsEditableBox / EditSettingsButtonGate in
// settings/EditGate.h: the window's status timer enables the button by EditSettingsButtonGate, and
// btEditSettingsClick applies the same rule (with the box present), so a box that gets the button gets
// its settings and Send.
class SettingsEditor {
 public:
  // Builds the main, parameters, configuration and comfort panels into the four overlay frames
  // (controls below each 20-pixel title bar) and registers the close handlers of the four overlays with
  // the host. device is the record the editor edits (the window's NivexClient::DeviceInfo); host and
  // device must outlive the editor.
  SettingsEditor(PanelHost& host, NivexClient::stDeviceInfo& device, QWidget* settings, QWidget* parameters,
                 QWidget* configuration, QWidget* comfort);

  // While the window is created: fills the engine, automatic-transmission and central-electronics lists
  // from the five catalogues (built on first use) and sets the three captions, as the three catalogue
  // queries with fill on and lookup off do. The lists hold 3393, 6581, 227, 42 and 85 items, sorted
  // without regard to case, none selected.
  void FillControlUnitLists();

  // "Edit Settings": with an eligible box (present, IsSettingsEditableBox) Send is offered and
  // "Data read from box" logged (and, while the tool is out of date, "Could not write settings to box"
  // and "Outdated updater software version"); otherwise Send is hidden and the cluster settings return
  // to their defaults. Then the main panel is filled and shown.
  void btEditSettingsClick();

  // "Send to box": logs "Writing settings to box", hands a copy of the whole record to the box link as
  // the record to write (both targets for a two-target product, with BothTargets set; else target 0)
  // and starts operation 3. A refused hand-over or start logs "Could not write settings to box" with
  // the code, in LogSettings and in the main log. The end of the write reaches the window's callback
  // (SettingsWritten below on success).
  void btnNF_SENDClick();

  // The main panel's synchronisation (false: record to controls; true: controls to record).
  void SyncSettingsPanel(bool toRecord);
  // The main panel holds the input focus (its frame or one of its controls): the device-event
  // callback refreshes it after a read of the box only then.
  bool SettingsPanelHasFocus() const;

  // After a factory reset (operation 14 ended well) and for an ineligible box: the cluster settings
  // of the record return to their defaults and the main panel shows them.
  void ResetClusterSettings();

  // Operation 3 ended well: logs message 26 ("Settings written successfully") in the main log, and in
  // LogSettings too, where "Writing settings to box" stands (the settings overlays cover the main log).
  void SettingsWritten();
  // Operation 3 ended with a fault (the window's log has message 10): LogSettings says "Could not
  // write settings to box", so that "Writing settings to box" is not its last word.
  void SettingsWriteFailed();

  // The box is gone (the window's disconnected state): the three sub-panels close without copying
  // their controls, so the last box's values never reach the next box's record; the main panel closes.
  void BoxDisconnected();
  // A box was read into the record: the main panel and every sub-panel that is open are filled from
  // the new record (a later close then copies what it shows, not the previous box's values).
  void BoxRead();

  // The file commands of the main panel ("Load file", "Save file") call these hooks, which the
  // settings-file work sets; until a hook is set its button is disabled. A load hook calls
  // SyncSettingsPanel(false) itself after loading.
  void SetFileHooks(std::function<void()> load, std::function<void()> save);

  // Appends lines to the editor's log LogSettings (the file commands report there).
  void AppendSettingsLog(const std::string& text);

  // Opening and closing the sub-panels (the main panel's buttons and the overlays' close boxes).
  void btnNF_ParametersClick();
  void pParametersCloseClick();
  void btnNF_ConfigurationClick();
  void pConfigurationCloseClick();
  void btnNF_ComfortClick();
  void pComfortCloseClick();

  // The panels' shared "filling" flag (the LED-box panel uses it too).
  FillingControls& Filling() { return filling_; }

  MainSettingsPanel& Main() { return *main_; }
  ParametersPanel& Parameters() { return *parameters_; }
  ConfigurationPanel& Configuration() { return *configuration_; }
  ComfortPanel& Comfort() { return *comfort_; }

  // The controls the window enables, shows and hides itself (device handling, status timer).
  QPushButton* btnNF_SEND = nullptr;
  QComboBox* cbNF_TIPO_FIS = nullptr;

 private:
  void RebuildParameterLists();

  // Context of the editor's connections: they end with the editor.
  std::unique_ptr<QObject> guard_ = std::make_unique<QObject>();
  PanelHost& host_;
  NivexClient::stDeviceInfo& device_;
  FillingControls filling_;
  SettingsPanelContext context_;
  QWidget* settingsFrame_;
  std::unique_ptr<MainSettingsPanel> main_;
  std::unique_ptr<ParametersPanel> parameters_;
  std::unique_ptr<ConfigurationPanel> configuration_;
  std::unique_ptr<ComfortPanel> comfort_;
  std::function<void()> loadHook_;
  std::function<void()> saveHook_;
};
