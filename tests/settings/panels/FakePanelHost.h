#pragma once

#include <QComboBox>
#include <QTest>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "boxlink/BootLoader.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "settings/panels/PanelHost.h"
#include "tables/MessageTable.h"

// A window stand-in for the settings panels: plain widgets as the five overlays, scripted dialogs,
// a recorded main log, and the box link a test gives it (a detached one by default: no box).
class FakePanelHost : public PanelHost {
 public:
  struct LogLine {
    int Level;
    std::string Text;
    unsigned Code;
  };

  FakePanelHost()
      : ownBox_(std::make_unique<boxlink::BootLoader>(boxlink::BootLoaderEventCallback{nullptr})) {
    BuildMessageTable("");
    window.resize(700, 420);
    const std::pair<SettingsOverlay, QSize> overlays[] = {{SettingsOverlay::Settings, {640, 350}},
                                                          {SettingsOverlay::Parameters, {600, 330}},
                                                          {SettingsOverlay::Configuration, {600, 330}},
                                                          {SettingsOverlay::Comfort, {600, 330}},
                                                          {SettingsOverlay::LedBox, {528, 352}}};
    for (const auto& [overlay, size] : overlays) {
      auto* frame = new QWidget(&window);
      frame->resize(size);
      frame->hide();
      frames[overlay] = frame;
    }
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
  }

  void ShowOverlay(SettingsOverlay overlay) override {
    // As the window's ShowPanel: the main settings overlay is among those it hides first.
    frames[SettingsOverlay::Settings]->hide();
    frames[overlay]->show();
    shown.push_back(overlay);
  }
  void CloseOverlay(SettingsOverlay overlay) override {
    frames[overlay]->hide();
    closed.push_back(overlay);
  }
  bool IsOverlayVisible(SettingsOverlay overlay) const override { return !frames.at(overlay)->isHidden(); }
  void SetCloseHandler(SettingsOverlay overlay, std::function<void()> handler) override {
    closeHandlers[overlay] = std::move(handler);
  }
  std::string Message(int id) const override { return MessageText(id); }
  platform::dialogs::Dialogs& Dialogs() override { return dialogs; }
  void LogMessage(int level, const std::string& text, unsigned code, unsigned indent) override {
    (void)indent;
    log.push_back({level, text, code});
  }
  boxlink::BootLoader& BoxLink() override { return box != nullptr ? *box : *ownBox_; }
  int StartDeviceOperation(int op) override {
    started.push_back(op);
    return BoxLink().StartOperation(op);
  }
  bool UpdaterOutOfDate() const override { return outOfDate; }

  // Clicks the close box of an overlay.
  void ClickClose(SettingsOverlay overlay) { closeHandlers.at(overlay)(); }

  QWidget window;
  std::map<SettingsOverlay, QWidget*> frames;
  std::map<SettingsOverlay, std::function<void()>> closeHandlers;
  std::vector<SettingsOverlay> shown;
  std::vector<SettingsOverlay> closed;
  platform::dialogs::ScriptedDialogs dialogs;
  std::vector<LogLine> log;
  std::vector<int> started;
  boxlink::BootLoader* box = nullptr;
  bool outOfDate = false;

 private:
  std::unique_ptr<boxlink::BootLoader> ownBox_;
};

// A user's pick of item index in a list (the list's popup sets the item and raises activated).
inline void Pick(QComboBox* list, int index) {
  list->setCurrentIndex(index);
  emit list->activated(index);
}
