// DecryptEnvelope on arbitrary bytes: any result, but a success holds exactly the announced bytes
// and a failure after the header leaves the output empty.
#include <cstddef>
#include <cstdint>

#include "serverclient/Envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const NivexClient::MemoryStream in(data, data + size);
  NivexClient::MemoryStream out{1, 2, 3};
  const int r = NivexClient::DecryptEnvelope(&out, &in);
  if (r == 0 && out.size() > (size >= 54 ? size - 54 : 0)) __builtin_trap();
  if ((r == 16 || r == 1 || r == 18) && !out.empty()) __builtin_trap();
  return 0;
}
