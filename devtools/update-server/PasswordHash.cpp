/*
 * Turns passwords into salted PBKDF2 hash texts, checks passwords against such texts, and draws
 * random hex tokens. A new hash gets its salt from the token code, and that salt is decoded to
 * bytes before the derivation, so making and checking feed the same salt bytes to the same
 * derivation. The iteration count travels inside the text, so hashes made with different counts
 * stay checkable. Failures show as an empty string or false.
 */
#include "devtools/update-server/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace boxtool::updateserver {

namespace {

// The SHA-256 digest length, so the derivation needs exactly one PBKDF2 block.
constexpr int kHashBytes = 32;

std::string ToHex(const unsigned char* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[bytes[i] >> 4];
    s += kDigits[bytes[i] & 15];
  }
  return s;
}

// Accepts only lower-case digits, the form ToHex writes; "a7" gives 10 * 16 + 7 = 167. On a bad
// digit, out may already hold the bytes before it.
bool FromHex(const std::string& hex, std::vector<unsigned char>& out) {
  if (hex.empty() || hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int v = 0;
    for (size_t k = i; k < i + 2; ++k) {
      const char c = hex[k];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= c - '0';
      else if (c >= 'a' && c <= 'f')
        v |= c - 'a' + 10;
      else
        return false;
    }
    out.push_back(static_cast<unsigned char>(v));
  }
  return true;
}

bool Derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations,
            unsigned char* out) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                           static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes, out) == 1;
}

}  // namespace

std::string PasswordHash::RandomHex(int bytes) {
  std::vector<unsigned char> b(static_cast<size_t>(bytes));
  if (bytes <= 0 || RAND_bytes(b.data(), bytes) != 1) return {};
  return ToHex(b.data(), b.size());
}

std::string PasswordHash::Make(const std::string& password, int iterations) {
  const std::string saltHex = RandomHex(16);
  std::vector<unsigned char> salt;
  unsigned char hash[kHashBytes];
  if (saltHex.empty() || !FromHex(saltHex, salt) || !Derive(password, salt, iterations, hash)) return {};
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + saltHex + "$" + ToHex(hash, kHashBytes);
}

bool PasswordHash::Check(const std::string& password, const std::string& stored) {
  const std::string prefix = "pbkdf2-sha256$";
  if (stored.rfind(prefix, 0) != 0) return false;
  const size_t a = prefix.size();
  const size_t b = stored.find('$', a);
  if (b == std::string::npos) return false;
  const size_t c = stored.find('$', b + 1);
  if (c == std::string::npos) return false;
  const std::string iterText = stored.substr(a, b - a);
  // At most seven digits, so the value stays within 9999999 and std::stoi cannot overflow or
  // throw.
  if (iterText.empty() || iterText.size() > 7 ||
      iterText.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int iterations = std::stoi(iterText);
  std::vector<unsigned char> salt, expected;
  if (iterations < 1 || !FromHex(stored.substr(b + 1, c - b - 1), salt) ||
      !FromHex(stored.substr(c + 1), expected) || expected.size() != kHashBytes)
    return false;
  unsigned char hash[kHashBytes];
  if (!Derive(password, salt, iterations, hash)) return false;
  // Compares in a time that does not depend on where the first difference lies.
  return CRYPTO_memcmp(hash, expected.data(), kHashBytes) == 0;
}

}  // namespace boxtool::updateserver
