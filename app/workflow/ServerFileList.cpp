/*
 * Holds one listed folder of the server and turns it into window rows, button captions and save
 * names. Clear empties the list, Add then filters and appends entry by entry, and Rows and At read
 * the same vector, so a row number stays valid only until the list changes. The filter for links
 * depends on the client's shared FolderId.
 */
#include "app/workflow/ServerFileList.h"

#include <cctype>

#include "serverclient/AnswerParsers.h"
#include "serverclient/ClientState.h"

namespace workflow {

namespace {

constexpr int kTypeFile = 1;
constexpr int kTypeFolder = 2;
constexpr int kTypeLink = 3;
constexpr int kLinkKindL1 = 5;

}  // namespace

void ServerFileList::Clear() {
  // Add compares FolderId with "0" to recognise the root; an empty id would count as a subfolder
  // and let L1 links through.
  if (NivexClient::FolderId.empty()) NivexClient::FolderId.assign(1, '0');
  entries_.clear();
}

int ServerFileList::Add(std::unique_ptr<NivexClient::FileInfo> entry) {
  if (!entry) return 1;
  int linkKind = 0;
  const int type = NivexClient::FileTypeCode(entry.get(), &linkKind);
  if (type == 0) return 0;
  // A skipped link still returns 1, so the entries after it are read.
  if (type == kTypeLink && !(linkKind == kLinkKindL1 && NivexClient::FolderId != "0")) return 1;
  entries_.push_back(std::move(*entry));
  return 1;
}

std::vector<FileListRow> ServerFileList::Rows() const {
  std::vector<FileListRow> rows;
  rows.reserve(entries_.size());
  // One row per entry, none skipped, keeps row and entry indexes equal.
  for (const NivexClient::FileInfo& e : entries_) {
    const int type = NivexClient::FileTypeCode(&e, nullptr);
    FileListRow row;
    row.Name = e.Name;
    if (type == kTypeFile) {
      row.Size = e.Size;
      row.Icon = FileIcon::File;
    } else {
      row.Icon = type == kTypeFolder ? FileIcon::Folder : FileIcon::Link;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

const NivexClient::FileInfo* ServerFileList::At(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= entries_.size()) return nullptr;
  // Points into the vector: a later Add or Clear can leave it dangling.
  return &entries_[static_cast<size_t>(row)];
}

bool ServerFileList::IsFirmwarePackage(const NivexClient::FileInfo& entry) {
  const std::string& name = entry.Name;
  if (name.size() < 4) return false;
  const char* tail = name.data() + name.size() - 4;
  const char* hex = ".hex";
  for (int i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != hex[i]) return false;
  }
  return true;
}

std::string ServerFileList::SelectCaption(const NivexClient::FileInfo& entry) {
  // The type is tested before the name, so a folder called "a.hex" still gets "Go".
  if (NivexClient::FileTypeCode(&entry, nullptr) != kTypeFile) return "Go";
  return IsFirmwarePackage(entry) ? "Update firmware" : "Download";
}

std::string ServerFileList::SaveName(const std::string& serverName) {
  const size_t cut = serverName.find_last_of("/\\");
  const size_t from = cut == std::string::npos ? 0 : cut + 1;
  std::string name;
  name.reserve(serverName.size() - from);
  for (size_t i = from; i < serverName.size(); ++i) {
    const auto u = static_cast<unsigned char>(serverName[i]);
    if (u >= 32 && u != 127) name.push_back(serverName[i]);
  }
  // Tested after the control characters are dropped, since their removal can itself leave "..".
  // "fw/a.hex" gives "a.hex", while "fw/" leaves nothing and gives "download".
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

}  // namespace workflow
