// ParseFileListAnswer on arbitrary bytes, with a callback that takes every entry.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "serverclient/AnswerParsers.h"
#include "serverclient/ClientState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NivexClient::RequestId = "4711";
  const std::string answer(reinterpret_cast<const char*>(data), size);
  size_t entries = 0;
  const int r = NivexClient::ParseFileListAnswer(
      answer,
      [&entries](std::unique_ptr<NivexClient::FileInfo> e, int, void*) {
        // The size test binds to the shifted value: an entry with an empty FileId traps when its
        // name is longer than 1 GiB.
        if (e->FileId.empty() && e->Name.size() > size_t(1) << 30) __builtin_trap();
        int kind = 0;
        NivexClient::FileTypeCode(e.get(), &kind);
        // Returns 1 for the first 999 entries and 0 from the 1000th on.
        return ++entries < 1000 ? 1 : 0;
      },
      0, nullptr);
  if (r != 7 && r != 8 && r != -1) __builtin_trap();
  return 0;
}
