/*
 * Lists files folder by folder from an explicit stack of paths, passing each one to the visitor.
 * Walk resolves and checks the starting path, then pops folders while WalkOne reports their files
 * and pushes their subfolders. The sets of skipped and walked folders, the missing list and the
 * completeness flag belong to the walker and carry over from one Walk to the next. SkipFolder
 * affects only what is walked after it, so it has to be called first.
 */
#include "datasource/folder_walker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/files.h"

namespace qx {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// The path with every symbolic link, "." and ".." resolved; "" when it does not exist.
std::string ResolvedPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                       &std::free);
  // Nothing between a failed realpath and the return changes errno, which Walk reads to tell a
  // missing folder from an unreadable one.
  return resolved ? std::string(resolved.get()) : std::string();
}

// Whether a failed lookup or opening means that the entry went away (or was replaced by something
// that is not walked) rather than that it could not be read.
bool Vanished(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

}  // namespace

bool IsWalkablePath(std::string_view path) {
  return std::none_of(path.begin(), path.end(), [](char c) {
    // Without the cast, bytes of 0x80 and above would be negative where char is signed, and every
    // non-ASCII UTF-8 path would be refused: 0xC3 would compare as -61.
    return c == '|' || static_cast<unsigned char>(c) < 0x20;
  });
}

void FolderWalker::SkipFolder(const std::string& path) {
  if (path.empty() || path.front() != '/') return;
  const std::string resolved = ResolvedPath(path);
  struct stat info {};
  if (resolved.empty() || stat(resolved.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  skipped_paths_.push_back(resolved);
  skipped_.emplace(info.st_dev, info.st_ino);
}

bool FolderWalker::InsideSkippedFolder(const std::string& resolved) const {
  return std::any_of(skipped_paths_.begin(), skipped_paths_.end(),
                     [&](const std::string& skipped) { return IsAtOrBelow(resolved, skipped); });
}

bool FolderWalker::WalkFile(const std::string& path, const struct stat& info,
                            const Visitor& visit) {
  // Only the folder part is resolved, since Walk has already seen by lstat that the last component
  // is a regular file and no link.
  const std::string folder = ResolvedPath(FileFolderPart(path));
  const std::string name = FileNamePart(path);
  if (folder.empty() || name.empty() || name.front() == '.') return true;
  const std::string resolved = JoinPath(folder, name);
  if (!IsWalkablePath(resolved) || InsideSkippedFolder(resolved) ||
      access(resolved.c_str(), R_OK) != 0) {
    // A file left out answers true, because Walk reads false as the visitor's wish to stop.
    return true;
  }
  return visit(
      WalkedFile{.Path = resolved, .Size = info.st_size, .Modified = info.st_mtim.tv_sec});
}

bool FolderWalker::Walk(const std::string& folder, const Visitor& visit) {
  if (folder.empty() || folder.front() != '/') return true;
  struct stat own {};
  // With lstat, a link to a file does not count as a file here. It goes on to the folder checks
  // and ends up among the missing folders.
  if (lstat(folder.c_str(), &own) == 0 && S_ISREG(own.st_mode)) {
    if (WalkFile(folder, own, visit)) return true;
    complete_ = false;
    return false;
  }
  const std::string resolved = ResolvedPath(folder);
  if (resolved.empty()) {
    if (Vanished(errno)) {
      missing_.push_back(folder);
    } else {
      complete_ = false;
    }
    return true;
  }
  if (!IsWalkablePath(resolved) || InsideSkippedFolder(resolved)) return true;
  struct stat info {};
  if (stat(resolved.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    missing_.push_back(folder);
    return true;
  }

  std::vector<std::string> pending{resolved};
  while (!pending.empty()) {
    // Moved into a local, because WalkOne appends to the same vector and could reallocate it under
    // a reference.
    const std::string path = std::move(pending.back());
    pending.pop_back();
    if (!WalkOne(path, info.st_dev, visit, pending)) {
      complete_ = false;
      return false;
    }
  }
  return true;
}

bool FolderWalker::WalkOne(const std::string& path, dev_t device, const Visitor& visit,
                           std::vector<std::string>& pending) {
  // If a subfolder was replaced by a link since it was listed, O_NOFOLLOW makes the opening fail
  // with an error that Vanished accepts, so the walk still counts as complete.
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (!Vanished(errno)) complete_ = false;
    return true;
  }
  DirHandle dir(fdopendir(fd));
  if (!dir) {
    // Only a successful fdopendir takes over the descriptor; from then on closedir closes it, and
    // fd stays usable as long as dir lives.
    close(fd);
    complete_ = false;
    return true;
  }
  struct stat self {};
  if (fstat(fd, &self) != 0) {
    complete_ = false;
    return true;
  }
  // Checked again on the opened folder, since another file system may have been mounted there
  // after the parent was listed.
  if (self.st_dev != device) return true;
  const Identity identity{self.st_dev, self.st_ino};
  if (skipped_.contains(identity) || !walked_.insert(identity).second) return true;

  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (!name.empty() && name.front() != '.' && IsWalkablePath(name)) names.emplace_back(name);
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before each call because the work in the loop may set it.
    errno = 0;
  }
  if (errno != 0) complete_ = false;
  std::sort(names.begin(), names.end());

  // Collected apart from the files so that they can be pushed in reverse. For subfolders a and b
  // the stack ends in b, a, and everything below a is walked before b.
  std::vector<std::string> folders;
  for (const std::string& name : names) {
    struct stat entry {};
    if (fstatat(fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
      if (!Vanished(errno)) complete_ = false;
      continue;
    }
    if (S_ISDIR(entry.st_mode)) {
      if (entry.st_dev == device) folders.push_back(JoinPath(path, name));
      continue;
    }
    if (!S_ISREG(entry.st_mode) || faccessat(fd, name.c_str(), R_OK, AT_EACCESS) != 0) continue;
    const WalkedFile file{
        .Path = JoinPath(path, name), .Size = entry.st_size, .Modified = entry.st_mtim.tv_sec};
    if (!visit(file)) return false;
  }
  // The stack takes the last pushed first: push in reverse so subfolders come in name order.
  pending.insert(pending.end(), std::make_move_iterator(folders.rbegin()),
                 std::make_move_iterator(folders.rend()));
  return true;
}

}  // namespace qx
