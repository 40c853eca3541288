#include "devtools/update-server/MultipartFormParser.h"

#include <cctype>

namespace boxtool::updateserver {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The value of parameter key (lower case) in a header value such as
// `form-data; name="data"; filename="file"`; false when absent.
bool ParamOf(const std::string& value, const std::string& key, std::string& out) {
  size_t pos = value.find(';');
  while (pos != std::string::npos) {
    ++pos;
    while (pos < value.size() && (value[pos] == ' ' || value[pos] == '\t')) ++pos;
    const size_t eq = value.find('=', pos);
    if (eq == std::string::npos) return false;
    const std::string name = Lower(value.substr(pos, eq - pos));
    size_t v = eq + 1;
    std::string text;
    size_t next;
    if (v < value.size() && value[v] == '"') {
      const size_t close = value.find('"', v + 1);
      if (close == std::string::npos) return false;
      text = value.substr(v + 1, close - v - 1);
      next = value.find(';', close);
    } else {
      next = value.find(';', v);
      text = value.substr(v, next == std::string::npos ? std::string::npos : next - v);
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    }
    if (name == key) {
      out = text;
      return true;
    }
    pos = next;
  }
  return false;
}

}  // namespace

MultipartFormParser::Result MultipartFormParser::BoundaryOf(const std::string& contentType,
                                                            std::string& boundary) {
  const std::string type = Lower(contentType.substr(0, contentType.find(';')));
  if (type.find("multipart/form-data") == std::string::npos) return NotMultipart;
  std::string b;
  if (!ParamOf(contentType, "boundary", b) || b.empty() || b.size() > 200) return NotMultipart;
  boundary = b;
  return Ok;
}

MultipartFormParser::Result MultipartFormParser::FindPart(const std::string& contentType,
                                                          const std::string& body,
                                                          const std::string& fieldName, FormPart& out) {
  std::string boundary;
  if (const Result r = BoundaryOf(contentType, boundary); r != Ok) return r;
  const std::string delimiter = "--" + boundary;
  // The first delimiter may stand at the very start (no CRLF before it) or after a preamble.
  size_t pos;
  if (body.compare(0, delimiter.size(), delimiter) == 0) {
    pos = 0;
  } else {
    pos = body.find("\r\n" + delimiter);
    if (pos == std::string::npos) return Malformed;
    pos += 2;
  }
  const std::string next = "\r\n" + delimiter;
  while (true) {
    pos += delimiter.size();
    if (body.compare(pos, 2, "--") == 0) return NoSuchPart;  // closing delimiter
    if (body.compare(pos, 2, "\r\n") != 0) return Malformed;
    pos += 2;
    const size_t headEnd = body.find("\r\n\r\n", pos);
    const size_t dataEnd = body.find(next, pos);
    if (dataEnd == std::string::npos) return Malformed;
    FormPart part;
    size_t dataStart;
    if (body.compare(pos, 2, "\r\n") == 0) {
      dataStart = pos + 2;  // a part without header lines
    } else {
      if (headEnd == std::string::npos || headEnd > dataEnd) return Malformed;
      dataStart = headEnd + 4;
      size_t line = pos;
      while (line < headEnd + 2) {
        const size_t e = body.find("\r\n", line);
        const std::string text = body.substr(line, e - line);
        line = e + 2;
        const size_t colon = text.find(':');
        if (colon == std::string::npos) return Malformed;
        if (Lower(text.substr(0, colon)) == "content-disposition") {
          const std::string value = text.substr(colon + 1);
          ParamOf(value, "name", part.Name);
          ParamOf(value, "filename", part.FileName);
        }
      }
    }
    if (part.Name == fieldName) {
      part.Data = body.substr(dataStart, dataEnd - dataStart);
      out = std::move(part);
      return Ok;
    }
    pos = dataEnd + 2;
  }
}

}  // namespace boxtool::updateserver
