/*
 * Makes RSA keys and signatures with OpenSSL at run time and checks what SignatureVerifier answers
 * for a program file and the signature file beside it. The fixture writes a program and a valid
 * signature by the publisher's key; a test then changes one thing, such as the file, the
 * signature, the scheme or the key, and expects the matching result code. Keys reach the verifier
 * as PEM text, either directly or through the installation settings. The signing helper stands
 * apart from the verifier, so the two check each other.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "platform/signature/SignatureVerifier.h"

namespace platform::signature {
namespace {

using platform::test::ReadFileBytes;
using platform::test::ScratchDir;
using platform::test::WriteFileBytes;

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// BIO_get_mem_data hands out a pointer into the BIO's own buffer, so the text is copied into the
// string before the BIO is freed.
std::string PublicPem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PUBKEY(bio, key);
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(n));
  BIO_free(bio);
  return pem;
}

// Null cipher and passphrase give an unencrypted key. It serves only as a wrong kind of input: a
// verifier must not take a private key in place of a public one.
std::string PrivatePem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(n));
  BIO_free(bio);
  return pem;
}

// Signs data with key; pss picks RSA-PSS padding instead of PKCS #1 v1.5.
std::string Sign(EVP_PKEY* key, const std::string& data, const EVP_MD* md = EVP_sha256(), bool pss = false) {
  // The result stays empty if a step of the condition below fails. The padding has to be set after
  // the init call, which creates keyContext, and before signing; keyContext belongs to ctx and is
  // not freed on its own.
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_PKEY_CTX* keyContext = nullptr;
  std::string signature;
  size_t size = 0;
  if (EVP_DigestSignInit(ctx, &keyContext, md, nullptr, key) == 1 &&
      (!pss || EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING) == 1) &&
      EVP_DigestSign(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()), data.size()) ==
          1) {
    // The first EVP_DigestSign call, with a null buffer, only asked for the largest possible size.
    // The second fills the buffer and sets size to the length really used, hence the second
    // resize. With a 2048-bit RSA key that is 256 bytes.
    signature.resize(size);
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(data.data()), data.size());
    signature.resize(size);
  }
  EVP_MD_CTX_free(ctx);
  return signature;
}

// The byte at i is (i * 31 + 7) mod 256: 7, 38, 69 and so on. The content is the same on every
// run, and all byte values occur in any 256 in a row.
std::string Program(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + 7) & 0xFF);
  return s;
}

// The publisher's key and another one, each made once per test process when first needed.
EVP_PKEY* PublisherKey() {
  // Generating an RSA key is slow, so the tests share this one. It is kept until the process ends;
  // callers must not free it.
  static EVP_PKEY* key = EVP_RSA_gen(2048);
  return key;
}

// Same size and type as the publisher's key, so that a mismatch can come only from the key being
// another one.
EVP_PKEY* StrangerKey() {
  static EVP_PKEY* key = EVP_RSA_gen(2048);
  return key;
}

class SignatureVerifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Key generation gives null on failure; stopping here keeps the signing below from running
    // without a key.
    ASSERT_NE(nullptr, publisher_);
    // Several blocks of the reader, and a part block at the end.
    WriteFileBytes(program_, program_bytes_);
    WriteFileBytes(SignatureFileFor(program_), Sign(publisher_, program_bytes_));
  }

  EVP_PKEY* publisher_ = PublisherKey();
  // Has to stay above program_, whose initializer asks it for a path.
  ScratchDir dir_;
  std::string program_ = dir_.File("Corvane_Updater_Online_v2.3.0.exe");
  // 204800 + 123 = 204923 bytes; the odd remainder makes the last read a short one.
  std::string program_bytes_ = Program(200 * 1024 + 123);
};

TEST_F(SignatureVerifierTest, AcceptsTheProgramAsSigned) {
  EXPECT_EQ(program_ + ".sig", SignatureFileFor(program_));
  const SignatureVerifier verifier(PublicPem(publisher_));
  ASSERT_TRUE(verifier.HasKey());
  EXPECT_EQ(SignatureOk, verifier.VerifyProgram(program_));
  EXPECT_EQ(SignatureOk, verifier.Verify(program_, program_ + ".sig"));
  // The same through the installation's key.
  boxtool::InstallationSettings settings;
  // VerifyProgramSignature takes the key from the settings, so no verifier is built by hand on
  // this path.
  settings.PublisherPublicKeyPem = PublicPem(publisher_);
  EXPECT_EQ(SignatureOk, VerifyProgramSignature(program_, settings));
  // An empty program has a signature too.
  const std::string empty = dir_.File("empty");
  // The signature covers a digest of zero bytes, so an empty file must verify like any other and
  // not pass for a missing one.
  WriteFileBytes(empty, "");
  WriteFileBytes(SignatureFileFor(empty), Sign(publisher_, ""));
  EXPECT_EQ(SignatureOk, verifier.VerifyProgram(empty));
}

struct ChangeCase {
  const char* label;
  // A plain function pointer, so the lambdas in the table cannot capture anything. It gets both
  // paths and edits the files on disk.
  void (*change)(const std::string& program, const std::string& signature);
};

// Keeps the first from bytes and drops the rest: 255 of a 256-byte signature leaves it one byte
// short.
std::string Without(std::string s, size_t from) {
  return s.substr(0, from);
}

const ChangeCase changeCases[] = {
    {"OneByteOfTheProgram",
     [](const std::string& p, const std::string&) {
       std::string bytes = ReadFileBytes(p);
       // An offset far into the 204923 bytes, so a verifier that hashed only the beginning of the
       // file would miss the change.
       bytes[150000] ^= 0x01;
       WriteFileBytes(p, bytes);
     }},
    {"ABytePutBehindTheProgram",
     [](const std::string& p, const std::string&) { WriteFileBytes(p, ReadFileBytes(p) + "!"); }},
    {"TheProgramCutShort",
     [](const std::string& p, const std::string&) { WriteFileBytes(p, Without(ReadFileBytes(p), 65536)); }},
    {"TruncatedSignature",
     [](const std::string&, const std::string& s) { WriteFileBytes(s, Without(ReadFileBytes(s), 255)); }},
    {"EmptySignature", [](const std::string&, const std::string& s) { WriteFileBytes(s, ""); }},
    {"SignatureWithAByteMore",
     [](const std::string&, const std::string& s) { WriteFileBytes(s, ReadFileBytes(s) + "x"); }},
    {"OneBitOfTheSignature",
     [](const std::string&, const std::string& s) {
       std::string bytes = ReadFileBytes(s);
       // XOR with a single bit is sure to change the byte, whatever value the signature has there;
       // the length stays the same.
       bytes[17] ^= 0x40;
       WriteFileBytes(s, bytes);
     }},
    {"HugeSignatureFile",
     [](const std::string&, const std::string& s) { WriteFileBytes(s, std::string(1 << 20, 'A')); }},
};

class SignatureChangeTest : public SignatureVerifierTest, public ::testing::WithParamInterface<ChangeCase> {};

// Signatures of a wrong length, even an empty file or one of 1048576 bytes, count as a mismatch
// and not as missing or unreadable.
TEST_P(SignatureChangeTest, AnyChangeAfterSigningIsAMismatch) {
  GetParam().change(program_, SignatureFileFor(program_));
  EXPECT_EQ(SignatureMismatch, SignatureVerifier(PublicPem(publisher_)).VerifyProgram(program_));
}

INSTANTIATE_TEST_SUITE_P(Changes, SignatureChangeTest, ::testing::ValuesIn(changeCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SignatureVerifierTest, AnotherKeyOrAnotherSchemeDoesNotVerify) {
  EXPECT_EQ(SignatureMismatch, SignatureVerifier(PublicPem(StrangerKey())).VerifyProgram(program_));
  // The publisher's key, but signatures made another way than the one scheme this check accepts.
  const SignatureVerifier verifier(PublicPem(publisher_));
  // Only the digest differs from the accepted scheme; key and padding are the same.
  WriteFileBytes(SignatureFileFor(program_), Sign(publisher_, program_bytes_, EVP_sha1()));
  EXPECT_EQ(SignatureMismatch, verifier.VerifyProgram(program_));
  // Now the digest is SHA-256 again and only the padding differs.
  WriteFileBytes(SignatureFileFor(program_), Sign(publisher_, program_bytes_, EVP_sha256(), true));
  EXPECT_EQ(SignatureMismatch, verifier.VerifyProgram(program_));
  // A signature by the other key, checked with the other key, is fine: the test's signer works.
  WriteFileBytes(SignatureFileFor(program_), Sign(StrangerKey(), program_bytes_));
  EXPECT_EQ(SignatureOk, SignatureVerifier(PublicPem(StrangerKey())).VerifyProgram(program_));
}

TEST_F(SignatureVerifierTest, KeysThatFailEveryCheck) {
  // These two keys belong to this test alone and are freed at its end, unlike the shared ones.
  KeyPtr small(EVP_RSA_gen(1024), EVP_PKEY_free);
  KeyPtr curve(EVP_EC_gen("P-256"), EVP_PKEY_free);
  ASSERT_TRUE(small && curve);
  const std::string good = PublicPem(publisher_);
  std::string damaged = good;
  damaged[damaged.size() / 2] = '*';  // no base64 character
  const std::vector<std::pair<const char*, std::string>> keys = {
      {"empty", ""},
      {"not a key", "hello"},
      {"armour only", "-----BEGIN PUBLIC KEY-----\n-----END PUBLIC KEY-----\n"},
      {"damaged body", damaged},
      {"cut short", good.substr(0, good.size() / 2)},
      {"private key", PrivatePem(publisher_)},
      {"RSA key of 1024 bits", PublicPem(small.get())},
      {"elliptic-curve key", PublicPem(curve.get())},
  };
  // Program and signature stay valid throughout, so the refusal can come only from the key. The
  // private key even belongs to the signer, and the 1024-bit and elliptic-curve keys are well
  // formed; they still must give SignatureNoKey, not a mismatch.
  for (const auto& [label, pem] : keys) {
    const SignatureVerifier verifier(pem);
    EXPECT_FALSE(verifier.HasKey()) << label;
    EXPECT_EQ(SignatureNoKey, verifier.VerifyProgram(program_)) << label;
    boxtool::InstallationSettings settings;
    settings.PublisherPublicKeyPem = pem;
    EXPECT_EQ(SignatureNoKey, VerifyProgramSignature(program_, settings)) << label;
  }
}

TEST_F(SignatureVerifierTest, MissingFiles) {
  const SignatureVerifier verifier(PublicPem(publisher_));
  // The valid signature beside the program must not be used when another path is given.
  EXPECT_EQ(SignatureFileMissing, verifier.Verify(program_, dir_.File("elsewhere.sig")));
  ASSERT_EQ(0, std::remove(SignatureFileFor(program_).c_str()));
  EXPECT_EQ(SignatureFileMissing, verifier.VerifyProgram(program_));
  // The signature exists and only the program is absent, which gives a result code of its own.
  WriteFileBytes(dir_.File("orphan.sig"), Sign(publisher_, program_bytes_));
  EXPECT_EQ(SignatureFileUnreadable, verifier.Verify(dir_.File("orphan"), dir_.File("orphan.sig")));
  // A folder is no signature file.
  EXPECT_EQ(SignatureFileMissing, verifier.Verify(program_, dir_.Path()));
}

}  // namespace
}  // namespace platform::signature
