// ParseAuthAnswer on arbitrary bytes. The request id is fixed so that well-formed answers reach the
// code comparison.
#include <cstddef>
#include <cstdint>
#include <string>

#include "serverclient/AnswerParsers.h"
#include "serverclient/ClientState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NivexClient::RequestId = "4711";
  const std::string answer(reinterpret_cast<const char*>(data), size);
  const int r = NivexClient::ParseAuthAnswer(answer);
  if (r < -1 || r > 6) __builtin_trap();
  return 0;
}
