// The nesting scan against TinyXML on arbitrary bytes (the first byte picks the encoding): the scan
// never counts fewer levels than the tree the parser builds, as many when the parser reports no fault,
// and a limit cuts its count off at limit + 1.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ParsedXmlDepth.h"
#include "serverclient/XmlNestingDepth.h"

using NivexClient::XmlNestingDepth;
using NivexClient::XmlTextEncoding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const XmlTextEncoding encoding = (data[0] & 1) != 0 ? XmlTextEncoding::Legacy : XmlTextEncoding::Utf8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const int scanned = XmlNestingDepth(text, encoding, 1 << 30);
  if (scanned > 0) {
    if (XmlNestingDepth(text, encoding, scanned - 1) != scanned) __builtin_trap();
    if (XmlNestingDepth(text, encoding, scanned) != scanned) __builtin_trap();
  }
  // The parser recurses once per level: deep texts are the scan's alone.
  if (scanned > 256) return 0;
  const testing_support::ParsedXml parsed = testing_support::ParseWithTinyXml(text, encoding);
  if (parsed.Depth > scanned) __builtin_trap();
  if (!parsed.Error && parsed.Depth != scanned) __builtin_trap();
  return 0;
}
