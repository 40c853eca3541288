#include "platform/signature/SignatureVerifier.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform::signature {
namespace {

constexpr int kMinimumKeyBits = 2048;
constexpr size_t kBlockSize = 64 * 1024;
// An RSA signature is as long as the key's modulus; nothing longer than a 16384-bit key's is one.
constexpr size_t kMaxSignatureBytes = 2048;

class FileDescriptor {
 public:
  explicit FileDescriptor(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

  // Reads up to size bytes; the count, 0 at the end, -1 on failure.
  ssize_t Read(void* data, size_t size) const {
    while (true) {
      const ssize_t n = ::read(fd_, data, size);
      if (n >= 0 || errno != EINTR) return n;
    }
  }

 private:
  int fd_;
};

// Reads a whole signature file; false when it cannot be read. A file longer than any signature is
// returned cut at one byte beyond the longest, which no key then accepts.
bool ReadSignature(const std::string& path, std::vector<unsigned char>& signature) {
  FileDescriptor file(path);
  if (file.Get() < 0) return false;
  signature.assign(kMaxSignatureBytes + 1, 0);
  size_t used = 0;
  while (used < signature.size()) {
    const ssize_t n = file.Read(signature.data() + used, signature.size() - used);
    if (n < 0) return false;
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  signature.resize(used);
  return true;
}

struct DigestContext {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~DigestContext() { EVP_MD_CTX_free(ctx); }
};

}  // namespace

struct SignatureVerifier::Impl {
  EVP_PKEY* key = nullptr;
  ~Impl() { EVP_PKEY_free(key); }
};

std::string SignatureFileFor(const std::string& programPath) {
  return programPath + ".sig";
}

SignatureVerifier::SignatureVerifier(const std::string& publicKeyPem) : impl_(std::make_unique<Impl>()) {
  if (publicKeyPem.empty()) return;
  BIO* bio = BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size()));
  if (!bio) return;
  EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (key && EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA && EVP_PKEY_get_bits(key) >= kMinimumKeyBits) {
    impl_->key = key;
  } else {
    EVP_PKEY_free(key);
  }
  // A key that did not parse leaves its reasons queued; they belong to no later OpenSSL call.
  ERR_clear_error();
}

SignatureVerifier::~SignatureVerifier() = default;

bool SignatureVerifier::HasKey() const {
  return impl_->key != nullptr;
}

int SignatureVerifier::Verify(const std::string& filePath, const std::string& signaturePath) const {
  if (!impl_->key) return SignatureNoKey;
  std::vector<unsigned char> signature;
  if (!ReadSignature(signaturePath, signature)) return SignatureFileMissing;
  FileDescriptor file(filePath);
  if (file.Get() < 0) return SignatureFileUnreadable;

  DigestContext digest;
  EVP_PKEY_CTX* keyContext = nullptr;  // owned by the digest context
  if (!digest.ctx || EVP_DigestVerifyInit(digest.ctx, &keyContext, EVP_sha256(), nullptr, impl_->key) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1) {
    ERR_clear_error();
    return SignatureLibraryFailed;
  }
  std::vector<unsigned char> block(kBlockSize);
  while (true) {
    const ssize_t n = file.Read(block.data(), block.size());
    if (n < 0) return SignatureFileUnreadable;
    if (n == 0) break;
    if (EVP_DigestVerifyUpdate(digest.ctx, block.data(), static_cast<size_t>(n)) != 1) {
      ERR_clear_error();
      return SignatureLibraryFailed;
    }
  }
  const int verified = EVP_DigestVerifyFinal(digest.ctx, signature.data(), signature.size());
  ERR_clear_error();
  return verified == 1 ? SignatureOk : SignatureMismatch;
}

int SignatureVerifier::VerifyProgram(const std::string& programPath) const {
  return Verify(programPath, SignatureFileFor(programPath));
}

int VerifyProgramSignature(const std::string& programPath, const boxtool::InstallationSettings& settings) {
  return SignatureVerifier(settings.PublisherPublicKeyPem).VerifyProgram(programPath);
}

}  // namespace platform::signature
