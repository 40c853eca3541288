#include "devtools/update-server/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace boxtool::updateserver {

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

const std::string* HttpRequest::Header(const std::string& lowerName) const {
  for (const auto& h : Headers) {
    if (h.first == lowerName) return &h.second;
  }
  return nullptr;
}

HttpRequestParser::Status HttpRequestParser::Fail(Status s, const std::string& why) {
  status_ = s;
  error_ = why;
  return s;
}

HttpRequestParser::Status HttpRequestParser::Feed(const char* data, size_t count) {
  if (status_ != NeedMore) return status_;
  if (!headerDone_) {
    // Look for the blank line only in the new bytes plus the three before them.
    const size_t from = buffer_.size() >= 3 ? buffer_.size() - 3 : 0;
    buffer_.append(data, count);
    const size_t end = buffer_.find("\r\n\r\n", from);
    if (end == std::string::npos) {
      if (buffer_.size() > kMaxHeaderBytes) return Fail(TooLarge, "request header too large");
      return NeedMore;
    }
    if (end + 4 > kMaxHeaderBytes) return Fail(TooLarge, "request header too large");
    const Status s = ParseHeader(end);
    if (s != NeedMore) return s;
    request_.Body = buffer_.substr(end + 4);
    buffer_.clear();
  } else {
    request_.Body.append(data, count);
  }
  if (request_.Body.size() >= bodyLength_) {
    request_.Body.resize(bodyLength_);
    status_ = Complete;
  }
  return status_;
}

HttpRequestParser::Status HttpRequestParser::ParseHeader(size_t headerEnd) {
  const std::string head = buffer_.substr(0, headerEnd);
  size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const size_t sp1 = requestLine.find(' ');
  const size_t sp2 = sp1 == std::string::npos ? std::string::npos : requestLine.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos || sp1 == 0 || sp2 == sp1 + 1)
    return Fail(Bad, "malformed request line");
  request_.Method = requestLine.substr(0, sp1);
  request_.Target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  request_.Version = requestLine.substr(sp2 + 1);
  if (request_.Version != "HTTP/1.0" && request_.Version != "HTTP/1.1")
    return Fail(Bad, "unsupported protocol version");
  if (request_.Target.empty() || request_.Target[0] != '/') return Fail(Bad, "malformed request target");

  size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t e = head.find("\r\n", pos);
    if (e == std::string::npos) e = head.size();
    const std::string line = head.substr(pos, e - pos);
    pos = e + 2;
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return Fail(Bad, "malformed header line");
    request_.Headers.emplace_back(Lower(Trim(line.substr(0, colon))), Trim(line.substr(colon + 1)));
  }
  headerDone_ = true;

  if (request_.Header("transfer-encoding")) return Fail(Bad, "chunked bodies are not accepted");
  if (const std::string* len = request_.Header("content-length")) {
    if (len->empty() || len->size() > 12 ||
        !std::all_of(len->begin(), len->end(), [](char c) { return c >= '0' && c <= '9'; }))
      return Fail(Bad, "malformed Content-Length");
    const unsigned long long n = std::stoull(*len);
    if (n > kMaxBodyBytes) return Fail(TooLarge, "request body too large");
    bodyLength_ = static_cast<size_t>(n);
  } else if (request_.Method == "POST") {
    return Fail(Bad, "POST without Content-Length");
  }
  if (const std::string* expect = request_.Header("expect")) {
    expectContinue_ = Lower(*expect) == "100-continue";
  }
  return NeedMore;
}

}  // namespace boxtool::updateserver
