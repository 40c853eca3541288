#include "devtools/update-server/EnvelopeCodec.h"

#include <mutex>

#include "serverclient/Envelope.h"

namespace boxtool::updateserver {

namespace {
std::mutex& EnvelopeMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

int EnvelopeCodec::Open(const std::string& envelope, std::string& plain) {
  NivexClient::MemoryStream in(envelope.begin(), envelope.end()), out;
  int r;
  {
    std::lock_guard<std::mutex> lock(EnvelopeMutex());
    r = NivexClient::DecryptEnvelope(&out, &in);
  }
  if (r == 0) plain.assign(out.begin(), out.end());
  return r;
}

int EnvelopeCodec::Seal(const std::string& plain, std::string& envelope) {
  NivexClient::MemoryStream in(plain.begin(), plain.end()), out;
  int r;
  {
    std::lock_guard<std::mutex> lock(EnvelopeMutex());
    r = NivexClient::EncryptEnvelope(&out, &in);
  }
  if (r == 0) envelope.assign(out.begin(), out.end());
  return r;
}

}  // namespace boxtool::updateserver
