#pragma once

#include <cstdint>
#include <string>

// The request documents of the update server. A request is one line of 8-bit text:
// XmlRequestHead() + one cmd element + XmlRequestTail(). Every builder reads the module state
// (DeviceInfo, UserInfo, ServerKey, folder and file selections) at the moment it is called, writes a
// fresh request id into id and returns its cmd element.
namespace NivexClient {

// ServerCommandCode: the integer that selects a command in ServerTransaction.
enum ServerCommandCode : int {
  CmdAuth = 1,
  CmdRegister = 2,
  CmdFileList = 3,
  CmdGetFileToMemory = 4,
  CmdFileList2 = 5,      // same request as 3
  CmdGetFileToFile = 6,  // same request as 4
  CmdSearch = 7,
  CmdUpdaterList = 8,
};

// The XML declaration followed by the root start tag.
std::string XmlRequestHead();
// The root end tag.
std::string XmlRequestTail();

// A fresh request id: four decimal digits 1000 to 9999, from one 32-bit draw of the client's
// generator (RequestIdFromDraw).
std::string NewRequestId();
// draw mod 10000, plus 2000 when below 1000: so 2000 to 2999 come twice as often as the others.
uint32_t RequestIdFromDraw(uint32_t draw);

// The value with & < > " ' replaced by their five XML escapes; every other byte unchanged.
std::string XmlEscape(const std::string& value);

std::string BuildAuthCmd(std::string& id);
std::string BuildRegisterCmd(std::string& id);
// FILELIST, GETFILE and UPDATERLIST empty FolderName once built, so that it is sent once.
std::string BuildFileListCmd(std::string& id);
std::string BuildGetFileCmd(std::string& id);
std::string BuildUpdaterListCmd(std::string& id);
std::string BuildSearchCmd(std::string& id, const std::string& pattern);

}  // namespace NivexClient
