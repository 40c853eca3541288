#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/workflow/WindowPort.h"
#include "serverclient/FileInfo.h"

// The model behind the server's file list lvListFW: the entries of the folder listed last, in list
// order, with the rules for which entries are listed and what the select button says. The window shows
// Rows(); a selected row's index is an index into Entries().
namespace workflow {

class ServerFileList {
 public:
  // ClearFileList: no entries; FolderId "0" when it is empty.
  void Clear();

  // AddFileListItem, the file-list parser's callback: an entry of an unknown type stops the list (0);
  // links are listed only of kind "L1" below the root; everything else is listed. 1 to go on.
  int Add(std::unique_ptr<NivexClient::FileInfo> entry);

  const std::vector<NivexClient::FileInfo>& Entries() const { return entries_; }
  // The rows to show: files with their size and the file picture, folders and links with theirs.
  std::vector<FileListRow> Rows() const;
  // The entry at row, or null.
  const NivexClient::FileInfo* At(int row) const;

  // The select button's caption for an entry: "Update firmware" for a file whose name ends in ".hex"
  // (any case), "Download" for any other file, "Go" for everything else.
  static std::string SelectCaption(const NivexClient::FileInfo& entry);
  // Whether the entry's name ends in ".hex", compared without case.
  static bool IsFirmwarePackage(const NivexClient::FileInfo& entry);
  // The server's name reduced to a file name to offer in the save dialog: its last path component
  // (after '/' or '\'), without control characters; "download" when nothing usable is left.
  static std::string SaveName(const std::string& serverName);

 private:
  std::vector<NivexClient::FileInfo> entries_;
};

}  // namespace workflow
