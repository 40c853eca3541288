/*
 * Builds the XML text of the update server's requests. Each builder first draws a request id into
 * the caller's string, then passes CmdElement a list of attribute names with the addresses of the
 * strings to send, and CmdElement joins them into one element, escaping each value. The caller
 * puts the result between head and tail to get a whole document. The values come from shared
 * client state, which the builders only read, except that the browsing commands also clear
 * FolderName.
 */
#include "serverclient/XmlCommands.h"

#include <initializer_list>
#include <utility>

#include "serverclient/ClientRandom.h"
#include "serverclient/ClientState.h"

namespace NivexClient {
namespace {

using Attribute = std::pair<const char*, const std::string*>;

// <cmd type="KEYWORD" a="v" b="w"></cmd>; REGISTER alone ends its start tag with a blank.
std::string CmdElement(const char* keyword, std::initializer_list<Attribute> attributes,
                       bool blankBeforeClose = false) {
  std::string s = "<cmd type=\"";
  s += keyword;
  s += '"';
  for (const Attribute& a : attributes) {
    s += ' ';
    s += a.first;
    s += "=\"";
    // Only values are escaped; the keyword and attribute names go out as they stand, so they must
    // be plain XML names. The pointer is followed here and must not be null.
    s += XmlEscape(*a.second);
    s += '"';
  }
  if (blankBeforeClose) s += ' ';
  s += "></cmd>";
  return s;
}

}  // namespace

std::string XmlRequestHead() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CorvaneUpdater>";
}

std::string XmlRequestTail() {
  return "</CorvaneUpdater>";
}

uint32_t RequestIdFromDraw(uint32_t draw) {
  uint32_t v = draw % 10000u;
  // Lifts short remainders to four digits without padding: a draw of 20042 leaves 42 and gives
  // 2042, while 1234567 leaves 4567 and stays.
  if (v < 1000u) v += 2000u;
  return v;
}

std::string NewRequestId() {
  return std::to_string(RequestIdFromDraw(RandomWord()));
}

std::string XmlEscape(const std::string& value) {
  std::string out;
  // A lower bound only: each escaped character makes the result longer than the input.
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&':
        // Input that is already escaped gets escaped again, "&lt;" becoming "&amp;lt;", so pass
        // raw values only.
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {

// FILELIST, GETFILE and UPDATERLIST carry the same attributes around their own target and name;
// each clears the folder name it may have sent.
std::string BrowsingCmd(const char* keyword, std::string& id, Attribute target, Attribute name) {
  // Must come before CmdElement, which reads the id through its address.
  id = NewRequestId();
  const stDeviceInfo& d = DeviceInfo;
  std::string s = CmdElement(keyword, {{"id", &id},
                                       {"serverkey", &ServerKey},
                                       target,
                                       {"processor_model", &d.ProcessorModel},
                                       {"pid", &d.ProductCode},
                                       {"serial", &d.Serial},
                                       {"reseller", &d.Reseller},
                                       {"date", &d.ProgDate},
                                       name,
                                       {"currentpath", &CurrentPath}});
  // Has to follow the building, because name may point at FolderName itself. GETFILE clears it
  // too, although it sends SelectedFileName, which keeps its value.
  FolderName.clear();
  return s;
}

}  // namespace

std::string BuildAuthCmd(std::string& id) {
  id = NewRequestId();
  const stDeviceInfo& d = DeviceInfo;
  // The one command here that sends no serverkey.
  return CmdElement("AUTH", {{"id", &id},
                             {"processor_model", &d.ProcessorModel},
                             {"pid", &d.ProductCode},
                             {"serial", &d.Serial},
                             {"reseller", &d.Reseller},
                             {"date", &d.ProgDate}});
}

std::string BuildRegisterCmd(std::string& id) {
  id = NewRequestId();
  const stDeviceInfo& d = DeviceInfo;
  const stUserInfo& u = UserInfo;
  return CmdElement("REGISTER",
                    {{"id", &id},
                     {"serverkey", &ServerKey},
                     {"rname", &u.Name},
                     {"rmail", &u.EMail},
                     {"rpw", &u.Password},
                     {"rcountry", &u.CountryCode},
                     {"rpid", &d.ProductCode},
                     {"rserial", &d.Serial},
                     {"rres", &d.Reseller},
                     {"rdate", &d.ProgDate}},
                    true);
}

std::string BuildFileListCmd(std::string& id) {
  return BrowsingCmd("FILELIST", id, {"folderid", &FolderId}, {"foldername", &FolderName});
}

std::string BuildGetFileCmd(std::string& id) {
  return BrowsingCmd("GETFILE", id, {"fileid", &SelectedFileId}, {"filename", &SelectedFileName});
}

std::string BuildUpdaterListCmd(std::string& id) {
  return BrowsingCmd("UPDATERLIST", id, {"folderid", &FolderId}, {"foldername", &FolderName});
}

std::string BuildSearchCmd(std::string& id, const std::string& pattern) {
  id = NewRequestId();
  const stDeviceInfo& d = DeviceInfo;
  // Leaves FolderName alone, so a name set before a search is still there for the next browsing
  // command.
  return CmdElement("SEARCH", {{"id", &id},
                               {"serverkey", &ServerKey},
                               {"folderid", &FolderId},
                               {"pattern", &pattern},
                               {"processor_model", &d.ProcessorModel},
                               {"pid", &d.ProductCode},
                               {"serial", &d.Serial},
                               {"reseller", &d.Reseller},
                               {"date", &d.ProgDate}});
}

}  // namespace NivexClient
