#pragma once

#include <memory>
#include <string>

#include "platform/install/InstallationSettings.h"

namespace platform::signature {

// Results of SignatureVerifier.
enum SignatureResult : int {
  SignatureOk = 0,
  SignatureNoKey = 1,           // the key is empty, does not parse, or is no RSA key of 2048 bits or more
  SignatureFileMissing = 2,     // the signature file cannot be opened or read
  SignatureFileUnreadable = 3,  // the signed file cannot be opened or read
  SignatureMismatch = 4,        // the signature is not this file's under this key (also a damaged signature)
  SignatureLibraryFailed = 5,   // the crypto library could not set up the check
};

// The detached signature of a program lies beside it: the program's path followed by ".sig".
std::string SignatureFileFor(const std::string& programPath);

// Checks detached signatures against one publisher's public key. The scheme is RSA with PKCS #1 v1.5
// padding over SHA-256, as `openssl dgst -sha256 -sign private.pem -out program.sig program` makes it
// (devtools/keys signs this way). The key is a PEM "PUBLIC KEY" block (SubjectPublicKeyInfo) of an
// RSA key of at least 2048 bits; any other key, and an empty one, fails every check with
// SignatureNoKey. The signed file is read in blocks, so its size does not matter.
class SignatureVerifier {
 public:
  explicit SignatureVerifier(const std::string& publicKeyPem);
  ~SignatureVerifier();
  SignatureVerifier(const SignatureVerifier&) = delete;
  SignatureVerifier& operator=(const SignatureVerifier&) = delete;

  // Whether the key was usable.
  bool HasKey() const;

  // Checks the signature in signaturePath over the bytes of filePath.
  int Verify(const std::string& filePath, const std::string& signaturePath) const;

  // Checks programPath against SignatureFileFor(programPath).
  int VerifyProgram(const std::string& programPath) const;

 private:
  struct Impl;  // keeps OpenSSL's headers out of this one
  std::unique_ptr<Impl> impl_;
};

// Checks a program against the publisher key of the installation (PublisherPublicKeyPem).
int VerifyProgramSignature(const std::string& programPath, const boxtool::InstallationSettings& settings);

}  // namespace platform::signature
