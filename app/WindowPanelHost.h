#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "settings/panels/PanelHost.h"

class LedBoxPanel;
class OverlayPanel;
class SettingsEditor;
class SettingsFileCommands;
class TBLXF;

// The main window as the settings panels see it: the five settings overlays (pSettings, pParameters,
// pConfiguration, pComfort, pLumoraine) shown and closed by the window's ShowPanel and ClosePanel
// over gPanel, the window's message table, log, dialogs and box link, and the out-of-date flag. It
// owns the settings editor, the LED-box panel and the settings-file commands built into those
// overlays, and wires the file buttons to the commands and the LED panel's Send to the editor's.
// Built by the window once the overlays exist; all calls on the UI thread.
class WindowPanelHost final : public PanelHost {
 public:
  explicit WindowPanelHost(TBLXF& form);
  ~WindowPanelHost() override;

  SettingsEditor& Editor() { return *editor_; }
  LedBoxPanel& LedBox() { return *ledBox_; }
  SettingsFileCommands& Files() { return *files_; }

  // The box changed: with no box (DeviceInfo's product code empty, the disconnected state) every
  // settings overlay closes without copying its controls; after a read the open ones show the new
  // record.
  void BoxChanged();

  void ShowOverlay(SettingsOverlay overlay) override;
  void CloseOverlay(SettingsOverlay overlay) override;
  bool IsOverlayVisible(SettingsOverlay overlay) const override;
  void SetCloseHandler(SettingsOverlay overlay, std::function<void()> handler) override;
  std::string Message(int id) const override;
  platform::dialogs::Dialogs& Dialogs() override;
  bool SaveFileDialog(const std::string& filter, std::string& fileName) override;
  bool OpenFileDialog(const std::string& filter, std::string& fileName) override;
  void ShowError(const std::string& message) override;
  void LogMessage(int level, const std::string& text, unsigned code, unsigned indent) override;
  boxlink::BootLoader& BoxLink() override;
  int StartDeviceOperation(int op) override;
  bool UpdaterOutOfDate() const override;
  void AttachLogMenu(QPlainTextEdit* memo) override;

 private:
  OverlayPanel* Frame(SettingsOverlay overlay) const;

  TBLXF& form_;
  std::array<std::function<void()>, 5> closeHandlers_;
  // Context of the close boxes' connections: they end with the host.
  std::unique_ptr<QObject> guard_ = std::make_unique<QObject>();
  std::unique_ptr<SettingsEditor> editor_;
  std::unique_ptr<LedBoxPanel> ledBox_;
  std::unique_ptr<SettingsFileCommands> files_;
};
