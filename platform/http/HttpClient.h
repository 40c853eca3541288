#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::http {

// Results of HttpClient::Post and HttpClient::GetFile.
enum HttpResult : int {
  HttpOk = 0,
  HttpSetupFailed = 1,       // the HTTP library could not be set up
  HttpTransferFailed = 2,    // no connection, time-out, or the transfer broke off
  HttpStatusFailed = 3,      // the server answered with a status other than 2xx
  HttpFileCreateFailed = 4,  // GetFile: no part file can be made beside the target
  HttpFileWriteFailed = 5,   // GetFile: writing or flushing the part file failed
  HttpFileRenameFailed = 6,  // GetFile: the complete part file could not take the target's name
  HttpTooLarge = 7,          // the answer announced or delivered more body bytes than the limit allows
  HttpStopped = 8,           // the stop check asked the request to give up
};

// A blocking HTTP client on libcurl. Each Post or GetFile is one request; the client keeps its
// connection cache between requests. Not thread-safe.
class HttpClient {
 public:
  // Transfer events of the answer's body (only of a 2xx answer): begin (expected byte count, 0 when unknown),
  // a chunk went through (bytes so far), end (always after a begin).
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
  // Bounds of every later request: the most body bytes of a 2xx answer, and the longest a whole
  // request may take however steadily its bytes flow (0: no bound, the default for both). A 2xx answer
  // that announces a longer body is refused before any of it is kept; one that delivers more is ended
  // as soon as the bytes past the limit arrive, so no more than the limit is ever kept. Either gives
  // HttpTooLarge. A request past its deadline ends with HttpTransferFailed.
  void SetLimits(uint64_t maxBodyBytes, int deadlineMs);
  // Asked about once a second, and with every chunk that moves, while a later request runs: a true
  // answer ends the request with HttpStopped (none: requests end only by their own bounds). Called on
  // the thread that makes the request.
  void SetStopCheck(std::function<bool()> stop) { stop_ = std::move(stop); }

  // POSTs body to url. The answer's body is appended to response only while the status is 2xx;
  // on a non-2xx status response gets nothing and the result is HttpStatusFailed.
  int Post(const std::string& url, const std::vector<uint8_t>& body, std::vector<uint8_t>& response);

  // GETs url into targetFile. The body goes to a part file beside the target (platform/files) that
  // takes the target's name only when the transfer completed and the status is 2xx; on every other
  // result the part file is removed and an existing target stays as it was. A target whose part file
  // cannot be made fails with HttpFileCreateFailed before anything is sent. The transfer counts as
  // complete when libcurl saw the whole announced body (Content-Length or chunked end); a body
  // without either ends where the server closes. The request asks that no cached copy be served;
  // redirects are not followed. Events as for Post.
  int GetFile(const std::string& url, const std::string& targetFile);

  // The status code of the last answer (0 when none arrived).
  long LastStatus() const { return lastStatus_; }

  WorkEvents Events;

 private:
  struct Impl;  // keeps the library's headers out of this one
  std::unique_ptr<Impl> impl_;
  std::string contentType_;
  int connectMs_ = 20000;
  int stallMs_ = 20000;
  uint64_t maxBodyBytes_ = 0;
  int deadlineMs_ = 0;
  std::function<bool()> stop_;
  long lastStatus_ = 0;
};

}  // namespace platform::http
