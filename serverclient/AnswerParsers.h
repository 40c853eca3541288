#pragma once

#include <functional>
#include <memory>
#include <string>

#include "serverclient/FileInfo.h"

// The two XML answer forms of the update server. Fault lines go to ClientLog at level 1.
namespace NivexClient {

// Reads an AUTH or REGISTER answer. Sets ServerKey to "0" first, then to the answer's serverkey once
// the answer's id matched RequestId. Results: 2 AUTH_OK (DeviceAuthorised := 1), 3 BLACKLIST
// (DeviceBlacklisted := 1), 1 AUTH_KO, 4 REGISTER_OK (DeviceAuthorised := 1), 5 a code beginning with
// REG_ERROR, 6 REGISTER_ALREADY, 0 no document root, no resp or any other code, -1 id missing or not
// the request's, or serverkey missing.
int ParseAuthAnswer(const std::string& answer);

// Receives one list entry (ownership passes to it) with the caller's tag and view unchanged; returns
// non-zero to go on, 0 to stop the list.
using FileListCallback = std::function<int(std::unique_ptr<FileInfo> entry, int tag, void* view)>;

// Reads a FILELIST answer. Empties CurrentPath first, then sets it from loc/@p; takes the serverkey
// when present; hands each file element that has a fileid to callback in document order. Results: 7
// the list was handed over (also when the callback stopped it or there was none), 8 no document
// root or no resp, -1 id missing or not the request's.
int ParseFileListAnswer(const std::string& answer, const FileListCallback& callback, int tag, void* view);

// Decodes the first two characters of entry->Type: 1 file ("1."), 2 folder ("0."), 3 link ("L.",
// *linkKind := 4 for "L0", 5 for "L1"), 0 otherwise or when the type is shorter than two characters
// or entry is null. *linkKind is set to 0 first when given.
int FileTypeCode(const FileInfo* entry, int* linkKind);

}  // namespace NivexClient
