// The shape scan against TinyXML on arbitrary bytes (the first byte picks the encoding): the scan
// never counts fewer levels, fewer attributes on one element or fewer nodes than the tree the parser
// builds, as many levels and attributes when the parser reports no fault; each limit cuts its own
// count off at limit + 1; and the check in front of every parse agrees with the bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ParsedXmlShape.h"
#include "serverclient/XmlShape.h"

using NivexClient::MeasureXmlShape;
using NivexClient::XmlShape;
using NivexClient::XmlTextEncoding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const XmlTextEncoding encoding = (data[0] & 1) != 0 ? XmlTextEncoding::Legacy : XmlTextEncoding::Utf8;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  constexpr int kNoLimit = 1 << 30;
  const XmlShape scanned = MeasureXmlShape(text, encoding, {kNoLimit, kNoLimit, kNoLimit});
  if (scanned.Depth > 0) {
    if (MeasureXmlShape(text, encoding, {scanned.Depth - 1, kNoLimit, kNoLimit}).Depth != scanned.Depth)
      __builtin_trap();
    const XmlShape atLimit = MeasureXmlShape(text, encoding, {scanned.Depth, kNoLimit, kNoLimit});
    if (atLimit.Depth != scanned.Depth || atLimit.Attributes != scanned.Attributes ||
        atLimit.Nodes != scanned.Nodes)
      __builtin_trap();
  }
  if (scanned.Attributes > 0) {
    const XmlShape cut = MeasureXmlShape(text, encoding, {kNoLimit, scanned.Attributes - 1, kNoLimit});
    if (cut.Attributes != scanned.Attributes || cut.Depth > scanned.Depth || cut.Nodes > scanned.Nodes)
      __builtin_trap();
    const XmlShape atLimit = MeasureXmlShape(text, encoding, {kNoLimit, scanned.Attributes, kNoLimit});
    if (atLimit.Depth != scanned.Depth || atLimit.Attributes != scanned.Attributes ||
        atLimit.Nodes != scanned.Nodes)
      __builtin_trap();
  }
  if (scanned.Nodes > 0) {
    const XmlShape cut = MeasureXmlShape(text, encoding, {kNoLimit, kNoLimit, scanned.Nodes - 1});
    if (cut.Nodes != scanned.Nodes || cut.Depth > scanned.Depth || cut.Attributes > scanned.Attributes)
      __builtin_trap();
    const XmlShape atLimit = MeasureXmlShape(text, encoding, {kNoLimit, kNoLimit, scanned.Nodes});
    if (atLimit.Depth != scanned.Depth || atLimit.Attributes != scanned.Attributes ||
        atLimit.Nodes != scanned.Nodes)
      __builtin_trap();
  }
  const bool within =
      text.size() <= NivexClient::kXmlSizeLimit && scanned.Depth <= NivexClient::kXmlNestingLimit &&
      scanned.Attributes <= NivexClient::kXmlAttributeLimit && scanned.Nodes <= NivexClient::kXmlNodeLimit;
  if (NivexClient::XmlWithinLimits(text, encoding) != within) __builtin_trap();
  // The parser recurses once per level: deep texts are the scan's alone.
  if (scanned.Depth > 256) return 0;
  const testing_support::ParsedXml parsed = testing_support::ParseWithTinyXml(text, encoding);
  if (parsed.Depth > scanned.Depth || parsed.Attributes > scanned.Attributes || parsed.Nodes > scanned.Nodes)
    __builtin_trap();
  if (!parsed.Error && (parsed.Depth != scanned.Depth || parsed.Attributes != scanned.Attributes))
    __builtin_trap();
  return 0;
}
