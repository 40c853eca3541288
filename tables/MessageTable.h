#pragma once

#include <array>
#include <string>

// Every message and caption that the window and the settings editor take by number: 63 ids (0 to
// 62), column 0 English, column 1 Spanish (UTF-8). Id 0 is empty. Built by InitStaticTables.
constexpr int kMessageCount = 63;

// The ids of MessageTable, by what each message says. Every caller names its message by one of these.
enum MessageId : int {
  kMessageConnected = 1,               // "Connected"
  kMessageDisconnected = 2,            // "Disconnected"
  kMessageConnectDevice = 3,           // "Please, connect the device"
  kMessageConnecting = 4,              // "Connecting to device..."
  kMessageDeviceConnected = 5,         // "Connected to device"
  kMessageNotConnected = 6,            // "Device not connected!"
  kMessageDamaged = 7,                 // "Error, damaged device"
  kMessageProcessing = 8,              // "Processing..."
  kMessageOperationCompleted = 9,      // "Operation completed"
  kMessageFailed = 10,                 // "Error: Operation failed"
  kMessageFileOpened = 11,             // "File opened"
  kMessageFileCreated = 12,            // "File created"
  kMessageOpenError = 13,              // "Error opening file"
  kMessageCreateError = 14,            // "Error creating file"
  kMessageReadError = 15,              // "Error reading firmware"
  kMessageProgramNextFailed = 16,      // "Error programming [Dual]"
  kMessageDataNotFound = 17,           // "Error, data not found"
  kMessageUpdaterDownloadFailed = 18,  // "Error downloading new updater"
  kMessageBlocked = 19,                // "Error: Device blocked, contact reseller"
  kMessageOutOfMemory = 20,            // "Error: out of memory"
  kMessageUpdateFailed = 21,           // "Error updating firmware"
  kMessageRegistered = 22,             // "Product successfully registered."
  kMessageAlreadyRegistered = 23,      // "Error, Username already registered.\nPlease try again."
  kMessageInvalidData = 24,            // "Error, invalid data.\nPlease try again."
  kMessageSelectProduct = 25,          // "Please select your product."
  kMessageSettingsWritten = 26,        // "Settings written successfully"
  kMessageFirmwareUpdated = 27,        // "Firmware has been updated successfully"
  kMessageResetting = 28,              // "Reseting..."
  kMessageCompleted = 29,              // "Completed"
  kMessageFactoryRestored = 30,        // "\r\nFactory settings restored"
  kMessageServerError = 31,            // "Error connecting to server"
  kMessageOutOfDate = 32,              // "WARNING: Software version out of date. ..." + web address
  kMessageLatest = 33,                 // "Using latest version"
  kMessageUpdaterDownloaded = 34,      // "New updater version downloaded, ..."
  kMessageOutdatedUpdater = 35,        // "Could not connect to server due to outdated updater ..."
  kMessageServerNotConnected = 36,     // "Not connected to server"
  kMessageServerConnecting = 37,       // "Connecting to server..."
  kMessageServerConnected = 38,        // "Connected to server\r\n"
  kMessageRawFormat = 39,              // "Warning: raw format (only adm)"
  kMessageNotLogged = 40,              // "Error: Device not logged"
  kMessageNoUpdates = 41,              // "No new updates."
  kMessageSelectedFile = 42,           // "Selected file error"
  kMessageDownloaded = 43,             // "Download success"
  kMessageLocalData = 44,              // "Error: local data error"
  kMessageNotFound = 45,               // "Error: File not found"
  kMessageCorrupt = 46,                // "Error: File is corrupt"
  kMessageNoData = 47,                 // "Error: No data"
  kMessageRequestFailed = 48,          // "Error requesting file"
  // Captions of the main window.
  kCaptionProducts = 49,          // "Products available"
  kCaptionReconnect = 50,         // "Reconnect"
  kCaptionUpdate = 51,            // "Update"
  kCaptionResetSettings = 52,     // "Reset Settings"
  kCaptionEditSettings = 53,      // "Edit Settings"
  kCaptionProduct = 54,           // "Product:"
  kCaptionSerial = 55,            // "Serial:"
  kCaptionProgDate = 56,          // "Prog. Date:"
  kCaptionReseller = 57,          // "Reseller:"
  kCaptionHwVersion = 58,         // "Hw version: "
  kCaptionFwVersion = 59,         // "Fw version:"
  kCaptionFwDetails = 60,         // "Fw details:"
  kCaptionUpdateFromFile = 61,    // "Update from file"
  kCaptionUpdateFromServer = 62,  // "Update from server"
};
static_assert(kCaptionUpdateFromServer == kMessageCount - 1, "every id of MessageTable has a name");
extern std::array<std::array<std::string, 2>, kMessageCount> MessageTable;

// Column of MessageTable that MessageText reads: 0 English (the default, which nothing changes),
// any value above 0 Spanish.
extern int MessageLanguage;

// Stores the text of message id in the current language into out and returns out. An id of 63 or
// more gives message 62; a negative id gives the empty message 0. A MessageLanguage above 1 is first
// set to 1.
const std::string& MessageText(std::string& out, int id);

// The same, returning a copy.
std::string MessageText(int id);

// Fills MessageTable; message 32 ends with the installation's maker web address.
void BuildMessageTable(const std::string& makerWebAddress);
