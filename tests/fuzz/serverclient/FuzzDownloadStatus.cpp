// The response header and status-block reading of the hand-written download on arbitrary bytes:
// the input is split at its first CRLF CRLF into header and the status block before "||" CRLF, as
// the download reads them from the connection.
#include <cstddef>
#include <cstdint>
#include <string>

#include "serverclient/RawPostDownload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t headerEnd = input.find("\r\n\r\n");
  const std::string header = input.substr(0, headerEnd);
  std::string status;
  if (headerEnd != std::string::npos) {
    status = input.substr(headerEnd + 4);
    status = status.substr(0, status.find("||\r\n"));
  }
  int32_t announced = -1;
  const int r = NivexClient::ParseDownloadAnswerHead(header, status, announced);
  if (r != 0 && r != 4 && r != 7) __builtin_trap();
  if (r != 0 && announced != 0) __builtin_trap();
  return 0;
}
