#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::http {

// A multipart/form-data body built in memory. The boundary is chosen when the form is made (or
// given, for a fixed wire form). Parts are written as
//   --boundary CRLF
//   Content-Disposition: form-data; name="field"; filename="file" CRLF
//   Content-Type: type[; charset=...] CRLF
//   Content-Transfer-Encoding: binary CRLF CRLF data CRLF
// and the body ends with --boundary-- CRLF.
class MultipartForm {
 public:
  MultipartForm();  // a random boundary
  explicit MultipartForm(std::string boundary);

  const std::string& Boundary() const { return boundary_; }
  // "multipart/form-data; boundary=" + Boundary().
  std::string ContentType() const;

  // Adds one part; an empty charset writes none.
  void AddStreamPart(const std::string& fieldName, const std::string& contentType, const std::string& charset,
                     const uint8_t* data, size_t size, const std::string& fileName);

  // The whole body, closing delimiter included.
  std::vector<uint8_t> Body() const;

 private:
  std::string boundary_;
  std::vector<uint8_t> parts_;
};

}  // namespace platform::http
