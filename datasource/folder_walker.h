// FolderWalker: finds the regular files below the folders of a zone.
//
// Rules, so that a walk always ends, never blocks and only finds what can travel in descriptors:
// - Regular files only; FIFOs, devices and sockets are never opened. Symbolic links are never
//   followed, except in a zone folder's own path, which is resolved once (realpath), so the user
//   may name a folder through a link; the paths found are below that resolved folder.
// - A walk stays on the file system of its zone folder (other mounts are skipped).
// - Names starting with "." are skipped, and so are paths holding "|" or a byte below 0x20 (CR and
//   LF included): they cannot travel in descriptors and lists.
// - A skipped folder (excluded, or the user's own index folder) is left out with everything below
//   it: found by identity (device and inode) while walking, and a zone folder inside one (at a
//   path component boundary) is not walked at all.
// - Folders that cannot be opened and files that cannot be read are skipped; a folder that could
//   not be read (for another reason than having vanished meanwhile) makes the walk incomplete, and
//   a zone folder that does not exist is reported as missing, so that nobody takes what such a
//   walk did not find for gone.
// - A folder is walked once per walker: overlapping zone folders give each file once.
// Within a folder the files come in byte order of their names, then its subfolders in that order.
// The walk is iterative (no recursion, whatever the depth). Single thread.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx {

struct WalkedFile {
  std::string Path;  // absolute, below the resolved zone folder
  int64_t Size = 0;
  std::time_t Modified = 0;
};

class FolderWalker {
 public:
  // Answers true to go on; false ends the walk at once.
  using Visitor = std::function<bool(const WalkedFile&)>;

  // Leaves a folder (an absolute path) and everything below it out of every walk; a folder that
  // does not exist, or a relative path, leaves nothing out.
  void SkipFolder(const std::string& path);

  // Walks one zone folder (an absolute path) and calls the visitor for each file found. False
  // when the visitor ended the walk; true otherwise, also when the folder is missing or skipped.
  // A regular file given instead (not a link) is the walk's one file, under the same rules: left
  // out when hidden, unreadable or in a skipped folder.
  bool Walk(const std::string& folder, const Visitor& visit);

  // True while every walk so far read all its folders whole and ran to its end.
  bool Complete() const { return complete_; }
  // The zone folders given to Walk that do not exist (or are no folder), in the order met.
  const std::vector<std::string>& MissingFolders() const { return missing_; }

 private:
  using Identity = std::pair<dev_t, ino_t>;
  bool InsideSkippedFolder(const std::string& resolved) const;
  // The walk of a regular file given as a zone folder; `info` is its own (lstat).
  bool WalkFile(const std::string& path, const struct stat& info, const Visitor& visit);
  // Lists one folder: its files go to the visitor, its subfolders onto `pending`. False when the
  // visitor ended the walk.
  bool WalkOne(const std::string& path, dev_t device, const Visitor& visit,
               std::vector<std::string>& pending);

  std::vector<std::string> skipped_paths_;  // resolved
  std::set<Identity> skipped_;
  std::set<Identity> walked_;
  std::vector<std::string> missing_;
  bool complete_ = true;
};

// True when a path can travel in descriptors and lists: no "|" and no byte below 0x20.
bool IsWalkablePath(std::string_view path);

}  // namespace qx
