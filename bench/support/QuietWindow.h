/*
 * Stands in for the workflows' window so that they can run with no screen work behind them.
 * Setters discard their arguments and getters return constants, so nothing set here can be read
 * back: Progress() is still 0 after SetProgress(50). The object holds no state of its own. A
 * benchmark that needs a value to change, or a call to be noticed, has to override that method in
 * a derived class.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/workflow/WindowPort.h"

namespace bench {

// A window for benchmarks that drive the workflows without a display: every call does nothing (reads
// give neutral values, work for the window's thread runs at once); a benchmark overrides what it
// steers by or measures.
class QuietWindow : public workflow::WindowPort {
 public:
  void SetIdentityText(workflow::IdentityBox, const std::string&) override {}
  void ShowSecondTarget(bool) override {}
  void SetEnabled(workflow::Control, bool) override {}
  void SetVisible(workflow::Control, bool) override {}
  void SelectProduct(int) override {}
  // Stays -1 even after SelectProduct(2); override it when a workflow has to find a product
  // selected.
  int SelectedProduct() override { return -1; }
  void SetConnectionLabel(const std::string&, int) override {}
  void SetBusyLight(bool) override {}
  void SetStatusInterval(int) override {}
  void ShowProgress(bool) override {}
  void SetProgress(int) override {}
  int Progress() override { return 0; }
  void SetProgressSweep(bool) override {}
  bool ProgressSweep() override { return false; }
  void ShowOverlay(workflow::Overlay) override {}
  void HideOverlays() override {}
  void CloseOverlay(workflow::Overlay) override {}
  void SetCaption(const std::string&) override {}
  void Log(int, const std::string&, unsigned, unsigned) override {}
  void ClearLog() override {}
  int UpdateModeIndex() override { return 0; }
  void SetMenuTick(workflow::MenuItem, bool) override {}
  void SyncSettingsPanelIfFocused() override {}
  void RefreshSettingsPanel() override {}
  void SettingsBoxChanged() override {}
  void SettingsWriteEnded(bool) override {}
  workflow::RegistrationForm ReadRegistrationForm() override { return {}; }
  void SetOverlayText(workflow::Overlay, const std::string&) override {}
  void SetFileList(const std::vector<workflow::FileListRow>&) override {}
  // Rows passed to SetFileList are not kept, so no row ever counts as selected.
  int SelectedFileRow() override { return -1; }
  void SetBrowserPath(const std::string&) override {}
  void SetButtonCaption(workflow::Control, const std::string&) override {}
  void SetProgressMaximum(int) override {}
  void PumpEvents() override {}
  // The command has finished when this returns, and it must run, since dropping it would skip the
  // work being measured.
  void RunBlockingCommand(const std::function<void()>& command) override { command(); }
  void Quit() override {}
  // Runs on the calling thread, whichever that is, with no queue and no switch between threads.
  void OnWindowThread(const std::function<void()>& work) override { work(); }
};

}  // namespace bench
