#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace platform::http {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TransferState {
  CURL* curl = nullptr;
  HttpClient::WorkEvents* events = nullptr;
  std::vector<uint8_t>* response = nullptr;
  bool begun = false;
  bool statusOk = false;
  int64_t count = 0;
};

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
    if (t->statusOk && t->events->Begin) t->events->Begin(expected > 0 ? expected : 0);
  }
  if (!t->statusOk) return n;  // an error page is not the answer: read it and drop it
  try {
    t->response->insert(t->response->end(), data, data + n);
  } catch (...) {
    return 0;  // out of memory: stop the transfer
  }
  t->count += static_cast<int64_t>(n);
  if (t->events->Work) t->events->Work(t->count);
  return n;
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

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Like the hand-written road, talk to the server directly: no proxy from the environment.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs_));
  // A stall: less than one byte a second for the whole stall time.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>((stallMs_ + 999) / 1000));
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");

  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &lastStatus_);
  curl_slist_free_all(headers);
  if (state.begun && state.statusOk && Events.End) Events.End();
  // An answer without a body still begins and ends.
  if (!state.begun && rc == CURLE_OK && lastStatus_ >= 200 && lastStatus_ < 300) {
    if (Events.Begin) Events.Begin(0);
    if (Events.End) Events.End();
  }
  if (rc != CURLE_OK) return HttpTransferFailed;
  if (lastStatus_ < 200 || lastStatus_ >= 300) return HttpStatusFailed;
  return HttpOk;
}

}  // namespace platform::http
