#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::http {

// Results of HttpClient::Post.
enum HttpResult : int {
  HttpOk = 0,
  HttpSetupFailed = 1,     // the HTTP library could not be set up
  HttpTransferFailed = 2,  // no connection, time-out, or the transfer broke off
  HttpStatusFailed = 3,    // the server answered with a status other than 2xx
};

// A blocking HTTP client on libcurl. Each Post is one request; the client keeps its connection
// cache between posts. Not thread-safe.
class HttpClient {
 public:
  // Transfer events of the answer's body: begin (expected byte count, 0 when unknown), a chunk went
  // through (bytes so far), end (always after a begin).
  struct WorkEvents {
    std::function<void(int64_t expected)> Begin;
    std::function<void(int64_t countSoFar)> Work;
    std::function<void()> End;
  };

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // False when the library could not make its handle; Post then fails with HttpSetupFailed.
  bool Valid() const;

  // The request's Content-Type header.
  void SetContentType(const std::string& contentType) { contentType_ = contentType; }
  // Time-outs: connecting, and the longest stall of the transfer (no byte moved). Defaults 20 s.
  void SetTimeouts(int connectMs, int stallMs);

  // POSTs body to url. The answer's body is appended to response only while the status is 2xx;
  // on a non-2xx status response gets nothing and the result is HttpStatusFailed.
  int Post(const std::string& url, const std::vector<uint8_t>& body, std::vector<uint8_t>& response);

  // The status code of the last answer (0 when none arrived).
  long LastStatus() const { return lastStatus_; }

  WorkEvents Events;

 private:
  struct Impl;  // keeps the library's headers out of this one
  std::unique_ptr<Impl> impl_;
  std::string contentType_;
  int connectMs_ = 20000;
  int stallMs_ = 20000;
  long lastStatus_ = 0;
};

}  // namespace platform::http
