#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace boxtool::updateserver {

// What the server knows of a box.
enum class BoxState {
  Known,        // registered: AUTH_OK
  Unknown,      // made by the maker but not registered yet: AUTH_KO, may register
  Blacklisted,  // BLACKLIST; never registered
};

struct BoxRecord {
  std::string Product;  // product code, e.g. "NF04"
  std::string Serial;
  BoxState State = BoxState::Unknown;
  std::string Owner;  // e-mail of the owner; may be empty
};

// A registered owner. The password is kept only as a salted PBKDF2 hash (see PasswordHash).
struct OwnerRecord {
  std::string EMail;
  std::string Name;
  std::string Country;       // two-letter code
  std::string PasswordHash;  // "pbkdf2-sha256$iterations$salt-hex$hash-hex"
};

// A folder of the file tree. The root has id "0" and is not listed in the catalogue.
struct FolderRecord {
  std::string Id;
  std::string ParentId;
  std::string Name;
  std::string Product;  // visible only to boxes whose product code begins with it; empty: to all
};

// A file or link of a folder.
struct EntryRecord {
  enum class Kind { File, Link };
  Kind EntryKind = Kind::File;
  std::string Id;        // file id; for a link the id of the folder it opens
  std::string FolderId;  // the folder that lists it
  std::string Type;      // type code as sent: "1x" file, "L0" or "L1" link
  std::string Price;     // files only
  std::string Name;
  std::string RelativePath;  // files only: path below files/
  uint64_t Size = 0;         // files only: size on disk when the data folder was read
};

// The contents of a data folder (layout in data/README.md):
//   boxes.txt      product|serial|known, unknown or blacklisted|owner e-mail
//   owners.txt     e-mail|name|country|password hash
//   catalogue.txt  folder|id|parent id|name|product prefix
//                  file|id|folder id|type|price|path below files/
//                  link|id|folder id|L0 or L1|name
//   tools.txt      one published tool version a line, e.g. 2.2.1
//   files/         the files; files/UPDATER/ holds the self-update archives
// Blank lines and lines that begin with '#' are skipped; fields are separated by '|'.
class ServerData {
 public:
  enum Result { Ok = 0, NoFolder = 1, Unreadable = 2, BadLine = 3, BadReference = 4 };

  // Reads the data folder dir. Ok, or the first fault with a line naming file, line and cause in
  // error. Nothing is kept of a folder that failed.
  Result Load(const std::string& dir, std::string& error);

  const std::string& Directory() const { return dir_; }
  const std::vector<BoxRecord>& Boxes() const { return boxes_; }
  const std::vector<OwnerRecord>& Owners() const { return owners_; }
  const std::vector<FolderRecord>& Folders() const { return folders_; }
  const std::vector<EntryRecord>& Entries() const { return entries_; }
  const std::vector<std::string>& ToolVersions() const { return toolVersions_; }

  // The folder with that id; "0" and "" give the root. Null when there is none.
  const FolderRecord* FindFolder(const std::string& id) const;
  // The file (not link) with that id, or null.
  const EntryRecord* FindFile(const std::string& id) const;
  // Folder names from the root down, joined by '/'; "" for the root.
  std::string FolderPath(const std::string& id) const;
  // True when the folder and all folders above it are visible to a box of that product code.
  bool FolderVisible(const std::string& id, const std::string& product) const;
  // Absolute path of a file entry's bytes.
  std::string FilePath(const EntryRecord& file) const;
  // Whether path, with every link resolved, is a file below the data folder's files/ (which may itself
  // be reached through links); real gets the resolved path to open. False when it does not exist.
  bool BelowFiles(const std::string& path, std::string& real) const;
  // "Corvane_Updater_Online_v" + version + ".zip" and where it lies.
  static std::string ArchiveName(const std::string& version);
  std::string ArchivePath(const std::string& version) const;

 private:
  std::string dir_;
  std::vector<BoxRecord> boxes_;
  std::vector<OwnerRecord> owners_;
  std::vector<FolderRecord> folders_;
  std::vector<EntryRecord> entries_;
  std::vector<std::string> toolVersions_;
  FolderRecord root_;
};

}  // namespace boxtool::updateserver
