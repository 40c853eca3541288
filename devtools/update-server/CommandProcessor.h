#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "devtools/update-server/OpenFile.h"
#include "devtools/update-server/ServerData.h"
#include "devtools/update-server/ServerFault.h"

namespace boxtool::updateserver {

// What the connection sends back for one request.
struct ServerAnswer {
  std::string Command;  // the request's command keyword; empty when none could be read
  int HttpStatus = 200;
  std::string ContentType = "text/xml";
  std::string Body;  // the answer's bytes, unless File is set
  // A served file: when set, the answer's bytes are the file's, sent from it (Body stays empty).
  std::shared_ptr<const OpenFile> File;
  // GETFILE on the hand-written road: header, status block ("1" or "0" form), the bytes, close.
  bool StatusBlockForm = false;
  bool Refused = false;           // status-block form: the "0" block, no bytes
  std::string StatusText = "OK";  // text behind the status block's first character
  // ShortBody, EarlyClose or Stall, for the connection to act out; None otherwise.
  ServerFault TransportFault = ServerFault::None;

  uint64_t BodySize() const { return File ? File->Size() : Body.size(); }
};

// The server's protocol logic, without sockets: takes the bytes of a request document (plain or in
// the envelope) and makes the answer. Owns the run-time state that starts from the data folder:
// boxes, owners (a registration adds to them for the life of the server; the data folder is never
// written) and the server keys it has handed out. Safe to call from several connection threads.
class CommandProcessor {
 public:
  // Error answers, "EC" + two digits + "::" + text; always sent plain, never in the envelope.
  static constexpr int kEmptyRequest = 1;
  static constexpr int kMalformedRequest = 2;
  static constexpr int kEnvelopeDamaged = 3;
  static constexpr int kFileNotFound = 4;
  static constexpr int kUnknownCommand = 5;
  static constexpr int kNotAuthorised = 6;
  static constexpr int kFolderNotFound = 7;
  static constexpr int kForcedError = 90;
  static std::string ErrorAnswer(int code, const std::string& text);

  explicit CommandProcessor(ServerData data);

  // Answers one request document. fileRoad: the request came by the hand-written HTTP/1.0 road,
  // so a GETFILE answer takes the status-block form.
  ServerAnswer Handle(const std::string& request, bool fileRoad);

  // Sets the misbehaviour for the answers to one command keyword, or to all when command is empty.
  // ServerFault::None ends every fault.
  void SetFault(ServerFault fault, const std::string& command = {});
  // The fault in force for one command keyword (that keyword's, else the one for all). The archive
  // GET of the self-update counts as the keyword "ARCHIVE".
  ServerFault FaultFor(const std::string& command);

  const ServerData& Data() const { return data_; }

 private:
  struct Session {
    std::string Product;
    std::string Serial;
    bool Authorised = false;
  };
  // The request document's cmd element: its type, its id and all its attributes.
  struct Request {
    std::string Command;
    std::string Id;
    std::map<std::string, std::string> Attributes;
    // The attribute's value; empty when the element has none.
    std::string Attr(const char* name) const;
  };

  ServerAnswer Dispatch(const Request& req, bool fileRoad, bool enveloped, ServerFault fault);
  std::string Auth(const Request& req, const std::string& id);
  std::string Register(const Request& req, const std::string& id);
  ServerAnswer FileList(const Request& req, const std::string& id);
  ServerAnswer Search(const Request& req, const std::string& id);
  ServerAnswer UpdaterList(const Request& req, const std::string& id, ServerFault fault);
  ServerAnswer GetFile(const Request& req, bool fileRoad);

  // The session of the request's serverkey when it is authorised and names the request's box.
  bool AuthorisedSession(const Request& req, Session& out);
  std::string NewSession(const Session& s);

  ServerData data_;
  std::mutex mutex_;                           // guards everything below
  std::map<std::string, BoxRecord> boxes_;     // by product + "|" + serial
  std::map<std::string, OwnerRecord> owners_;  // by e-mail
  std::map<std::string, Session> sessions_;    // by server key
  std::deque<std::string> sessionOrder_;       // oldest first, to bound the map
  std::map<std::string, ServerFault> faults_;  // by command keyword; "" for all
};

}  // namespace boxtool::updateserver
