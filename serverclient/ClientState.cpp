/*
 * Defines the state that the answer parsers, the log and the envelope share, with one function to
 * reset it and one to release it. The initialisers here and InitClientModule set the same values,
 * so a new default belongs in both.
 */
#include "serverclient/ClientState.h"

#include <cstring>

namespace NivexClient {

stServer ServerEndpoint;
stUserInfo UserInfo;
stDeviceInfo DeviceInfo;
std::string ServerKey = "0";
std::string RequestId = "0";
std::string SelectedFileId;
std::string SelectedFileName;
std::string FolderId;
std::string FolderName;
std::string CurrentPath;
uint8_t DeviceAuthorised = 0;
uint8_t DeviceBlacklisted = 0;
uint8_t CryptMode = 1;
uint8_t EnvelopeKey[24] = {};
ClientLogFunction ClientLogHook = nullptr;

void InitClientModule() {
  ServerEndpoint = stServer{};
  UserInfo = stUserInfo{};
  DeviceInfo = stDeviceInfo{};
  ServerKey = "0";
  RequestId = "0";
  SelectedFileId.clear();
  SelectedFileName.clear();
  FolderId.clear();
  FolderName.clear();
  CurrentPath.clear();
  DeviceAuthorised = 0;
  DeviceBlacklisted = 0;
  CryptMode = 1;
  std::memset(EnvelopeKey, 0, sizeof EnvelopeKey);
  ClientLogHook = nullptr;
}

void FinalClientModule() {
  // Release the texts' storage, not just their contents.
  ServerEndpoint = stServer{};
  UserInfo = stUserInfo{};
  DeviceInfo = stDeviceInfo{};
  // The swap gives the old buffer to a temporary that frees it at once, where clear() may keep the
  // capacity. ServerKey and RequestId end up empty, not "0", until InitClientModule runs again.
  std::string().swap(ServerKey);
  std::string().swap(RequestId);
  std::string().swap(SelectedFileId);
  std::string().swap(SelectedFileName);
  std::string().swap(FolderId);
  std::string().swap(FolderName);
  std::string().swap(CurrentPath);
  ClientLogHook = nullptr;
}

}  // namespace NivexClient
