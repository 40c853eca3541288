#include "devtools/update-server/CommandProcessor.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "devtools/update-server/PasswordHash.h"
#include "devtools/update-server/ServerEnvelope.h"
#include "serverclient/XmlCommands.h"
#include "serverclient/XmlShape.h"

namespace boxtool::updateserver {

namespace {

constexpr size_t kMaxSessions = 4096;
constexpr uint64_t kMaxFileBytes = 64ull * 1024 * 1024;

using NivexClient::XmlEscape;

std::string Attr(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + XmlEscape(value) + "\"";
}

std::string Document(const std::string& inner) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CorvaneUpdater>" + inner + "</CorvaneUpdater>";
}

// The authentication/registration answer.
std::string AuthDocument(const std::string& id, const std::string& key, const std::string& code) {
  return Document("<resp" + Attr("id", id) + Attr("serverkey", key) + ">" + XmlEscape(code) + "</resp>");
}

std::string FileElement(const std::string& name, const std::string& size, const std::string& fileId,
                        const std::string& type, const std::string& price, const std::string& path) {
  return "<file" + Attr("name", name) + Attr("size", size) + Attr("fileid", fileId) + Attr("type", type) +
         Attr("price", price) + Attr("path", path) + "/>";
}

std::string ListDocument(const std::string& id, const std::string& key, const std::string& location,
                         const std::string& files) {
  return Document("<resp" + Attr("id", id) + Attr("serverkey", key) + "><loc" + Attr("p", location) + "/>" +
                  files + "</resp>");
}

// An id that is not the request's, for the wrong-id fault.
std::string OtherId(const std::string& id) {
  if (id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const int v = std::stoi(id);
    return std::to_string(v == 9999 ? 1000 : v + 1);
  }
  return id + "0";
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ValidEmail(const std::string& s) {
  const size_t at = s.find('@');
  return s.size() >= 5 && s.size() <= 64 && at != std::string::npos && at >= 1 && s.size() - at - 1 >= 3;
}

bool ValidCountry(const std::string& s) {
  return s.size() == 2 && std::isupper(static_cast<unsigned char>(s[0])) &&
         std::isupper(static_cast<unsigned char>(s[1]));
}

}  // namespace

std::string CommandProcessor::ErrorAnswer(int code, const std::string& text) {
  char head[16];
  std::snprintf(head, sizeof head, "EC%02d::", code % 100);
  return head + text;
}

namespace {

// Error answers go out as plain text.
void SetErrorAnswer(ServerAnswer& answer, int code, const std::string& text) {
  answer.Body = CommandProcessor::ErrorAnswer(code, text);
  answer.File.reset();
  answer.ContentType = "text/plain";
}

}  // namespace

std::string CommandProcessor::Request::Attr(const char* name) const {
  const auto it = Attributes.find(name);
  return it == Attributes.end() ? std::string() : it->second;
}

CommandProcessor::CommandProcessor(ServerData data) : data_(std::move(data)) {
  for (const auto& b : data_.Boxes()) boxes_[b.Product + "|" + b.Serial] = b;
  for (const auto& o : data_.Owners()) owners_[o.EMail] = o;
}

void CommandProcessor::SetFault(ServerFault fault, const std::string& command) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fault == ServerFault::None)
    faults_.clear();
  else
    faults_[command] = fault;
}

ServerFault CommandProcessor::FaultFor(const std::string& command) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = faults_.find(command);
  if (it == faults_.end() || command.empty()) it = faults_.find("");
  return it == faults_.end() ? ServerFault::None : it->second;
}

ServerAnswer CommandProcessor::Handle(const std::string& request, bool fileRoad) {
  ServerAnswer answer;
  auto fail = [&](int code, const std::string& text) {
    SetErrorAnswer(answer, code, text);
    const ServerFault f = FaultFor(answer.Command);
    if (IsTransportFault(f)) answer.TransportFault = f;
    return answer;
  };
  if (request.empty()) return fail(kEmptyRequest, "Empty request");

  // An envelope's first byte is random and may well be '<': its header word tells it apart.
  const bool enveloped = ServerEnvelope::LooksEnveloped(request);
  std::string document;
  if (enveloped) {
    const int r = ServerEnvelope::Open(request, document);
    if (r != 0) return fail(kEnvelopeDamaged, "Envelope damaged (" + std::to_string(r) + ")");
  } else {
    document = request;
  }

  // The parser recurses once per nesting level, compares every attribute of an element with the ones
  // before it and allocates an object for every node, so a request longer, nested deeper, with an
  // element of more attributes or with more nodes than any request needs is refused before it is
  // parsed.
  if (!NivexClient::XmlWithinLimits(document, NivexClient::XmlTextEncoding::Legacy))
    return fail(kMalformedRequest, "Malformed request");
  TiXmlDocument doc;
  // Legacy encoding: the client's values are 8-bit bytes, whatever the declaration says.
  doc.Parse(document.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  const TiXmlElement* root = doc.FirstChildElement("CorvaneUpdater");
  const TiXmlElement* cmd = root ? root->FirstChildElement("cmd") : nullptr;
  const char* type = cmd ? cmd->Attribute("type") : nullptr;
  if (!type) return fail(kMalformedRequest, "Malformed request");
  Request req;
  for (const TiXmlAttribute* a = cmd->FirstAttribute(); a != nullptr; a = a->Next())
    req.Attributes[a->Name()] = a->Value();
  req.Command = type;
  req.Id = req.Attr("id");
  answer.Command = req.Command;
  return Dispatch(req, fileRoad, enveloped, FaultFor(req.Command));
}

ServerAnswer CommandProcessor::Dispatch(const Request& req, bool fileRoad, bool enveloped,
                                        ServerFault fault) {
  const std::string id = fault == ServerFault::WrongRequestId ? OtherId(req.Id) : req.Id;
  ServerAnswer answer;
  bool envelopeAllowed = true;
  if (req.Command == "AUTH") {
    answer.Body = Auth(req, id);
  } else if (req.Command == "REGISTER") {
    answer.Body = Register(req, id);
  } else if (req.Command == "FILELIST") {
    answer = FileList(req, id);
  } else if (req.Command == "SEARCH") {
    answer = Search(req, id);
  } else if (req.Command == "UPDATERLIST") {
    answer = UpdaterList(req, id, fault);
  } else if (req.Command == "GETFILE") {
    answer = GetFile(req, fileRoad);
    envelopeAllowed = false;  // files never travel in the envelope
  } else {
    SetErrorAnswer(answer, kUnknownCommand, "Unknown command");
  }
  answer.Command = req.Command;

  const bool errorAnswer = answer.Body.rfind("EC", 0) == 0 && answer.ContentType == "text/plain";
  if (fault == ServerFault::ErrorAnswer) {
    SetErrorAnswer(answer, kForcedError, "Forced error");
    answer.StatusBlockForm = false;
  } else if (enveloped && envelopeAllowed && !errorAnswer) {
    std::string sealed;
    const int r = ServerEnvelope::Seal(answer.Body, sealed);
    if (r != 0) {
      SetErrorAnswer(answer, kEnvelopeDamaged, "Envelope failed (" + std::to_string(r) + ")");
    } else {
      // A changed body byte makes the client's CRC-32 check fail.
      if (fault == ServerFault::BrokenCrc && sealed.size() > 54)
        sealed[54] = static_cast<char>(sealed[54] ^ 0x5A);
      answer.Body = std::move(sealed);
      answer.ContentType = "application/octet-stream";
    }
  }
  if (IsTransportFault(fault)) answer.TransportFault = fault;
  return answer;
}

std::string CommandProcessor::NewSession(const Session& s) {
  std::string key = PasswordHash::RandomHex(8);
  if (key.empty()) return "0";
  sessions_[key] = s;
  sessionOrder_.push_back(key);
  if (sessionOrder_.size() > kMaxSessions) {
    sessions_.erase(sessionOrder_.front());
    sessionOrder_.pop_front();
  }
  return key;
}

bool CommandProcessor::AuthorisedSession(const Request& req, Session& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = sessions_.find(req.Attr("serverkey"));
  if (it == sessions_.end() || !it->second.Authorised) return false;
  if (it->second.Product != req.Attr("pid") || it->second.Serial != req.Attr("serial")) return false;
  // A box blacklisted after its key was handed out loses its access at once.
  const auto box = boxes_.find(it->second.Product + "|" + it->second.Serial);
  if (box != boxes_.end() && box->second.State == BoxState::Blacklisted) return false;
  out = it->second;
  return true;
}

std::string CommandProcessor::Auth(const Request& req, const std::string& id) {
  Session s{req.Attr("pid"), req.Attr("serial"), false};
  std::lock_guard<std::mutex> lock(mutex_);
  std::string code = "AUTH_KO";  // unknown boxes, listed or not, may register
  const auto box = boxes_.find(s.Product + "|" + s.Serial);
  if (box != boxes_.end() && box->second.State == BoxState::Known) {
    code = "AUTH_OK";
    s.Authorised = true;
  } else if (box != boxes_.end() && box->second.State == BoxState::Blacklisted) {
    code = "BLACKLIST";
  }
  return AuthDocument(id, NewSession(s), code);
}

std::string CommandProcessor::Register(const Request& req, const std::string& id) {
  const std::string key = req.Attr("serverkey");
  const std::string product = req.Attr("rpid"), serial = req.Attr("rserial");
  const std::string name = req.Attr("rname"), mail = req.Attr("rmail"), password = req.Attr("rpw"),
                    country = req.Attr("rcountry");
  // Only the box that was just refused by AUTH (its key, its identity) may register.
  std::unique_lock<std::mutex> lock(mutex_);
  const auto session = sessions_.find(key);
  if (session == sessions_.end() || session->second.Product != product || session->second.Serial != serial ||
      product.empty() || serial.empty())
    return AuthDocument(id, key, "REG_ERROR_KEY");
  const auto box = boxes_.find(product + "|" + serial);
  if (box != boxes_.end() && box->second.State == BoxState::Blacklisted)
    return AuthDocument(id, key, "REG_ERROR_BLOCKED");
  if (name.empty() || name.size() > 64 || !ValidEmail(mail) || password.empty() || password.size() > 64 ||
      !ValidCountry(country))
    return AuthDocument(id, key, "REG_ERROR_DATA");
  if (box != boxes_.end() && box->second.State == BoxState::Known)
    return AuthDocument(id, key, "REGISTER_ALREADY");
  const auto owner = owners_.find(mail);
  if (owner != owners_.end()) {
    // The e-mail names an owner already: only that owner (right password) may add a box.
    const std::string stored = owner->second.PasswordHash;
    lock.unlock();
    const bool match = PasswordHash::Check(password, stored);
    lock.lock();
    if (!match) return AuthDocument(id, key, "REGISTER_ALREADY");
  } else {
    lock.unlock();
    const std::string hash = PasswordHash::Make(password);
    lock.lock();
    if (hash.empty()) return AuthDocument(id, key, "REG_ERROR_SERVER");
    owners_[mail] = OwnerRecord{mail, name, country, hash};
  }
  BoxRecord& b = boxes_[product + "|" + serial];
  b.Product = product;
  b.Serial = serial;
  b.State = BoxState::Known;
  b.Owner = mail;
  const auto s = sessions_.find(key);
  if (s != sessions_.end()) s->second.Authorised = true;
  return AuthDocument(id, key, "REGISTER_OK");
}

ServerAnswer CommandProcessor::FileList(const Request& req, const std::string& id) {
  ServerAnswer a;
  Session s;
  if (!AuthorisedSession(req, s)) {
    SetErrorAnswer(a, kNotAuthorised, "Not authorised");
    return a;
  }
  const std::string folderId = req.Attr("folderid").empty() ? "0" : req.Attr("folderid");
  if (!data_.FindFolder(folderId) || !data_.FolderVisible(folderId, s.Product)) {
    SetErrorAnswer(a, kFolderNotFound, "Folder not found");
    return a;
  }
  const std::string path = data_.FolderPath(folderId);
  std::string files;
  for (const auto& f : data_.Folders()) {
    if (f.ParentId == folderId && data_.FolderVisible(f.Id, s.Product))
      files += FileElement(f.Name, "0", f.Id, "00", "0", data_.FolderPath(f.Id));
  }
  for (const auto& e : data_.Entries()) {
    if (e.FolderId != folderId) continue;
    if (e.EntryKind == EntryRecord::Kind::File) {
      files += FileElement(e.Name, std::to_string(e.Size), e.Id, e.Type, e.Price, path);
    } else if (data_.FolderVisible(e.Id, s.Product)) {
      files += FileElement(e.Name, "0", e.Id, e.Type, "0", data_.FolderPath(e.Id));
    }
  }
  a.Body = ListDocument(id, req.Attr("serverkey"), path, files);
  return a;
}

ServerAnswer CommandProcessor::Search(const Request& req, const std::string& id) {
  ServerAnswer a;
  Session s;
  if (!AuthorisedSession(req, s)) {
    SetErrorAnswer(a, kNotAuthorised, "Not authorised");
    return a;
  }
  const std::string pattern = Lower(req.Attr("pattern"));
  std::string files;
  for (const auto& e : data_.Entries()) {
    if (e.EntryKind != EntryRecord::Kind::File || !data_.FolderVisible(e.FolderId, s.Product)) continue;
    if (Lower(e.Name).find(pattern) == std::string::npos) continue;
    files += FileElement(e.Name, std::to_string(e.Size), e.Id, e.Type, e.Price, data_.FolderPath(e.FolderId));
  }
  a.Body = ListDocument(id, req.Attr("serverkey"), "", files);
  return a;
}

ServerAnswer CommandProcessor::UpdaterList(const Request& req, const std::string& id, ServerFault fault) {
  // Needs no server key: the tool asks before any box is authenticated.
  ServerAnswer a;
  std::string files;
  for (const auto& v : data_.ToolVersions()) {
    std::ifstream probe(data_.ArchivePath(v), std::ios::binary | std::ios::ate);
    const std::string size = probe ? std::to_string(static_cast<long long>(probe.tellg())) : "0";
    files += FileElement(ServerData::ArchiveName(v), size, "U" + v, "10", "0", "UPDATER");
  }
  if (fault == ServerFault::BadVersionName)
    files += FileElement(ServerData::ArchiveName("2.x.0"), "0", "U2.x.0", "10", "0", "UPDATER");
  a.Body = ListDocument(id, req.Attr("serverkey"), "UPDATER", files);
  return a;
}

ServerAnswer CommandProcessor::GetFile(const Request& req, bool fileRoad) {
  ServerAnswer a;
  a.StatusBlockForm = fileRoad;
  a.ContentType = "application/octet-stream";
  auto refuse = [&](int code, const std::string& text) {
    if (fileRoad) {
      a.Refused = true;
      a.StatusText = text;
      a.Body.clear();
    } else {
      SetErrorAnswer(a, code, text);
    }
    return a;
  };
  Session s;
  if (!AuthorisedSession(req, s)) return refuse(kNotAuthorised, "Not authorised");
  const EntryRecord* file = data_.FindFile(req.Attr("fileid"));
  if (!file || !data_.FolderVisible(file->FolderId, s.Product))
    return refuse(kFileNotFound, "File not found");
  // Only what really lies below files/: a link in the data folder that leads elsewhere is not served.
  std::string real;
  if (!data_.BelowFiles(data_.FilePath(*file), real)) return refuse(kFileNotFound, "File not found");
  auto opened = std::make_shared<const OpenFile>(real, kMaxFileBytes);
  if (!opened->Valid()) return refuse(kFileNotFound, "File not found");
  a.File = std::move(opened);
  return a;
}

}  // namespace boxtool::updateserver
