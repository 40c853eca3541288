#pragma once

#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "serverclient/XmlShape.h"

namespace testing_support {

// What TinyXML itself makes of text, parsed as the answer parsers (UTF-8, from a NUL-padded copy) or
// the development server (legacy) parse it: the deepest element nesting of the tree it built, the
// most attributes it holds on one element and the nodes it holds in all (attributes included), also
// from a parse that failed part way, and whether it reported a fault.
struct ParsedXml {
  int Depth = 0;
  int Attributes = 0;
  int Nodes = 0;
  bool Error = false;
};

inline ParsedXml ParseWithTinyXml(std::string_view text, NivexClient::XmlTextEncoding encoding) {
  std::string copy(text);
  copy.append(16, '\0');
  TiXmlDocument doc;
  doc.Parse(copy.c_str(), nullptr,
            encoding == NivexClient::XmlTextEncoding::Utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
  ParsedXml parsed;
  parsed.Error = doc.Error();
  std::vector<std::pair<const TiXmlNode*, int>> todo{{&doc, 0}};
  while (!todo.empty()) {
    const auto [node, depth] = todo.back();
    todo.pop_back();
    for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling()) {
      ++parsed.Nodes;
      if (child->ToElement() == nullptr) continue;
      parsed.Depth = std::max(parsed.Depth, depth + 1);
      int attributes = 0;
      for (const TiXmlAttribute* a = child->ToElement()->FirstAttribute(); a != nullptr; a = a->Next())
        ++attributes;
      parsed.Attributes = std::max(parsed.Attributes, attributes);
      parsed.Nodes += attributes;
      todo.emplace_back(child, depth + 1);
    }
  }
  return parsed;
}

}  // namespace testing_support
