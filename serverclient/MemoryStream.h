#pragma once

#include <cstdint>
#include <vector>

namespace NivexClient {

// The in-memory byte stream of the server client: requests, envelopes and answers. A missing
// stream is a null pointer.
using MemoryStream = std::vector<uint8_t>;

}  // namespace NivexClient
