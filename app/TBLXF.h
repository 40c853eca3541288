#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>
#include <memory>
#include <string>

#include "app/FileDialog.h"
#include "app/workflow/WindowState.h"
#include "app/workflow/WorkflowContext.h"

class OverlayPanel;
class ShapeWidget;
class WindowPanelHost;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace workflow {
class DeveloperCommands;
class DeviceHandling;
class FileBrowser;
class FirmwareProgrammer;
class SelfUpdate;
class ServerConversation;
class ServerGate;
class ToolVersionCheck;
class WindowPort;
}  // namespace workflow

// The main window. Its controls carry the object names used here, so tests and later code find them.
// The window has one instance (FormInstance); all its members belong to the UI thread.
//
// Creation runs in two steps, as for the platform's forms: the constructor builds the controls and
// fixes caption, border and size; DoCreate then runs the creation handler ActiveFormCreate.
//
// The window's logic lives in the workflows of app/workflow, which reach the controls only through
// the window's WindowPort; the handlers here are one-line forwarders to them. The one BootLoader
// (UnitBootLoader) must exist before the window is built.
class TBLXF : public QWidget {
  Q_OBJECT
 public:
  // Widths of the hardware and firmware version boxes: target 0's alone, and each box of the pair that
  // a two-target box shows (target 0's, then target 1's kVersionGap to the right). The pair spans the
  // width of the other identity boxes, so that a version such as "1.3.2b05" is whole in either box.
  static constexpr int kSingleVersionWidth = 111;
  static constexpr int kPairedVersionWidth = 85;
  static constexpr int kVersionGap = 4;

  explicit TBLXF(QWidget* owner = nullptr);
  ~TBLXF() override;

  // Runs ActiveFormCreate. An exception inside it ends the handler at that point and is shown by the
  // application's exception box; the window stays usable with the steps done so far.
  void DoCreate();

  // The creation handler: the start-up sequence of the window.
  void ActiveFormCreate(QObject* sender);

  // Overlays. ShowPanel hides the six overlays that it manages and, when panel is given, centres it in
  // the client area, shows and enables it, remembers background in it and disables background.
  void ShowPanel(OverlayPanel* panel, QWidget* background);
  // Enables panel (nothing when null) and hides hide (when given).
  void EnablePanel(QWidget* panel, QWidget* hide);
  // Hides panel and enables the background it was shown over (restore true); an overlay with no
  // remembered background, or closed with restore false, stays visible.
  void ClosePanel(OverlayPanel* panel, bool restore);

  // Title-bar dragging of the overlays; x and y are in the title bar's coordinates.
  void MoveDialogMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                           int y);
  void MoveDialogMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void MoveDialogMouseMove(QObject* sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x,
                           int y);

  // The log menu: save the main log to a file the user names, or clear it. Both act on the main Log,
  // also when the menu was opened on another memo.
  void pmiSaveLogClick(QObject* sender);
  void Clear1Click(QObject* sender);
  // Lets memo open pmLog on a right click (the main Log does; the settings editor's memo may).
  void AttachLogMenu(QPlainTextEdit* memo);
  // Appends text (UTF-8) to memo as new lines; its line breaks (CR LF, CR or LF) start new lines.
  void AppendLogText(QPlainTextEdit* memo, const std::string& text);

  // Device handling: the timers, the main panel's box commands, the connection states.
  bool EnsureDeviceConnected();
  bool IsDeviceBusy();
  // True while a close must be put off: a box operation or a server command runs.
  bool CloseMustWait();
  void SetConnectionState(int state);
  void tmConnectTimer(QObject* sender);
  void tmUpdateStatusTimer(QObject* sender);
  void btConnectClick(QObject* sender);
  void btFactoryClick(QObject* sender);
  void Read1Click(QObject* sender);
  void ResetClick(QObject* sender);
  void lbProductsClick(QObject* sender);

  // The Update button and the update-mode selector.
  void btUpdateClick(QObject* sender);
  void cb_Update_ModeChange(QObject* sender);

  // The developer menu pmOps and the gesture on the status panel.
  void Panel8MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void btOpsClick(QObject* sender);
  void Loadfirmware1Click(QObject* sender);
  void ckVirtualDeviceModeClick(QObject* sender);
  void Real1Click(QObject* sender);
  void Blacklist1Click(QObject* sender);
  void OK1Click(QObject* sender);
  void Error1Click(QObject* sender);
  void Otro1Click(QObject* sender);
  void Debug1Click(QObject* sender);
  void ckCrypt1Click(QObject* sender);
  void ckEditFieldsClick(QObject* sender);
  void Establecer1Click(QObject* sender);
  void Mododebug1Click(QObject* sender);
  void estcifrado1Click(QObject* sender);

  // The settings editor's hooks: whether pSettings holds the input focus, refresh of the main settings
  // panel (toControls false: from the record), the change of box (settings overlays closed or
  // refilled) and the end of a settings write (operation 3).
  virtual bool SettingsPanelHasFocus();
  virtual void SyncSettingsPanel(bool toControls);
  virtual void SettingsBoxChanged();
  virtual void SettingsWriteEnded(bool written);

  // The settings editor in the window: "Edit Settings", and the host of the settings editor, the
  // LED-box panel and the settings-file commands over the settings overlays.
  void btEditSettingsClick(QObject* sender);
  WindowPanelHost& SettingsHost() { return *settingsHost_; }

  // The workflows (for the forwarders and for tests).
  workflow::WindowPort& Port() { return *port_; }
  workflow::DeviceHandling& Device() { return *device_; }
  workflow::FirmwareProgrammer& Programmer() { return *programmer_; }
  workflow::FileBrowser& Browser() { return *browser_; }
  workflow::DeveloperCommands& Developer() { return *developer_; }

  // The window's flags (connection, events, operation depth, options, parts, debug mode, log level,
  // out-of-date marks).
  workflow::WindowState State;
  // ProgressBar's spare mark: set while the workflow sweeps the bar up, so that the status timer
  // leaves it alone.
  bool ProgressSweepTag = false;

  // The server in the window: registration, the server's file browser, the self-update's quit.
  void btSendRegClick(QObject* sender);
  void lvListFWChange(QObject* sender);
  void lvListFWDblClick(QObject* sender);
  void btSelectFirmwareClick(QObject* sender);
  // Ends the program after the self-update started the new one (the message loop closes).
  void QuitRequested();
  bool QuitWasRequested() const { return quitRequested_; }
  workflow::ServerConversation& Server() { return *server_; }
  workflow::SelfUpdate& Updater() { return *selfUpdate_; }

  // Close commands of the registration and update overlays.
  void btRegCancelClick(QObject* sender);
  void btRegOKOKClick(QObject* sender);
  void btRegFaultOKClick(QObject* sender);
  void btFirmUpdateCancelClick(QObject* sender);

  // Main panel.
  QFrame* gPanel = nullptr;
  QLabel* ImageBack = nullptr;
  QLabel* ImageCorvane = nullptr;
  QLabel* ImageQuib = nullptr;
  QLabel* lbl_Productos = nullptr;
  QListWidget* lbProducts = nullptr;
  QPushButton* btConnect = nullptr;
  QPushButton* btUpdate = nullptr;
  QPushButton* btFactory = nullptr;
  QPushButton* btEditSettings = nullptr;
  QPushButton* btOps = nullptr;
  QLabel* lbl_PID = nullptr;
  QLabel* lbl_Serial = nullptr;
  QLabel* lbl_Prog_date = nullptr;
  QLabel* lbl_Reseller = nullptr;
  QLabel* lbl_HW_Ver = nullptr;
  QLabel* lbl_FW_Ver = nullptr;
  QLabel* lbl_FW_Detail = nullptr;
  QLineEdit* textBox_PID1 = nullptr;
  QLineEdit* textBox_Serial1 = nullptr;
  QLineEdit* textBox_Date1 = nullptr;
  QLineEdit* textBox_Reseller1 = nullptr;
  QLineEdit* textBox_hwversion1 = nullptr;
  QLineEdit* textBox_fwversion1 = nullptr;
  QLineEdit* textBox_hwversion2 = nullptr;
  QLineEdit* textBox_fwversion2 = nullptr;
  QLineEdit* textBox_fwtype = nullptr;
  QLabel* lConnected = nullptr;  // a StatusLabel: whole and readable also while gPanel is disabled
  ShapeWidget* sBussy = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* lbVersion = nullptr;
  QLabel* Panel8 = nullptr;
  QComboBox* cb_Update_Mode = nullptr;
  QPlainTextEdit* Log = nullptr;
  QFrame* pButtons = nullptr;
  QFrame* pStatus = nullptr;

  // Controls of the settings editor that the device handling gates: "Send to box" and the cluster
  // type list (the editor's own, set when the settings panels are built).
  QPushButton* btnNF_SEND = nullptr;
  QComboBox* cbNF_TIPO_FIS = nullptr;

  // The frame around the client area.
  ShapeWidget* sContour = nullptr;

  // The ten overlays.
  OverlayPanel* pFirmUpdate = nullptr;
  OverlayPanel* pRegFault = nullptr;
  OverlayPanel* pRegOK = nullptr;
  OverlayPanel* pReg = nullptr;
  OverlayPanel* pUpdate = nullptr;
  OverlayPanel* pSettings = nullptr;
  OverlayPanel* pConfiguration = nullptr;
  OverlayPanel* pComfort = nullptr;
  OverlayPanel* pParameters = nullptr;
  OverlayPanel* pLumoraine = nullptr;

  // Registration overlays.
  QLabel* lbRegNote = nullptr;
  QLineEdit* edRegName = nullptr;
  QLineEdit* edRegeMail = nullptr;
  QLineEdit* edRegPassword = nullptr;
  QComboBox* cbCountries = nullptr;
  QPushButton* btSendReg = nullptr;
  QPushButton* btRegCancel = nullptr;
  QPlainTextEdit* mmRegOkMsg = nullptr;
  QPushButton* btRegOKOK = nullptr;
  QPlainTextEdit* mmRegFaultMsg = nullptr;
  QPushButton* btRegFaultOK = nullptr;

  // Firmware overlays.
  QLabel* lbFirmUpdateNote = nullptr;
  QLineEdit* txBrowserPath = nullptr;
  QTreeWidget* lvListFW = nullptr;
  QPushButton* btSelectFirmware = nullptr;
  QPushButton* btFirmUpdateCancel = nullptr;
  QPushButton* btUpdateOk = nullptr;

  // The list icons of lvListFW: file, folder, link.
  QList<QIcon> Icons;

  // Timers, dialogs and menus.
  QTimer* tmConnect = nullptr;
  QTimer* tmUpdateStatus = nullptr;
  FileDialog OpenDialogFW{FileDialog::Kind::Open};
  FileDialog SaveDialog{FileDialog::Kind::Save, true};
  QMenu* pmLog = nullptr;
  QAction* pmiSaveLog = nullptr;
  QAction* Clear1 = nullptr;
  QMenu* pmOps = nullptr;
  QAction* Read1 = nullptr;
  QAction* Loadfirmware1 = nullptr;
  QAction* ckVirtualDeviceMode = nullptr;
  QAction* Real1 = nullptr;
  QAction* Virtual1 = nullptr;
  QAction* Blacklist1 = nullptr;
  QAction* OK1 = nullptr;
  QAction* Error1 = nullptr;
  QAction* Otro1 = nullptr;
  QAction* Debug1 = nullptr;
  QAction* ckCrypt1 = nullptr;
  QAction* ckEditFields = nullptr;
  QAction* Establecer1 = nullptr;
  QAction* Mododebug1 = nullptr;
  QAction* estcifrado1 = nullptr;

 protected:
  // A close while a box operation runs is put off until the operation has ended: the box must not be
  // left half-programmed by a window that went away.
  void closeEvent(QCloseEvent* event) override;
  // The first show starts the tool's version check (CheckToolVersion armed it).
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Return and Enter left by the focused control: they press the focused button, or open the
  // selected row of lvListFW as a double click does (lvListFWDblClick).
  void keyPressEvent(QKeyEvent* event) override;

  // Steps of the creation handler that belong to the other subsystems; each is one clearly named
  // place where that subsystem is wired in.
  virtual void FillControlUnitLists();    // the settings editor's control-unit lists
  virtual void InstallClientLogHook();    // the server client logs through LogMessage
  virtual void SetServerEndpoint();       // endpoint, message envelope on, random seed
  virtual void FillCountryList();         // cbCountries from the country table
  virtual void EnterDisconnectedState();  // connection state 0
  virtual void ConfigureBootLoader();     // option flags and the two box-link keys
  // Asks the server for the tool's published versions once the window is shown (at the next turn of
  // the event loop after the show), so that the window appears however long the server takes; the
  // polling timer finds no box until the check has ended, so that the box's AUTH knows whether the
  // tool is out of date. A listed version that does not convert is shown in the exception box.
  virtual void CheckToolVersion();

 private:
  void BuildMainPanel();
  void BuildIdentityBoxes();
  void BuildRegisterPanels();
  void BuildFirmwarePanels();
  void BuildSettingsPanels();
  // The registration edits' key filter; needs the settings host for its message box.
  void InstallRegistrationFilters();
  void BuildComponents();
  void BuildOpsMenu();
  OverlayPanel* AddOverlay(const char* name, const QString& caption, int width, int height);
  void ConnectHandlers();
  void ConnectServerHandlers();
  // Escape, a shortcut of the window: CloseTopOverlay; while a popup is open (an open list, the log's
  // menu, a completion) Escape is the popup's alone (PopupEscapeFilter on the application).
  void ConnectKeys();
  // The shown overlay highest in the stacking order, or null.
  OverlayPanel* TopOverlay() const;
  // Clicks the close box of the top overlay (nothing when none is shown or its close box is disabled).
  void CloseTopOverlay();
  void CreateServerWorkflows(const workflow::WorkflowContext& context);
  void QueueVersionCheck();
  void RunVersionCheck();

  std::unique_ptr<workflow::WindowPort> port_;
  std::unique_ptr<workflow::FirmwareProgrammer> programmer_;
  std::unique_ptr<workflow::DeviceHandling> device_;
  std::unique_ptr<workflow::FileBrowser> browser_;
  std::unique_ptr<workflow::DeveloperCommands> developer_;
  // The server side: one command at a time, the version check, authentication and registration, the
  // self-update (TBLXFServerHandlers.cpp).
  std::unique_ptr<workflow::ServerGate> serverGate_;
  std::unique_ptr<workflow::ToolVersionCheck> versionCheck_;
  std::unique_ptr<workflow::ServerConversation> server_;
  std::unique_ptr<workflow::SelfUpdate> selfUpdate_;
  bool quitRequested_ = false;
  bool versionCheckArmed_ = false;    // the check runs when the window is shown
  bool versionCheckPending_ = false;  // queued or running: no box is polled for yet
  std::unique_ptr<WindowPanelHost> settingsHost_;
  bool closeWaits_ = false;  // a close was put off until the box operation or server command has ended
  std::string partFolder_;   // the run's private folder of the firmware-part files
};
