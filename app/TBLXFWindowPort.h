#pragma once

#include <QPointer>

#include "app/workflow/WindowPort.h"

class TBLXF;

// The main window as the workflows see it. Each call runs on the UI thread through RunOnUiThread (at
// once when already there) and returns when it is done; once the window is gone calls do nothing.
// This is the only code that hands work over to the UI thread. RunBlockingCommand is the one call that
// runs its work elsewhere: on a thread of its own, while the UI thread pumps.
class TBLXFWindowPort final : public workflow::WindowPort {
 public:
  explicit TBLXFWindowPort(TBLXF* form) : form_(form) {}

  void SetIdentityText(workflow::IdentityBox box, const std::string& text) override;
  void ShowSecondTarget(bool shown) override;
  void SetEnabled(workflow::Control control, bool enabled) override;
  void SetVisible(workflow::Control control, bool visible) override;
  void SelectProduct(int row) override;
  int SelectedProduct() override;
  void SetConnectionLabel(const std::string& text, int bgrColour) override;
  void SetBusyLight(bool white) override;
  void SetStatusInterval(int ms) override;
  void ShowProgress(bool shown) override;
  void SetProgress(int position) override;
  int Progress() override;
  void SetProgressSweep(bool on) override;
  bool ProgressSweep() override;
  void ShowOverlay(workflow::Overlay overlay) override;
  void HideOverlays() override;
  void CloseOverlay(workflow::Overlay overlay) override;
  void SetCaption(const std::string& text) override;
  void Log(int level, const std::string& text, unsigned code = 0, unsigned indent = 0) override;
  void ClearLog() override;
  int UpdateModeIndex() override;
  void SetMenuTick(workflow::MenuItem item, bool ticked) override;
  void SyncSettingsPanelIfFocused() override;
  void RefreshSettingsPanel() override;
  void SettingsBoxChanged() override;
  void SettingsWriteEnded(bool written) override;
  void OnWindowThread(const std::function<void()>& work) override;
  workflow::RegistrationForm ReadRegistrationForm() override;
  void SetOverlayText(workflow::Overlay overlay, const std::string& text) override;
  void SetFileList(const std::vector<workflow::FileListRow>& rows) override;
  int SelectedFileRow() override;
  void SetBrowserPath(const std::string& path) override;
  void SetButtonCaption(workflow::Control control, const std::string& caption) override;
  void SetProgressMaximum(int maximum) override;
  void PumpEvents() override;
  void RunBlockingCommand(const std::function<void()>& command) override;
  void Quit() override;

 private:
  // Runs work with the window on the UI thread, if the window still exists.
  void WithForm(const std::function<void(TBLXF&)>& work);

  QPointer<TBLXF> form_;
};
