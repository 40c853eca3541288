#pragma once

#include <cstdint>
#include <string>

#include "serverclient/stDeviceInfo.h"
#include "serverclient/stServer.h"
#include "serverclient/stUserInfo.h"

// The server client's module state. It lives for the life of the program and is not saved. No lock
// guards it: server commands run one at a time (the window's thread, or the box link's worker for
// the AUTH after a read of the box), and the caller makes sure of that.
namespace NivexClient {

// A log function: level (1 error .. 4 test), text, number (0 = none), indent.
using ClientLogFunction = void (*)(int level, const std::string& text, int number, unsigned indent);

extern stServer ServerEndpoint;          // port 80 and empty texts until the window sets it
extern stUserInfo UserInfo;              // filled by the registration form
extern stDeviceInfo DeviceInfo;          // identity and settings of the connected box
extern std::string ServerKey;            // "0" until an answer hands one out
extern std::string RequestId;            // id of the last request built; "0" at start
extern std::string SelectedFileId;       // GETFILE fileid
extern std::string SelectedFileName;     // GETFILE filename
extern std::string FolderId;             // FILELIST, SEARCH, UPDATERLIST folderid
extern std::string FolderName;           // one-shot: emptied after GETFILE, FILELIST, UPDATERLIST are built
extern std::string CurrentPath;          // set by ParseFileListAnswer
extern uint8_t DeviceAuthorised;         // 0 or 1
extern uint8_t DeviceBlacklisted;        // 0 or 1
extern uint8_t CryptMode;                // 1: every request travels in the envelope
extern uint8_t EnvelopeKey[24];          // the key of the envelope made or read last
extern ClientLogFunction ClientLogHook;  // null: the client's log lines go nowhere

// Builds every value above with its initial content. Called once before the window is created;
// calling it again resets the state (tests do).
void InitClientModule();
// Releases the texts and records at program end.
void FinalClientModule();

}  // namespace NivexClient
