#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowState.h"
#include "tables/LogLine.h"

namespace workflow::test {

// A window that records what the workflows do to it. Calls may come from the box link's worker; each
// is recorded under one lock, so the test thread reads a consistent picture once the worker is idle.
// Log lines follow the log's rule with the state's LogLevel, as the real window's do.
class RecordingWindow : public WindowPort {
 public:
  explicit RecordingWindow(const WindowState& state) : state_(state) {}

  void SetIdentityText(IdentityBox box, const std::string& text) override {
    std::lock_guard<std::mutex> g(lock_);
    if (throwOnIdentity_) {
      throwOnIdentity_ = false;
      throw std::runtime_error("identity box out of order");
    }
    identity_[box] = text;
  }
  void ShowSecondTarget(bool shown) override {
    std::lock_guard<std::mutex> g(lock_);
    secondTarget_ = shown;
  }
  void SetEnabled(Control control, bool enabled) override {
    std::lock_guard<std::mutex> g(lock_);
    enabled_[control] = enabled;
  }
  void SetVisible(Control control, bool visible) override {
    std::lock_guard<std::mutex> g(lock_);
    visible_[control] = visible;
  }
  void SelectProduct(int row) override {
    std::lock_guard<std::mutex> g(lock_);
    product_ = row;
  }
  int SelectedProduct() override {
    std::lock_guard<std::mutex> g(lock_);
    return product_;
  }
  void SetConnectionLabel(const std::string& text, int bgrColour) override {
    std::lock_guard<std::mutex> g(lock_);
    connection_ = text;
    connectionColour_ = bgrColour;
  }
  void SetBusyLight(bool white) override {
    std::lock_guard<std::mutex> g(lock_);
    busyLights_.push_back(white);
  }
  void SetStatusInterval(int ms) override {
    std::lock_guard<std::mutex> g(lock_);
    statusInterval_ = ms;
  }
  void ShowProgress(bool shown) override {
    std::lock_guard<std::mutex> g(lock_);
    progressShown_ = shown;
    progressShows_.push_back(shown);
  }
  void SetProgress(int position) override {
    std::lock_guard<std::mutex> g(lock_);
    progress_ = position;
    progressHistory_.push_back(position);
  }
  int Progress() override {
    std::lock_guard<std::mutex> g(lock_);
    return progress_;
  }
  void SetProgressSweep(bool on) override {
    std::lock_guard<std::mutex> g(lock_);
    sweep_ = on;
  }
  bool ProgressSweep() override {
    std::lock_guard<std::mutex> g(lock_);
    return sweep_;
  }
  void ShowOverlay(Overlay overlay) override {
    std::lock_guard<std::mutex> g(lock_);
    overlays_.insert(overlay);
    events_.push_back("show " + Name(overlay));
  }
  void HideOverlays() override {
    std::lock_guard<std::mutex> g(lock_);
    for (Overlay o : {Overlay::Reg, Overlay::FirmUpdate, Overlay::Settings, Overlay::RegOK, Overlay::RegFault,
                      Overlay::Update}) {
      overlays_.erase(o);
    }
    events_.push_back("hide overlays");
  }
  void CloseOverlay(Overlay overlay) override {
    std::lock_guard<std::mutex> g(lock_);
    overlays_.erase(overlay);
    events_.push_back("close " + Name(overlay));
  }
  void SetCaption(const std::string& text) override {
    std::lock_guard<std::mutex> g(lock_);
    caption_ = text;
  }
  void Log(int level, const std::string& text, unsigned code = 0, unsigned indent = 0) override {
    std::lock_guard<std::mutex> g(lock_);
    std::string line;
    if (FormatLogLine(level, state_.LogLevel, text, code, indent, line)) {
      lines_.push_back(line);
      history_.push_back(line);
    }
  }
  void ClearLog() override {
    std::lock_guard<std::mutex> g(lock_);
    lines_.clear();
  }
  int UpdateModeIndex() override {
    std::lock_guard<std::mutex> g(lock_);
    return modeIndex_;
  }
  void SetMenuTick(MenuItem item, bool ticked) override {
    std::lock_guard<std::mutex> g(lock_);
    ticks_[item] = ticked;
  }
  void SyncSettingsPanelIfFocused() override {
    std::lock_guard<std::mutex> g(lock_);
    ++settingsSyncs_;
  }
  void RefreshSettingsPanel() override {
    std::lock_guard<std::mutex> g(lock_);
    ++settingsRefreshes_;
  }
  void SettingsBoxChanged() override {
    std::lock_guard<std::mutex> g(lock_);
    ++settingsBoxChanges_;
  }
  void SettingsWriteEnded(bool written) override {
    std::lock_guard<std::mutex> g(lock_);
    settingsWrites_.push_back(written);
  }
  void OnWindowThread(const std::function<void()>& work) override {
    std::lock_guard<std::mutex> g(lock_);
    work();
  }
  RegistrationForm ReadRegistrationForm() override {
    std::lock_guard<std::mutex> g(lock_);
    return form_;
  }
  void SetOverlayText(Overlay overlay, const std::string& text) override {
    std::lock_guard<std::mutex> g(lock_);
    overlayText_[overlay] = text;
  }
  void SetFileList(const std::vector<FileListRow>& rows) override {
    std::lock_guard<std::mutex> g(lock_);
    rows_ = rows;
    selectedRow_ = -1;
  }
  int SelectedFileRow() override {
    std::lock_guard<std::mutex> g(lock_);
    return selectedRow_;
  }
  void SetBrowserPath(const std::string& path) override {
    std::lock_guard<std::mutex> g(lock_);
    browserPath_ = path;
  }
  void SetButtonCaption(Control control, const std::string& caption) override {
    std::lock_guard<std::mutex> g(lock_);
    captions_[control] = caption;
  }
  void SetProgressMaximum(int maximum) override {
    std::lock_guard<std::mutex> g(lock_);
    progressMaximum_ = maximum;
  }
  void PumpEvents() override {
    std::function<void()> pump;
    {
      std::lock_guard<std::mutex> g(lock_);
      ++pumps_;
      pump = onPump_;
    }
    if (pump) pump();
  }
  // Runs the command at once on the calling thread (the test's own UI thread), first running what the
  // test set with OnCommand, as the window's timers would run while it pumps. Records what stood when
  // it began, and whether a command runs now, which the server's thread may ask.
  void RunBlockingCommand(const std::function<void()>& command) override {
    std::function<void()> during;
    {
      std::lock_guard<std::mutex> g(lock_);
      auto timer = enabled_.find(Control::ConnectTimer);
      commandStarts_.push_back({timer != enabled_.end() && !timer->second, state_.ServerCommandRunning != 0});
      ++inCommand_;
      during = onCommand_;
    }
    struct Leave {
      RecordingWindow* Self;
      ~Leave() {
        std::lock_guard<std::mutex> g(Self->lock_);
        --Self->inCommand_;
      }
    } leave{this};
    if (during) during();
    command();
  }
  void Quit() override {
    std::lock_guard<std::mutex> g(lock_);
    ++quits_;
  }

  // What the test reads.
  std::string Identity(IdentityBox box) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = identity_.find(box);
    return it == identity_.end() ? std::string() : it->second;
  }
  // Enabled / visible state last set, or fallback when the workflow never set it.
  bool Enabled(Control control, bool fallback = false) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = enabled_.find(control);
    return it == enabled_.end() ? fallback : it->second;
  }
  bool Visible(Control control, bool fallback = false) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = visible_.find(control);
    return it == visible_.end() ? fallback : it->second;
  }
  bool Ticked(MenuItem item) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = ticks_.find(item);
    return it != ticks_.end() && it->second;
  }
  int Product() const { return Read(product_); }
  bool SecondTarget() const { return Read(secondTarget_); }
  std::string Connection() const { return Read(connection_); }
  int ConnectionColour() const { return Read(connectionColour_); }
  std::vector<bool> BusyLights() const { return Read(busyLights_); }
  int StatusInterval() const { return Read(statusInterval_); }
  bool ProgressShown() const { return Read(progressShown_); }
  // Every showing (true) and hiding (false) of the progress bar, in order.
  std::vector<bool> ProgressShows() const { return Read(progressShows_); }
  std::vector<int> ProgressHistory() const { return Read(progressHistory_); }
  bool OverlayShown(Overlay overlay) const {
    std::lock_guard<std::mutex> g(lock_);
    return overlays_.count(overlay) != 0;
  }
  std::vector<std::string> Events() const { return Read(events_); }
  std::string Caption() const { return Read(caption_); }
  // The log as it stands, and every line ever logged (emptying the log does not touch the history).
  std::vector<std::string> Lines() const { return Read(lines_); }
  std::vector<std::string> History() const { return Read(history_); }
  // Whether the history holds the lines in this order (others may stand between them).
  bool HistoryHasInOrder(const std::vector<std::string>& wanted) const {
    std::lock_guard<std::mutex> g(lock_);
    size_t next = 0;
    for (const std::string& line : history_) {
      if (next < wanted.size() && line == wanted[next]) ++next;
    }
    return next == wanted.size();
  }
  // The next SetIdentityText throws, as a window fault in the middle of the callback.
  void ThrowOnNextIdentity() {
    std::lock_guard<std::mutex> g(lock_);
    throwOnIdentity_ = true;
  }
  int SettingsSyncs() const { return Read(settingsSyncs_); }
  int SettingsRefreshes() const { return Read(settingsRefreshes_); }
  int SettingsBoxChanges() const { return Read(settingsBoxChanges_); }
  // The ends of settings writes the window was told of (true: written).
  std::vector<bool> SettingsWrites() const { return Read(settingsWrites_); }

  // How often the log holds exactly line.
  int Count(const std::string& line) const {
    std::lock_guard<std::mutex> g(lock_);
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
  }
  bool Has(const std::string& line) const { return Count(line) > 0; }

  // The server's file browser and the registration form as the test sets and reads them.
  std::vector<FileListRow> FileRows() const { return Read(rows_); }
  // Selects the row whose name is name; false when no row has it.
  bool SelectFileRow(const std::string& name) {
    std::lock_guard<std::mutex> g(lock_);
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].Name == name) {
        selectedRow_ = static_cast<int>(i);
        return true;
      }
    }
    return false;
  }
  std::string BrowserPath() const { return Read(browserPath_); }
  std::string Caption(Control control) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = captions_.find(control);
    return it == captions_.end() ? std::string() : it->second;
  }
  std::string OverlayText(Overlay overlay) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = overlayText_.find(overlay);
    return it == overlayText_.end() ? std::string() : it->second;
  }
  void SetRegistrationForm(const RegistrationForm& form) {
    std::lock_guard<std::mutex> g(lock_);
    form_ = form;
  }
  int ProgressMaximum() const { return Read(progressMaximum_); }
  int Pumps() const { return Read(pumps_); }
  int Quits() const { return Read(quits_); }
  // Runs on every PumpEvents, as the window's pending events would (a click that waited, a timer).
  void OnPump(std::function<void()> pump) {
    std::lock_guard<std::mutex> g(lock_);
    onPump_ = std::move(pump);
  }
  // Runs at the start of every RunBlockingCommand, before the command (a timer that fires while the
  // window pumps for it).
  void OnCommand(std::function<void()> during) {
    std::lock_guard<std::mutex> g(lock_);
    onCommand_ = std::move(during);
  }
  // What stood at the start of each RunBlockingCommand: the polling timer stopped, and the state's mark
  // of a running server command set.
  struct CommandStart {
    bool PollingPaused = false;
    bool Marked = false;
  };
  std::vector<CommandStart> CommandStarts() const { return Read(commandStarts_); }
  // A RunBlockingCommand runs now (any thread may ask).
  bool InCommand() const { return Read(inCommand_) > 0; }

  void SetUpdateModeIndex(int index) {
    std::lock_guard<std::mutex> g(lock_);
    modeIndex_ = index;
  }
  void ClearRecord() {
    std::lock_guard<std::mutex> g(lock_);
    lines_.clear();
    history_.clear();
    events_.clear();
    progressHistory_.clear();
    busyLights_.clear();
    commandStarts_.clear();
    progressShows_.clear();
  }

  static std::string Name(Overlay overlay) {
    switch (overlay) {
      case Overlay::Update:
        return "pUpdate";
      case Overlay::FirmUpdate:
        return "pFirmUpdate";
      case Overlay::Reg:
        return "pReg";
      case Overlay::RegOK:
        return "pRegOK";
      case Overlay::RegFault:
        return "pRegFault";
      case Overlay::Settings:
        return "pSettings";
    }
    return "?";
  }

 private:
  template <typename T>
  T Read(const T& field) const {
    std::lock_guard<std::mutex> g(lock_);
    return field;
  }

  const WindowState& state_;
  mutable std::mutex lock_;
  std::map<IdentityBox, std::string> identity_;
  std::map<Control, bool> enabled_;
  std::map<Control, bool> visible_;
  std::map<MenuItem, bool> ticks_;
  int product_ = -1;
  bool secondTarget_ = false;
  std::string connection_;
  int connectionColour_ = 0;
  std::vector<bool> busyLights_;
  int statusInterval_ = 0;
  bool progressShown_ = false;
  std::vector<bool> progressShows_;
  int progress_ = 0;
  std::vector<int> progressHistory_;
  bool sweep_ = false;
  std::set<Overlay> overlays_;
  std::vector<std::string> events_;
  std::string caption_;
  std::vector<std::string> lines_;
  std::vector<std::string> history_;
  bool throwOnIdentity_ = false;
  int modeIndex_ = 0;
  int settingsSyncs_ = 0;
  int settingsRefreshes_ = 0;
  int settingsBoxChanges_ = 0;
  RegistrationForm form_;
  std::map<Overlay, std::string> overlayText_;
  std::vector<FileListRow> rows_;
  int selectedRow_ = -1;
  std::string browserPath_;
  std::map<Control, std::string> captions_;
  int progressMaximum_ = 100;
  int pumps_ = 0;
  int quits_ = 0;
  std::function<void()> onPump_;
  std::function<void()> onCommand_;
  std::vector<CommandStart> commandStarts_;
  int inCommand_ = 0;
  std::vector<bool> settingsWrites_;
};

}  // namespace workflow::test
