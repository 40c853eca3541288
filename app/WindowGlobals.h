#pragma once

#include <cstdint>
#include <string>

class TBLXF;

// The one main window; set first thing in TBLXF::ActiveFormCreate and cleared when the window goes.
// Code that gets no window argument (the device-event callback, LogMessage, the file-list callback,
// the settings-file handlers) reaches the window through it, on the UI thread.
extern TBLXF* FormInstance;

// Verbosity of the log: lines of a higher level are dropped. 3 at start, 8 in debug mode.
extern int LogLevel;

// Title-bar drag of the overlays: the state is 0 while a drag is on, 0xFFF after a release and
// 0xFFFF at load; X and Y hold where the left button went down, in the title bar's coordinates.
constexpr int kDragOn = 0;
constexpr int kDragReleased = 0xFFF;
constexpr int kDragAtLoad = 0xFFFF;
extern int PanelDragState;
extern int PanelDragX;
extern int PanelDragY;

// Device handling (all zero at load).
extern uint8_t IsConnected;    // the window treats a box as connected
extern uint8_t AuthAfterRead;  // authenticate after the next identity read (server mode)
extern uint8_t EventsEnabled;  // the device-event callback handles events once this is set
extern int OperationDepth;     // indent of the callback's progress lines, never below 0
extern uint8_t FormOptions;    // the window's copy of the box link's option flags
extern uint8_t DebugMode;      // developer menu's debug mode

// Tool version check and self-update.
extern uint8_t UpdaterOutOfDate;          // the server lists a newer version of the tool
extern uint8_t UpdatePromptShown;         // the self-update has been offered in this run
extern std::string LatestUpdaterVersion;  // newest listed version, empty until the check has run

// The tool's own version and the texts built from it.
constexpr const char* kToolVersion = "2.2.1";
constexpr const char* kApplicationTitle = "Corvane Updater";
constexpr const char* kWelcomeLine = "\r\nWelcome to ONLINE UPDATER v2.2.1\r\n";
