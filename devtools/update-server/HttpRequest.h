#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace boxtool::updateserver {

// One HTTP/1.0 or HTTP/1.1 request as the server received it.
struct HttpRequest {
  std::string Method;   // "POST", "GET", ...
  std::string Target;   // request target as sent, e.g. "//support/api_support.php"
  std::string Version;  // "HTTP/1.0" or "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> Headers;  // names in lower case, values trimmed
  std::string Body;

  // The value of the first header of that name (lower case), or null.
  const std::string* Header(const std::string& lowerName) const;
};

// Incremental request reader: bytes go in as they arrive from the socket; the parser says when the
// request is complete. Only bodies with a Content-Length are accepted (no chunked encoding): both
// of the client's roads send one.
class HttpRequestParser {
 public:
  enum Status { NeedMore = 0, Complete = 1, Bad = 2, TooLarge = 3 };

  static constexpr size_t kMaxHeaderBytes = 16 * 1024;
  static constexpr size_t kMaxBodyBytes = 4 * 1024 * 1024;

  // Adds received bytes. Returns Complete once header and body are in (bytes beyond the body are
  // ignored), NeedMore while they are not, Bad for a malformed request and TooLarge when a limit
  // is passed. After Complete, Bad or TooLarge further calls return the same status.
  Status Feed(const char* data, size_t count);

  // True once the header is in and asks for "Expect: 100-continue" (libcurl does so for larger
  // posts): the server must answer "100 Continue" before the client sends the body.
  bool ExpectsContinue() const { return headerDone_ && expectContinue_; }
  bool HeaderDone() const { return headerDone_; }

  const HttpRequest& Request() const { return request_; }
  // Why the request was refused (for the 400 answer); empty otherwise.
  const std::string& Error() const { return error_; }

 private:
  Status ParseHeader(size_t headerEnd);
  Status Fail(Status s, const std::string& why);

  std::string buffer_;
  HttpRequest request_;
  Status status_ = NeedMore;
  bool headerDone_ = false;
  bool expectContinue_ = false;
  size_t bodyLength_ = 0;
  std::string error_;
};

}  // namespace boxtool::updateserver
