// The server's request reading on arbitrary bytes: the HTTP parser fed in pieces whose sizes the input
// chooses, then the multipart form, the envelope and the request document of what it accepted (the
// command processor over an empty data folder). Every status must be one of the parser's, and a
// complete request's body must be no longer than the bytes that came in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devtools/update-server/CommandProcessor.h"
#include "devtools/update-server/HttpRequest.h"
#include "devtools/update-server/MultipartFormParser.h"
#include "devtools/update-server/ServerEnvelope.h"

using boxtool::updateserver::CommandProcessor;
using boxtool::updateserver::FormPart;
using boxtool::updateserver::HttpRequestParser;
using boxtool::updateserver::MultipartFormParser;
using boxtool::updateserver::ServerData;
using boxtool::updateserver::ServerEnvelope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // A processor per input: the sessions it hands out end with it.
  CommandProcessor processor{ServerData()};
  // The first byte sets the piece size, as a socket would split the request.
  const size_t piece = 1 + data[0] % 64;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t count = size - 1;
  HttpRequestParser parser;
  HttpRequestParser::Status status = HttpRequestParser::NeedMore;
  for (size_t at = 0; at < count && status == HttpRequestParser::NeedMore; at += piece) {
    status = parser.Feed(bytes + at, count - at < piece ? count - at : piece);
  }
  if (status != HttpRequestParser::NeedMore && status != HttpRequestParser::Complete &&
      status != HttpRequestParser::Bad && status != HttpRequestParser::TooLarge)
    std::abort();
  if (status == HttpRequestParser::Complete) {
    const auto& request = parser.Request();
    if (request.Body.size() > count) std::abort();
    const std::string* type = request.Header("content-type");
    FormPart part;
    if (MultipartFormParser::FindPart(type ? *type : "", request.Body, "data", part) ==
        MultipartFormParser::Ok) {
      if (part.Data.size() > request.Body.size()) std::abort();
      std::string plain;
      if (ServerEnvelope::LooksEnveloped(part.Data)) ServerEnvelope::Open(part.Data, plain);
      processor.Handle(part.Data, false);
    }
  }
  // The form parser and the envelope on the raw bytes too, without an HTTP head in front.
  const std::string raw(bytes, count);
  FormPart part;
  MultipartFormParser::FindPart("multipart/form-data; boundary=xyz", raw, "data", part);
  std::string plain;
  ServerEnvelope::Open(raw, plain);
  processor.Handle(raw, true);
  return 0;
}
