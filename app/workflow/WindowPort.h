#pragma once

#include <functional>
#include <string>
#include <vector>

// What the window's workflows do to the window, as one small interface: the window implements it with
// its controls, tests with a recording stand-in. The workflows never touch a control otherwise.
//
// Threads: every member may be called on the UI thread or on a box-link worker (from the device-event
// callback). The window's implementation runs each call on the UI thread and returns when it is done,
// so the effects keep the order of the calls; once the window is gone every call returns at once and
// does nothing (reads then give their neutral value).
namespace workflow {

// The controls whose enabled or visible state the workflows change.
enum class Control {
  Update,        // btUpdate
  Factory,       // btFactory, "Reset Settings"
  Connect,       // btConnect, "Reconnect"
  EditSettings,  // btEditSettings
  ProductList,   // lbProducts
  SendSettings,  // btnNF_SEND of the settings editor
  ClusterType,   // cbNF_TIPO_FIS of the settings editor
  OpsButton,     // btOps
  MainPanel,     // gPanel
  ConnectTimer,  // tmConnect (enabled = running)
  // The server's file browser and the update-mode selector.
  SelectFirmware,  // btSelectFirmware
  BrowserList,     // lvListFW
  BrowserCancel,   // "Cancel" of pFirmUpdate and its close box
  UpdateMode,      // cb_Update_Mode
};

// The read-only identity boxes of the main panel.
enum class IdentityBox {
  ProductCode,  // textBox_PID1
  Serial,       // textBox_Serial1
  Date,         // textBox_Date1
  Reseller,     // textBox_Reseller1
  HwVersion1,   // textBox_hwversion1
  FwVersion1,   // textBox_fwversion1
  HwVersion2,   // textBox_hwversion2
  FwVersion2,   // textBox_fwversion2
  FwType,       // textBox_fwtype
};

// The overlays the workflows open and close (always over the main panel).
enum class Overlay { Update, FirmUpdate, Reg, RegOK, RegFault, Settings };

// The picture of a row of the server's file list.
enum class FileIcon { Folder, File, Link };

// One row of the server's file list: the entry's name, its size text (shown for files only) and picture.
struct FileListRow {
  std::string Name;
  std::string Size;
  FileIcon Icon = FileIcon::File;
};

// What the registration form holds: the three texts in their 8-bit form (a character outside it
// becomes '?', which no check lets through) and the country list's index (-1 none).
struct RegistrationForm {
  std::string Name;
  std::string EMail;
  std::string Password;
  int CountryIndex = -1;
};

// Ticks of the developer menu.
enum class MenuItem { VirtualMode, Debug, Crypt, DebugMode };

class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // Identity display.
  virtual void SetIdentityText(IdentityBox box, const std::string& text) = 0;
  // Shows the version boxes of target 1 (target 0's become narrow), or hides them.
  virtual void ShowSecondTarget(bool shown) = 0;

  virtual void SetEnabled(Control control, bool enabled) = 0;
  virtual void SetVisible(Control control, bool visible) = 0;

  // Product list: selects row (-1 clears the selection); the selected row or -1.
  virtual void SelectProduct(int row) = 0;
  virtual int SelectedProduct() = 0;

  // Connection label: caption and background colour (0x00BBGGRR).
  virtual void SetConnectionLabel(const std::string& text, int bgrColour) = 0;
  // Busy indicator: white, or red while it blinks.
  virtual void SetBusyLight(bool white) = 0;
  // Interval of the status timer.
  virtual void SetStatusInterval(int ms) = 0;

  // Progress bar: shown or hidden, position (0..100 unless a download set another maximum), and the
  // mark that keeps the status timer from moving it while the workflow sweeps it up.
  virtual void ShowProgress(bool shown) = 0;
  virtual void SetProgress(int position) = 0;
  virtual int Progress() = 0;
  virtual void SetProgressSweep(bool on) = 0;
  virtual bool ProgressSweep() = 0;

  // Overlays: show one over the main panel (hiding the six managed overlays first), hide the six
  // managed overlays, close one (its background enabled again).
  virtual void ShowOverlay(Overlay overlay) = 0;
  virtual void HideOverlays() = 0;
  virtual void CloseOverlay(Overlay overlay) = 0;

  // The window caption.
  virtual void SetCaption(const std::string& text) = 0;

  // The main log: one line by the log's rule (level, indent, code), and emptying it.
  virtual void Log(int level, const std::string& text, unsigned code = 0, unsigned indent = 0) = 0;
  virtual void ClearLog() = 0;

  // Index of the update-mode selector: 0 "Update from file", 1 "Update from server", -1 none.
  virtual int UpdateModeIndex() = 0;

  // Developer menu ticks.
  virtual void SetMenuTick(MenuItem item, bool ticked) = 0;

  // The settings editor's hooks: refresh the main settings panel from DeviceInfo when it holds the
  // input focus, or in any case; and close (no box) or refill (a box read) the settings overlays after
  // a change of box.
  virtual void SyncSettingsPanelIfFocused() = 0;
  virtual void RefreshSettingsPanel() = 0;
  virtual void SettingsBoxChanged() = 0;
  // A settings write (operation 3) has ended, well or with a fault: the settings editor reports it
  // (message 26 "Settings written successfully" in the log when written).
  virtual void SettingsWriteEnded(bool written) = 0;

  // The registration form's contents, and the message text of a result overlay (RegOK, RegFault).
  virtual RegistrationForm ReadRegistrationForm() = 0;
  virtual void SetOverlayText(Overlay overlay, const std::string& text) = 0;

  // The server's file browser: the rows of the list (replacing all), the selected row (-1 none), the
  // path box, and a button's caption (SelectFirmware).
  virtual void SetFileList(const std::vector<FileListRow>& rows) = 0;
  virtual int SelectedFileRow() = 0;
  virtual void SetBrowserPath(const std::string& path) = 0;
  virtual void SetButtonCaption(Control control, const std::string& caption) = 0;
  // The progress bar's maximum (100 unless a download sets the file's size).
  virtual void SetProgressMaximum(int maximum) = 0;
  // A download's progress callbacks call this. Downloads run through RunBlockingCommand, so it is called
  // off the UI thread and does nothing: the UI thread is pumping by itself then. Called on the UI thread
  // (a command run where it was called, with no window to keep painting), it lets the window repaint
  // and run its timers, user input waiting until later.
  virtual void PumpEvents() = 0;
  // Runs command, which blocks (a request to the update server), and returns when it has returned.
  // Called on the UI thread, command runs on a short-lived thread of its own while the UI thread keeps
  // the window repainting and its timers running; the user's clicks and keys are dropped meanwhile
  // (the pointer shows the wait cursor), while a close reaches the window, which stops the server
  // commands (CommandStop) and closes once command has returned; command's calls on the window are
  // handed to the UI thread
  // meanwhile, as a worker's are. Called on any other thread, or once the window is gone, it runs
  // command at once. An exception that leaves command is rethrown here.
  virtual void RunBlockingCommand(const std::function<void()>& command) = 0;
  // Ends the program: the message loop closes and the window goes as on a normal close.
  virtual void Quit() = 0;

  // Runs work where the window's data lives (the UI thread), for the records that the window and the
  // workflows share (DeviceInfo); returns when it is done, or at once without running it when the
  // window is gone.
  virtual void OnWindowThread(const std::function<void()>& work) = 0;
};

}  // namespace workflow
