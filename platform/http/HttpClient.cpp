#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

#include "platform/files/BesideFile.h"

namespace platform::http {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where the body of one request goes: into memory (Post) or into a part file (GetFile).
struct TransferState {
  CURL* curl = nullptr;
  HttpClient::WorkEvents* events = nullptr;
  std::vector<uint8_t>* response = nullptr;
  files::BesideFile* file = nullptr;
  bool begun = false;
  bool beginSent = false;  // the Begin event went out, so End must follow
  bool statusOk = false;
  bool storeFailed = false;  // the body could not be kept: out of memory, or the file refused it
  bool tooLarge = false;     // the body announced or reached more than maxBodyBytes
  bool stopped = false;      // the stop check ended the transfer
  const std::function<bool()>* stop = nullptr;
  uint64_t maxBodyBytes = 0;  // 0: no limit
  int64_t count = 0;
  // Stall watch: bytes moved either way so far, and when that count last changed.
  int stallMs = 0;
  bool connected = false;
  curl_off_t moved = -1;
  std::chrono::steady_clock::time_point lastMove;
};

bool Store(TransferState& t, const char* data, size_t n) {
  if (t.file) return t.file->Write(data, n) == files::FilesOk;
  try {
    t.response->insert(t.response->end(), data, data + n);
  } catch (...) {
    return false;  // out of memory
  }
  return true;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<TransferState*>(user);
  const size_t n = size * count;
  if (!t->begun) {
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    t->statusOk = status >= 200 && status < 300;
    t->begun = true;
    curl_off_t expected = -1;
    curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    // libcurl refuses an announced length above the limit itself; this catches what it lets through.
    if (t->statusOk && t->maxBodyBytes > 0 && expected > 0 &&
        static_cast<uint64_t>(expected) > t->maxBodyBytes) {
      t->tooLarge = true;
      return 0;  // stops the transfer before anything is kept
    }
    if (t->statusOk) {
      t->beginSent = true;
      if (t->events->Begin) t->events->Begin(expected > 0 ? expected : 0);
    }
  }
  if (!t->statusOk) return n;  // an error page is not the answer: read it and drop it
  // A body without a length, or one longer than it announced, ends where it passes the limit.
  if (t->maxBodyBytes > 0 && n > t->maxBodyBytes - static_cast<uint64_t>(t->count)) {
    t->tooLarge = true;
    return 0;
  }
  if (!Store(*t, data, n)) {
    t->storeFailed = true;
    return 0;  // stops the transfer
  }
  t->count += static_cast<int64_t>(n);
  if (t->events->Work) t->events->Work(t->count);
  return n;
}

// Called once the connection stands (new or kept from an earlier request), before the request goes
// out: from here on the stall watch runs.
int OnConnected(void* user, char*, char*, int, int) {
  auto* t = static_cast<TransferState*>(user);
  t->connected = true;
  t->lastMove = std::chrono::steady_clock::now();
  return CURL_PREREQFUNC_OK;
}

// Ends the transfer when no byte has moved for the stall time once the connection stands (connecting
// has its own time-out). libcurl's low-speed limit would average over several seconds and notice a
// stall after a burst of data only that much later.
int OnTransferInfo(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
  auto* t = static_cast<TransferState*>(user);
  if (t->stop && *t->stop && (*t->stop)()) {
    t->stopped = true;
    return 1;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!t->connected || downloaded + uploaded != t->moved) {
    t->moved = downloaded + uploaded;
    t->lastMove = now;
    return 0;
  }
  return now - t->lastMove > std::chrono::milliseconds(t->stallMs) ? 1 : 0;
}

// The bounds of one request, as HttpClient::SetLimits sets them.
struct Limits {
  int connectMs;
  int stallMs;
  uint64_t maxBodyBytes;
  int deadlineMs;
  const std::function<bool()>* stop;
};

// The options both requests share: target, body sink, time-outs and bounds, no proxy, HTTP only.
void SetCommonOptions(CURL* curl, const std::string& url, TransferState& state, const Limits& limits) {
  const int connectMs = limits.connectMs;
  const int stallMs = limits.stallMs;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Like the hand-written road, talk to the server directly: no proxy from the environment.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
  state.stallMs = stallMs;
  state.stop = limits.stop;
  state.lastMove = std::chrono::steady_clock::now();
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnTransferInfo);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &OnConnected);
  curl_easy_setopt(curl, CURLOPT_PREREQDATA, &state);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  state.maxBodyBytes = limits.maxBodyBytes;
  if (limits.maxBodyBytes > 0) {
    // Refuses an announced length above the limit as soon as the answer's head is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  }
  if (limits.deadlineMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.deadlineMs));
}

// The result of a finished request from libcurl's code and the answer's status. libcurl's own check of
// the announced length counts for a 2xx answer; for an error page it is just the status that failed.
int Outcome(CURLcode rc, const TransferState& state, long status) {
  if (state.stopped) return HttpStopped;
  const bool statusOk = status >= 200 && status < 300;
  if (state.tooLarge || (rc == CURLE_FILESIZE_EXCEEDED && statusOk)) return HttpTooLarge;
  if (rc == CURLE_FILESIZE_EXCEEDED) return HttpStatusFailed;
  if (rc != CURLE_OK) return HttpTransferFailed;
  if (!statusOk) return HttpStatusFailed;
  return HttpOk;
}

// Reads the status and sends the events that the body did not send: End after a Begin, and both for
// a 2xx answer without a body.
void FinishTransfer(CURL* curl, CURLcode rc, TransferState& state, HttpClient::WorkEvents& events,
                    long& status) {
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (state.beginSent && events.End) events.End();
  if (!state.begun && rc == CURLE_OK && status >= 200 && status < 300) {
    if (events.Begin) events.Begin(0);
    if (events.End) events.End();
  }
}

}  // namespace

struct HttpClient::Impl {
  CURL* curl = nullptr;
  ~Impl() {
    if (curl) curl_easy_cleanup(curl);
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  GlobalInit();
  impl_->curl = curl_easy_init();
}

HttpClient::~HttpClient() = default;

bool HttpClient::Valid() const {
  return impl_->curl != nullptr;
}

void HttpClient::SetTimeouts(int connectMs, int stallMs) {
  connectMs_ = connectMs;
  stallMs_ = stallMs;
}

void HttpClient::SetLimits(uint64_t maxBodyBytes, int deadlineMs) {
  maxBodyBytes_ = maxBodyBytes;
  deadlineMs_ = deadlineMs;
}

int HttpClient::Post(const std::string& url, const std::vector<uint8_t>& body,
                     std::vector<uint8_t>& response) {
  lastStatus_ = 0;
  CURL* curl = impl_->curl;
  if (!curl) return HttpSetupFailed;
  curl_easy_reset(curl);

  curl_slist* headers = nullptr;
  if (!contentType_.empty()) headers = curl_slist_append(headers, ("Content-Type: " + contentType_).c_str());
  // Send the body at once; a plain server need not know 100-continue.
  headers = curl_slist_append(headers, "Expect:");

  TransferState state;
  state.curl = curl;
  state.events = &Events;
  state.response = &response;

  SetCommonOptions(curl, url, state, {connectMs_, stallMs_, maxBodyBytes_, deadlineMs_, &stop_});
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const CURLcode rc = curl_easy_perform(curl);
  FinishTransfer(curl, rc, state, Events, lastStatus_);
  curl_slist_free_all(headers);
  return Outcome(rc, state, lastStatus_);
}

int HttpClient::GetFile(const std::string& url, const std::string& targetFile) {
  lastStatus_ = 0;
  CURL* curl = impl_->curl;
  if (!curl) return HttpSetupFailed;
  files::BesideFile part;
  if (part.Open(targetFile) != files::FilesOk) return HttpFileCreateFailed;
  curl_easy_reset(curl);

  TransferState state;
  state.curl = curl;
  state.events = &Events;
  state.file = &part;

  // The file as it is now, never a copy kept on the way.
  curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");

  SetCommonOptions(curl, url, state, {connectMs_, stallMs_, maxBodyBytes_, deadlineMs_, &stop_});
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const CURLcode rc = curl_easy_perform(curl);
  FinishTransfer(curl, rc, state, Events, lastStatus_);
  curl_slist_free_all(headers);
  // The part file goes with `part` on every return but the last.
  if (state.storeFailed) return HttpFileWriteFailed;
  if (const int result = Outcome(rc, state, lastStatus_); result != HttpOk) return result;
  switch (part.Commit()) {
    case files::FilesOk:
      return HttpOk;
    case files::FilesRenameFailed:
    case files::FilesTargetExists:
      return HttpFileRenameFailed;
    default:
      return HttpFileWriteFailed;
  }
}

}  // namespace platform::http
