/*
 * Collects the parts of a form in one byte buffer: AddStreamPart appends delimiter, headers and
 * data in wire order, and Body closes a copy of that buffer.
 */
#include "platform/http/MultipartForm.h"

#include <random>

namespace platform::http {
namespace {

void Append(std::vector<uint8_t>& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
}

std::string RandomBoundary() {
  std::random_device rd;
  std::string b = "--------";
  static const char digits[] = "0123456789";
  // Eight dashes and 24 digits make a 32-character boundary, within the 70 characters that MIME
  // allows.
  for (int i = 0; i < 24; ++i) b += digits[rd() % 10];
  return b;
}

}  // namespace

MultipartForm::MultipartForm() : boundary_(RandomBoundary()) {}

MultipartForm::MultipartForm(std::string boundary) : boundary_(std::move(boundary)) {}

std::string MultipartForm::ContentType() const {
  return "multipart/form-data; boundary=" + boundary_;
}

void MultipartForm::AddStreamPart(const std::string& fieldName, const std::string& contentType,
                                  const std::string& charset, const uint8_t* data, size_t size,
                                  const std::string& fileName) {
  Append(parts_, "--" + boundary_ + "\r\n");
  Append(parts_,
         "Content-Disposition: form-data; name=\"" + fieldName + "\"; filename=\"" + fileName + "\"\r\n");
  std::string type = "Content-Type: " + contentType;
  if (!charset.empty()) type += "; charset=" + charset;
  Append(parts_, type + "\r\n");
  Append(parts_, "Content-Transfer-Encoding: binary\r\n\r\n");
  if (size > 0) parts_.insert(parts_.end(), data, data + size);
  // This CRLF belongs to the delimiter that follows, so a receiver gets exactly size bytes of
  // data.
  Append(parts_, "\r\n");
}

std::vector<uint8_t> MultipartForm::Body() const {
  std::vector<uint8_t> body = parts_;
  // Only the copy is closed, so more parts can be added after a call.
  Append(body, "--" + boundary_ + "--\r\n");
  return body;
}

}  // namespace platform::http
