#pragma once

#include <string>

namespace boxtool::updateserver {

// One part of a multipart/form-data body.
struct FormPart {
  std::string Name;      // the form field's name
  std::string FileName;  // the part's file name; empty when it has none
  std::string Data;      // the part's bytes, unchanged
};

// Reads multipart/form-data bodies (RFC 7578) well enough for the client's two roads.
class MultipartFormParser {
 public:
  enum Result { Ok = 0, NotMultipart = 1, Malformed = 2, NoSuchPart = 3 };

  // Takes the boundary from a Content-Type value; Ok, or NotMultipart when the type is not
  // multipart/form-data or names no boundary.
  static Result BoundaryOf(const std::string& contentType, std::string& boundary);

  // Finds the part whose field name is fieldName in body. Ok and out filled, or the failure.
  static Result FindPart(const std::string& contentType, const std::string& body,
                         const std::string& fieldName, FormPart& out);
};

}  // namespace boxtool::updateserver
