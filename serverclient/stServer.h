#pragma once

#include <cstdint>
#include <string>

namespace NivexClient {

// The update server's endpoint. Texts are 8-bit (one byte a character).
struct stServer {
  std::string Host;        // host name or address
  int32_t Port = 80;       // TCP port
  std::string Path;        // script path on the server, with its query string when one is used
  std::string HostHeader;  // value of the Host line of the hand-written download request
};

}  // namespace NivexClient
