#pragma once

#include <string>

namespace boxtool::updateserver {

// Owners' passwords are kept only as salted PBKDF2-HMAC-SHA256 hashes, written as
// "pbkdf2-sha256$iterations$salt-hex$hash-hex".
class PasswordHash {
 public:
  // A new hash of password with a fresh random salt; empty when the random source fails.
  static std::string Make(const std::string& password, int iterations = 10000);
  // True when password matches the stored hash text; false for a malformed hash.
  static bool Check(const std::string& password, const std::string& stored);
  // A fresh random token of 2 * bytes lower-case hex digits; empty when the random source fails.
  static std::string RandomHex(int bytes);
};

}  // namespace boxtool::updateserver
