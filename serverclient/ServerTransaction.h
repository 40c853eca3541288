#pragma once

#include <string>
#include <vector>

#include "serverclient/MemoryStream.h"
#include "serverclient/stProgress.h"

namespace platform::http {
class HttpClient;
}

// The command dispatcher: builds the request document of a command, wraps it in the envelope while
// CryptMode is on and posts it, either as a multipart POST through the HTTP client (answer into
// memory, unpacked from the envelope on request) or, for GETFILE into a named file, through the
// hand-written download. Everything blocks the calling thread; progress callbacks run on it. The
// module state admits one command at a time.
namespace NivexClient {

// Results of ServerTransaction (see also RawPostDownload's 0 to 8 on the file road).
inline constexpr int TransactionOk = 0;
inline constexpr int TransactionNoAnswerStream = 1;
inline constexpr int TransactionFormFailed = 2;
inline constexpr int TransactionClientFailed = 3;
inline constexpr int TransactionEmptyRequest = 16;
inline constexpr int TransactionRequestStreamFailed = 17;
inline constexpr int TransactionPlainStreamFailed = 33;
inline constexpr int TransactionAnswerStreamFailed = 34;
inline constexpr int TransactionPostFailed = 42;
inline constexpr int TransactionErrorAnswer = 48;
inline constexpr int TransactionFileRequestStreamFailed = 97;
inline constexpr int TransactionFilePlainStreamFailed = 100;
inline constexpr int TransactionUnknownCommand = 256;
inline constexpr int TransactionOtherFailure = -1;
inline constexpr int TransactionTextCopyFailed = 0xF1000;

// Runs command cmd (ServerCommandCode). list's first item is the target file of commands 4 and 6 and
// the pattern of command 7 (absent or empty: an empty text); a non-empty target sends 4 and 6 on the
// hand-written download, whose result is returned. Otherwise the answer lands in answer (emptied
// first): with decrypt and CryptMode on, an error answer gives 48 and a failed post 42, and a failed
// unpacking leaves the answer empty with result 0; without them, a failed post leaves the answer empty
// with result 0. http is the caller's client or null for one of the call's own; the progress
// adapters bound to it are removed again before the call returns. Never throws.
int ServerTransaction(int cmd, MemoryStream* answer, const std::vector<std::string>* list,
                      stProgress* progress, bool decrypt, platform::http::HttpClient* http);

// ServerTransaction into a memory stream whose bytes then go unchanged into answer (emptied first).
// Adds 0xF1000 when copying the answer into the text fails.
int RunServerCommandToText(int cmd, std::string& answer, const std::vector<std::string>* list,
                           stProgress* progress, bool decrypt, platform::http::HttpClient* http);

// RunServerCommandToText without a text list.
int RunServerCommand(int cmd, std::string& answer, stProgress* progress, bool decrypt,
                     platform::http::HttpClient* http);

// GETFILE (cmd) into targetFile; the answer of the HTTP-client road, taken when targetFile is empty,
// is discarded. Returns ServerTransaction's result, or 1 when its scratch objects cannot be made.
int DownloadServerFile(int cmd, const std::string& targetFile, stProgress* progress, bool decrypt,
                       platform::http::HttpClient* http);

// 1 no data, 2 fewer than 6 bytes, 3 the server's error answer ("EC", then "::" at positions 3 and 4
// or at 4 and 5), 0 otherwise.
int IsErrorAnswer(const uint8_t* data, int length);

// "http://" + Host + ":" + Port + "/" + Path of ServerEndpoint.
std::string BuildServerUrl();

}  // namespace NivexClient
