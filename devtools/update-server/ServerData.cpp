/*
 * Reads a data folder of text tables into memory and answers lookups on it. Loading checks the
 * lines and their cross-references while it fills a separate object, which replaces the current
 * one only when all four tables have passed. The lookups lean on what loading has proved, above
 * all that a folder's parent chain ends at the root. The pointers they return lead into the
 * object's own members, so another load makes them invalid.
 */
#include "devtools/update-server/ServerData.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace boxtool::updateserver {

namespace fs = std::filesystem;

namespace {

// Empty fields are kept and the result has at least one entry, so callers may read f[0] before
// they check the count: "a||b" gives "a", "" and "b".
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t bar = line.find('|', start);
    fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return fields;
}

// Reads the non-blank, non-comment lines of dir/name with their line numbers. A missing file is
// refused when required, else read as empty.
ServerData::Result ReadLines(const std::string& dir, const std::string& name, bool required,
                             std::vector<std::pair<int, std::string>>& out, std::string& error) {
  std::ifstream in(fs::path(dir) / name, std::ios::binary);
  if (!in) {
    if (!required && !fs::exists(fs::path(dir) / name)) return ServerData::Ok;
    error = name + ": cannot be read";
    return ServerData::Unreadable;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The file is read in binary mode, so a line end written as CR LF leaves its CR here; without
    // this step it would stick to the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    out.emplace_back(number, line);
  }
  return ServerData::Ok;
}

std::string Where(const std::string& file, int line) {
  return file + " line " + std::to_string(line) + ": ";
}

// A relative path that stays below its folder: no absolute path, no "..", no empty piece.
bool SafeRelativePath(const std::string& p) {
  if (p.empty() || p[0] == '/') return false;
  std::stringstream ss(p);
  std::string piece;
  while (std::getline(ss, piece, '/')) {
    if (piece.empty() || piece == "." || piece == "..") return false;
  }
  // getline yields no empty piece after a final slash, so "a/" passes the loop and is refused
  // here.
  return p.back() != '/';
}

// Wants exactly three runs of digits with a dot between them. A dot needs a digit before it and
// the end needs one too, so "2.2.1" passes while "2..1", "2.2." and "2.x.0" fail.
bool IsVersion(const std::string& v) {
  int dots = 0;
  bool digit = false;
  for (char c : v) {
    if (c == '.') {
      if (!digit) return false;
      ++dots;
      digit = false;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return false;
    }
  }
  return dots == 2 && digit;
}

}  // namespace

ServerData::Result ServerData::Load(const std::string& dir, std::string& error) {
  *this = ServerData();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    error = dir + ": no such folder";
    return NoFolder;
  }
  // Filled apart from *this, so a return half-way leaves the object empty rather than partly
  // loaded.
  ServerData d;
  d.dir_ = dir;
  d.root_.Id = "0";
  std::vector<std::pair<int, std::string>> lines;
  Result r;

  // Owners come first because the box lines below are checked against them.
  if ((r = ReadLines(dir, "owners.txt", true, lines, error)) != Ok) return r;
  std::set<std::string> owners;
  for (const auto& [n, line] : lines) {
    const auto f = SplitFields(line);
    if (f.size() != 4 || f[0].empty() || f[3].rfind("pbkdf2-sha256$", 0) != 0) {
      error = Where("owners.txt", n) + "expected e-mail|name|country|password hash";
      return BadLine;
    }
    if (!owners.insert(f[0]).second) {
      error = Where("owners.txt", n) + "owner listed twice";
      return BadReference;
    }
    d.owners_.push_back({f[0], f[1], f[2], f[3]});
  }

  lines.clear();
  if ((r = ReadLines(dir, "boxes.txt", true, lines, error)) != Ok) return r;
  std::set<std::string> boxes;
  for (const auto& [n, line] : lines) {
    const auto f = SplitFields(line);
    BoxRecord b;
    if (f.size() != 4 || f[0].empty() || f[1].empty()) {
      error = Where("boxes.txt", n) + "expected product|serial|state|owner";
      return BadLine;
    }
    b.Product = f[0];
    b.Serial = f[1];
    b.Owner = f[3];
    if (f[2] == "known")
      b.State = BoxState::Known;
    else if (f[2] == "unknown")
      b.State = BoxState::Unknown;
    else if (f[2] == "blacklisted")
      b.State = BoxState::Blacklisted;
    else {
      error = Where("boxes.txt", n) + "state must be known, unknown or blacklisted";
      return BadLine;
    }
    if (!b.Owner.empty() && !owners.count(b.Owner)) {
      error = Where("boxes.txt", n) + "unknown owner " + b.Owner;
      return BadReference;
    }
    // Fields cannot contain '|', so the joined key is unambiguous; the same serial may occur under
    // two products.
    if (!boxes.insert(b.Product + "|" + b.Serial).second) {
      error = Where("boxes.txt", n) + "box listed twice";
      return BadReference;
    }
    d.boxes_.push_back(b);
  }

  lines.clear();
  if ((r = ReadLines(dir, "catalogue.txt", true, lines, error)) != Ok) return r;
  // The root is seeded here, so entries can name "0" as their folder and no line can define it
  // again. File ids have a set of their own and may equal a folder id.
  std::set<std::string> folderIds{"0"}, fileIds;
  std::vector<std::pair<int, EntryRecord>> links;
  for (const auto& [n, line] : lines) {
    const auto f = SplitFields(line);
    const std::string where = Where("catalogue.txt", n);
    if (f[0] == "folder" && f.size() == 5) {
      // Checking the parent before the line's own id is inserted rules out a folder that is its
      // own parent, and with it every cycle that would keep the walks in FolderPath and
      // FolderVisible from ending.
      if (!folderIds.count(f[2])) {
        error = where + "parent folder " + f[2] + " must be listed before";
        return BadReference;
      }
      if (f[1].empty() || f[3].empty() || f[3].find('/') != std::string::npos ||
          !folderIds.insert(f[1]).second) {
        error = where + "folder id empty or used twice, or name empty or with a slash";
        return BadReference;
      }
      d.folders_.push_back({f[1], f[2], f[3], f[4]});
    } else if (f[0] == "file" && f.size() == 6) {
      EntryRecord e;
      e.EntryKind = EntryRecord::Kind::File;
      e.Id = f[1];
      e.FolderId = f[2];
      e.Type = f[3];
      e.Price = f[4];
      e.RelativePath = f[5];
      e.Name = fs::path(f[5]).filename().string();
      if (e.Id.empty() || !fileIds.insert(e.Id).second) {
        error = where + "file id empty or used twice";
        return BadReference;
      }
      if (!folderIds.count(e.FolderId)) {
        error = where + "unknown folder " + e.FolderId;
        return BadReference;
      }
      if (e.Type.size() < 2 || e.Type[0] != '1') {
        error = where + "a file's type begins with 1 and has two characters or more";
        return BadLine;
      }
      if (!SafeRelativePath(e.RelativePath)) {
        error = where + "path must stay below files/";
        return BadReference;
      }
      const fs::path p = fs::path(dir) / "files" / e.RelativePath;
      if (!fs::is_regular_file(p, ec)) {
        error = where + "no file " + p.string();
        return BadReference;
      }
      e.Size = fs::file_size(p, ec);
      d.entries_.push_back(e);
    } else if (f[0] == "link" && f.size() == 5) {
      EntryRecord e;
      e.EntryKind = EntryRecord::Kind::Link;
      e.Id = f[1];
      e.FolderId = f[2];
      e.Type = f[3];
      e.Name = f[4];
      if (e.Type != "L0" && e.Type != "L1") {
        error = where + "link kind must be L0 or L1";
        return BadLine;
      }
      if (!folderIds.count(e.FolderId)) {
        error = where + "unknown folder " + e.FolderId;
        return BadReference;
      }
      links.emplace_back(n, e);  // its target may be listed further down
      d.entries_.push_back(e);
    } else {
      error = where + "expected a folder, file or link line";
      return BadLine;
    }
  }
  // For a link, Id is the folder it opens, while FolderId, checked above, is the one that lists
  // it.
  for (const auto& [n, e] : links) {
    if (!folderIds.count(e.Id)) {
      error = Where("catalogue.txt", n) + "link to unknown folder " + e.Id;
      return BadReference;
    }
  }

  lines.clear();
  if ((r = ReadLines(dir, "tools.txt", true, lines, error)) != Ok) return r;
  for (const auto& [n, line] : lines) {
    if (!IsVersion(line)) {
      error = Where("tools.txt", n) + "expected a version major.minor.patch";
      return BadLine;
    }
    d.toolVersions_.push_back(line);
  }

  *this = std::move(d);
  return Ok;
}

// The root lives outside folders_, so the walks below recognise it by its address, &root_.
const FolderRecord* ServerData::FindFolder(const std::string& id) const {
  if (id.empty() || id == "0") return &root_;
  for (const auto& f : folders_) {
    if (f.Id == id) return &f;
  }
  return nullptr;
}

const EntryRecord* ServerData::FindFile(const std::string& id) const {
  for (const auto& e : entries_) {
    if (e.EntryKind == EntryRecord::Kind::File && e.Id == id) return &e;
  }
  return nullptr;
}

// Walks from the folder up and puts each name in front. For a folder b inside a folder a, path is
// first "b", then "a/b". An unknown id gives "" just like the root.
std::string ServerData::FolderPath(const std::string& id) const {
  std::string path;
  // Parents are listed before their children, so the chain ends at the root.
  for (const FolderRecord* f = FindFolder(id); f && f != &root_; f = FindFolder(f->ParentId)) {
    path = path.empty() ? f->Name : f->Name + "/" + path;
  }
  return path;
}

bool ServerData::FolderVisible(const std::string& id, const std::string& product) const {
  const FolderRecord* f = FindFolder(id);
  if (!f) return false;
  for (; f != &root_; f = FindFolder(f->ParentId)) {
    // The folder's product is a prefix: "NF" admits a box "NF04", "NF05" does not. One folder on
    // the way up that refuses hides all below it.
    if (!f->Product.empty() && product.rfind(f->Product, 0) != 0) return false;
  }
  return true;
}

std::string ServerData::FilePath(const EntryRecord& file) const {
  return (fs::path(dir_) / "files" / file.RelativePath).string();
}

// Route compares a requested name with this one for each listed version, so the request's own text
// never becomes part of a disk path.
std::string ServerData::ArchiveName(const std::string& version) {
  return "Corvane_Updater_Online_v" + version + ".zip";
}

bool ServerData::BelowFiles(const std::string& path, std::string& real) const {
  std::error_code ec;
  // Both sides are resolved, so a link inside the tree that leads out of it is refused even though
  // the unresolved path looks right.
  const fs::path root = fs::canonical(fs::path(dir_) / "files", ec);
  if (ec) return false;
  const fs::path resolved = fs::canonical(path, ec);
  if (ec) return false;
  // Component-wise: "files2/x" is not below "files".
  auto r = root.begin();
  auto p = resolved.begin();
  for (; r != root.end(); ++r, ++p) {
    if (p == resolved.end() || *p != *r) return false;
  }
  // Every piece of the root matched but nothing follows: the path is files/ itself.
  if (p == resolved.end()) return false;
  real = resolved.string();
  return true;
}

std::string ServerData::ArchivePath(const std::string& version) const {
  return (fs::path(dir_) / "files" / "UPDATER" / ArchiveName(version)).string();
}

}  // namespace boxtool::updateserver
