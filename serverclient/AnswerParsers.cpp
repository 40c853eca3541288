#include "serverclient/AnswerParsers.h"

#include <tinyxml.h>

#include "serverclient/ClientLog.h"
#include "serverclient/ClientState.h"
#include "serverclient/XmlShape.h"

namespace NivexClient {
namespace {

constexpr size_t ParserPadding = 16;

const char* AttributeOrDefault(const TiXmlElement* e, const char* name, const char* fallback) {
  const char* v = e->Attribute(name);
  return v ? v : fallback;
}

// Parses the answer and returns its resp element, logging the two structural faults.
const TiXmlElement* FindResp(TiXmlDocument& doc, const std::string& answer) {
  // The parser recurses once per nesting level, compares every attribute of an element with the ones
  // before it and allocates an object for every node: an answer longer, nested deeper, with an element
  // of more attributes or with more nodes than any answer needs is not handed to it and counts as one
  // that does not parse.
  const bool readable = XmlWithinLimits(answer, XmlTextEncoding::Utf8);
  if (readable) {
    // The parser can step past the terminating NUL (a UTF-8 lead byte or an entity at the very end
    // of the text); a tail of NULs keeps those reads inside our buffer and ends the text there.
    std::string text;
    text.reserve(answer.size() + ParserPadding);
    text.assign(answer);
    text.append(ParserPadding, '\0');
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  }
  // A document that failed to parse counts as one without a root, even when the parser kept the
  // elements it read before the fault (a truncated answer).
  const TiXmlElement* root = !readable || doc.Error() ? nullptr : doc.FirstChildElement("CorvaneUpdater");
  if (!root) {
    ClientLog(1, "Error loading data", 0, 0);
    return nullptr;
  }
  const TiXmlElement* resp = root->FirstChildElement("resp");
  if (!resp) ClientLog(1, "Data error: Root node fault", 0, 0);
  return resp;
}

}  // namespace

int ParseAuthAnswer(const std::string& answer) {
  ServerKey = "0";
  TiXmlDocument doc;
  const TiXmlElement* resp = FindResp(doc, answer);
  if (!resp) return 0;
  const char* id = resp->Attribute("id");
  if (!id) {
    ClientLog(1, "Error: data sync-i null", 0, 0);
    return -1;
  }
  if (RequestId != id) {
    ClientLog(1, "Error: data-i sync", 0, 0);
    return -1;
  }
  const char* serverKey = resp->Attribute("serverkey");
  if (!serverKey) {
    ClientLog(1, "Error: data sync-s null", 0, 0);
    return -1;
  }
  ServerKey = serverKey;

  const char* text = resp->GetText();
  const std::string code = text ? text : "";
  if (code == "AUTH_OK") {
    DeviceAuthorised = 1;
    return 2;
  }
  if (code == "BLACKLIST") {
    DeviceBlacklisted = 1;
    return 3;
  }
  if (code == "AUTH_KO") return 1;
  if (code == "REGISTER_OK") {
    DeviceAuthorised = 1;
    return 4;
  }
  if (code.rfind("REG_ERROR", 0) == 0) return 5;
  if (code == "REGISTER_ALREADY") return 6;
  return 0;
}

int ParseFileListAnswer(const std::string& answer, const FileListCallback& callback, int tag, void* view) {
  CurrentPath.clear();
  TiXmlDocument doc;
  const TiXmlElement* resp = FindResp(doc, answer);
  if (!resp) return 8;
  const char* id = resp->Attribute("id");
  if (!id) {
    ClientLog(1, "Error: data sync null", 0, 0);
    return -1;
  }
  if (RequestId != id) {
    ClientLog(1, "Error: data sync", 0, 0);
    return -1;
  }
  if (const char* serverKey = resp->Attribute("serverkey")) ServerKey = serverKey;
  if (const TiXmlElement* loc = resp->FirstChildElement("loc")) {
    if (const char* p = loc->Attribute("p")) CurrentPath = p;
  }

  for (const TiXmlElement* file = resp->FirstChildElement("file"); file;
       file = file->NextSiblingElement("file")) {
    const char* name = AttributeOrDefault(file, "name", "<>");
    const char* size = AttributeOrDefault(file, "size", "<>");
    const char* fileId = file->Attribute("fileid");
    if (!fileId) continue;
    auto entry = std::make_unique<FileInfo>();
    entry->FileId = fileId;
    entry->Name = name;
    entry->Size = size;
    entry->Type = AttributeOrDefault(file, "type", "10");
    entry->Price = AttributeOrDefault(file, "price", "0");
    entry->Path = AttributeOrDefault(file, "path", "/");
    // Without a callback nobody can take the entries: the list ends here.
    if (!callback || callback(std::move(entry), tag, view) == 0) break;
  }
  return 7;
}

int FileTypeCode(const FileInfo* entry, int* linkKind) {
  if (linkKind) *linkKind = 0;
  if (!entry) return 0;
  const std::string& type = entry->Type;
  if (type.size() < 2) return 0;
  switch (type[0]) {
    case '1':
      return 1;
    case '0':
      return 2;
    case 'L':
      if (linkKind) {
        if (type[1] == '0') *linkKind = 4;
        if (type[1] == '1') *linkKind = 5;
      }
      return 3;
    default:
      return 0;
  }
}

}  // namespace NivexClient
