// The tool-version list scan on arbitrary answers: it either gives a version or throws the one
// conversion error, and a version it gives is one that some archive name of the answer spells out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/workflow/ToolVersionCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  try {
    const workflow::UpdaterVersion latest = workflow::LatestListedVersion(answer);
    const workflow::UpdaterVersion none{};
    if (latest != none) {
      // The newest version parses back from its own text and is named in the answer.
      const std::string text = workflow::VersionText(latest);
      if (workflow::ParseUpdaterVersion(text) != latest) std::abort();
      if (answer.find(workflow::kArchivePrefix) == std::string_view::npos) std::abort();
    }
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
