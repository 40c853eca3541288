/*
 * Turns a command code into a request document and carries it to the server on one of two roads.
 * ServerTransaction joins head, command and tail, then gives a GETFILE with a non-empty first list
 * item to FileRoad and other known commands to HttpRoad. Both roads fill their request stream
 * through FillRequestStream, which envelopes it while CryptMode is on. RunServerCommandToText and
 * DownloadServerFile wrap that call for text answers and file targets. CryptMode, RequestId and
 * ServerEndpoint are module state read along the way, so they must stay unchanged while a command
 * runs.
 */
#include "serverclient/ServerTransaction.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "platform/http/HttpClient.h"
#include "platform/http/MultipartForm.h"
#include "serverclient/ClientLog.h"
#include "serverclient/ClientState.h"
#include "serverclient/CommandStop.h"
#include "serverclient/Envelope.h"
#include "serverclient/ProgressAdapters.h"
#include "serverclient/RawPostDownload.h"
#include "serverclient/ServerClientTiming.h"
#include "serverclient/XmlCommands.h"

namespace NivexClient {
namespace {

void WriteText(MemoryStream& stream, const std::string& text) {
  stream.assign(text.begin(), text.end());
}

// Puts the request into stream: enveloped in crypt mode (a failure is logged with logPrefix and leaves
// the stream empty), plain otherwise. Returns plainStreamFailed when the plain copy cannot be made.
int FillRequestStream(MemoryStream& stream, const std::string& request, const char* logPrefix,
                      int plainStreamFailed) {
  stream.clear();
  if (!CryptMode) {
    WriteText(stream, request);
    return 0;
  }
  std::unique_ptr<MemoryStream> plain;
  try {
    // Only a failed allocation becomes plainStreamFailed; any other exception travels up to
    // ServerTransaction and ends as -1.
    plain = std::make_unique<MemoryStream>(request.begin(), request.end());
  } catch (const std::bad_alloc&) {
    return plainStreamFailed;
  }
  // A failed envelope still returns 0 from this function: the empty stream is the only sign of it,
  // which HttpRoad turns into TransactionEmptyRequest.
  if (int rc = EncryptEnvelope(&stream, plain.get()); rc != 0) {
    ClientLog(1, logPrefix + std::to_string(rc), 0, 0);
    stream.clear();
  }
  return 0;
}

// Takes neither the answer stream nor the decrypt flag, because the file's bytes go to target as
// they arrive. Unlike HttpRoad it needs a progress record: RawPostDownload returns 1 for a null
// one.
int FileRoad(const std::string& request, const std::string& target, stProgress* progress) {
  std::unique_ptr<MemoryStream> stream;
  try {
    stream = std::make_unique<MemoryStream>();
  } catch (const std::bad_alloc&) {
    return TransactionFileRequestStreamFailed;
  }
  if (FillRequestStream(*stream, request, "Error (proc-data-1): ", TransactionFilePlainStreamFailed) != 0)
    return TransactionFilePlainStreamFailed;
  return RawPostDownload(ServerEndpoint.Host, ServerEndpoint.Port, ServerEndpoint.Path, target, stream.get(),
                         progress);
}

int HttpRoad(const std::string& request, MemoryStream* answer, stProgress* progress, bool decrypt,
             platform::http::HttpClient* http) {
  if (!answer) {
    ClientLog(1, "Error connecting (2)", 0, 0);
    return TransactionNoAnswerStream;
  }
  answer->clear();

  std::unique_ptr<platform::http::MultipartForm> form;
  try {
    form = std::make_unique<platform::http::MultipartForm>();
  } catch (...) {
    ClientLog(1, "Error connecting (3)", 0, 0);
    return TransactionFormFailed;
  }
  // Declared before detach so that it is destroyed after it; the detaching destructor still writes
  // to the client's Events.
  std::unique_ptr<platform::http::HttpClient> ownClient;
  if (!http) {
    try {
      ownClient = std::make_unique<platform::http::HttpClient>();
    } catch (...) {
    }
    // Covers both a constructor that threw, which leaves the pointer null, and a client that was
    // built but is not usable.
    if (!ownClient || !ownClient->Valid()) {
      ClientLog(1, "Error connecting (4)", 0, 0);
      return TransactionClientFailed;
    }
    // A client of the command's own keeps to the answer's bounds; a caller's client keeps the bounds
    // its caller set.
    ownClient->SetLimits(Timing().MaxAnswerBytes, Timing().AnswerDeadlineMs);
    ownClient->SetStopCheck(&CommandsStopped);
    http = ownClient.get();
  }
  // The adapters are bound to this call's progress record: they must not outlive the call, also
  // when the client is the caller's.
  struct Detach {
    platform::http::HttpClient* client;
    ~Detach() { DetachProgressAdapters(client->Events); }
  } detach{http};
  AttachProgressAdapters(http->Events, progress);

  std::unique_ptr<MemoryStream> stream;
  try {
    stream = std::make_unique<MemoryStream>();
  } catch (const std::bad_alloc&) {
    return TransactionRequestStreamFailed;
  }
  if (FillRequestStream(*stream, request, "Error (proc-data): ", TransactionPlainStreamFailed) != 0)
    return TransactionPlainStreamFailed;
  // Stops before anything is posted when enveloping failed above.
  if (stream->empty()) return TransactionEmptyRequest;

  form->AddStreamPart("data", form->ContentType(), "", stream->data(), stream->size(), "file");
  http->SetContentType(form->ContentType());
  // Taken only after the part has been added, since this is the body that gets posted.
  const std::vector<uint8_t> body = form->Body();
  const std::string url = BuildServerUrl();

  if (CryptMode && decrypt) {
    // The raw answer gets a stream of its own, so the caller's stream receives only unpacked bytes
    // and stays empty on each error return below.
    std::unique_ptr<MemoryStream> enveloped;
    try {
      enveloped = std::make_unique<MemoryStream>();
    } catch (const std::bad_alloc&) {
      return TransactionAnswerStreamFailed;
    }
    if (http->Post(url, body, *enveloped) != platform::http::HttpOk) {
      ClientLog(1, "Error (data-post)", 0, 0);
      return TransactionPostFailed;
    }
    // Tested on the bytes as received, before unpacking. An empty answer or one under 6 bytes is
    // also nonzero here and so gives TransactionErrorAnswer. The clamp keeps a huge size from
    // turning negative as an int; only the first six bytes are looked at.
    if (IsErrorAnswer(enveloped->data(), static_cast<int>(std::min<size_t>(enveloped->size(), INT32_MAX))) !=
        0) {
      ClientLog(1, "Error (data-resp)", 0, 0);
      return TransactionErrorAnswer;
    }
    if (int rc = DecryptEnvelope(answer, enveloped.get()); rc != 0) {
      ClientLog(1, "Error (proc-data 2): " + std::to_string(rc), 0, 0);
      // Drops whatever was unpacked before the failure, so that a caller cannot take a partial
      // text for the answer.
      answer->clear();
    }
    return TransactionOk;
  }
  // Without unpacking a failed post is not reported, but what had arrived of it is no answer: a body
  // cut off mid-transfer must never reach a caller as if it were whole.
  if (http->Post(url, body, *answer) != platform::http::HttpOk) answer->clear();
  return TransactionOk;
}

}  // namespace

int ServerTransaction(int cmd, MemoryStream* answer, const std::vector<std::string>* list,
                      stProgress* progress, bool decrypt, platform::http::HttpClient* http) {
  try {
    // One item with two uses: the target file for GETFILE, the pattern for the search. A null or
    // empty list gives an empty text, which sends GETFILE to HttpRoad.
    const std::string firstItem = (list && !list->empty()) ? list->front() : std::string();
    std::string request = XmlRequestHead();
    bool fileDownload = false;
    switch (cmd) {
      case CmdAuth:
        request += BuildAuthCmd(RequestId);
        break;
      case CmdRegister:
        request += BuildRegisterCmd(RequestId);
        break;
      case CmdFileList:
      case CmdFileList2:
        request += BuildFileListCmd(RequestId);
        break;
      case CmdGetFileToMemory:
      case CmdGetFileToFile:
        request += BuildGetFileCmd(RequestId);
        fileDownload = true;
        break;
      case CmdSearch:
        request += BuildSearchCmd(RequestId, firstItem);
        break;
      case CmdUpdaterList:
        request += BuildUpdaterListCmd(RequestId);
        break;
      default:
        // Leaves before either road runs, so answer is not emptied and keeps its earlier bytes.
        return TransactionUnknownCommand;
    }
    request += XmlRequestTail();

    int result;
    if (fileDownload && !firstItem.empty()) {
      // The roads' result codes overlap: 3 from here is a failed read of the file, while 3 from
      // HttpRoad is TransactionClientFailed. A caller must know which road was taken to interpret
      // a small code.
      result = FileRoad(request, firstItem, progress);
    } else {
      result = HttpRoad(request, answer, progress, decrypt, http);
    }
    return result;
  } catch (...) {
    return TransactionOtherFailure;
  }
}

int RunServerCommandToText(int cmd, std::string& answer, const std::vector<std::string>* list,
                           stProgress* progress, bool decrypt, platform::http::HttpClient* http) {
  std::unique_ptr<MemoryStream> stream;
  try {
    answer.clear();
    stream = std::make_unique<MemoryStream>();
  } catch (...) {
    return TransactionOtherFailure;
  }
  const int r = ServerTransaction(cmd, stream.get(), list, progress, decrypt, http);
  // The text was emptied above, so it is still empty on a failed command.
  if (r != 0) return r;
  try {
    answer.assign(reinterpret_cast<const char*>(stream->data()), stream->size());
    stream->clear();
  } catch (...) {
    return TransactionTextCopyFailed;
  }
  return TransactionOk;
}

int RunServerCommand(int cmd, std::string& answer, stProgress* progress, bool decrypt,
                     platform::http::HttpClient* http) {
  return RunServerCommandToText(cmd, answer, nullptr, progress, decrypt, http);
}

int DownloadServerFile(int cmd, const std::string& targetFile, stProgress* progress, bool decrypt,
                       platform::http::HttpClient* http) {
  std::unique_ptr<std::vector<std::string>> list;
  std::unique_ptr<MemoryStream> scratch;
  try {
    // A list of exactly one item, even for an empty targetFile; that empty item is what selects
    // HttpRoad, which then needs scratch because a null answer stream is refused.
    list = std::make_unique<std::vector<std::string>>(1, targetFile);
    scratch = std::make_unique<MemoryStream>();
  } catch (...) {
    return 1;
  }
  return ServerTransaction(cmd, scratch.get(), list.get(), progress, decrypt, http);
}

int IsErrorAnswer(const uint8_t* data, int length) {
  if (!data || length <= 0) return 1;
  if (length < 6) return 2;
  // The code between "EC" and "::" may have one or two characters: "EC7::x" matches at positions 3
  // and 4, "EC12::" at 4 and 5. A bare "EC7::" has five bytes and already returned 2.
  if (data[0] == 'E' && data[1] == 'C' &&
      ((data[3] == ':' && data[4] == ':') || (data[4] == ':' && data[5] == ':')))
    return 3;
  return 0;
}

std::string BuildServerUrl() {
  return "http://" + ServerEndpoint.Host + ":" + std::to_string(ServerEndpoint.Port) + "/" +
         ServerEndpoint.Path;
}

}  // namespace NivexClient
