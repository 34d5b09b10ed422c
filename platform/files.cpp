/*
 * Splits, joins and matches paths as plain text, and wraps the POSIX calls that examine, create,
 * delete, read and replace files. The path helpers do no file access, and the disk functions build
 * on them: the parent folder found by text drives folder creation, temporary file placement and
 * folder flushing. Nothing is kept between calls, and failures come back as return values.
 * Replacing a file runs in a fixed order: write a temporary, flush it, rename it, then flush the
 * folder.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace qx {

// An empty folder returns the name unchanged, leading slashes included. Otherwise "/a//" and "/b"
// give "/a/b"; trimming stops at one character, so the root stays "/" and gets no second slash.
std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string out(folder);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  size_t skip = 0;
  while (skip < name.size() && name[skip] == '/') ++skip;
  if (out.back() != '/') out.push_back('/');
  out.append(name.substr(skip));
  return out;
}

std::string FileNamePart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FileFolderPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string FileExtension(std::string_view path) {
  // Searching the file name part alone keeps a dot in a folder from counting: "/a.b/c" has no
  // extension. A name like ".profile" is all extension.
  const std::string name = FileNamePart(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

bool IsAtOrBelow(std::string_view path, std::string_view folder) {
  // The root ends in the separator itself, so the boundary test below would look at the "a" of
  // "/a" and reject it.
  if (folder == "/") return path.starts_with('/');
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

namespace {

// Iterative wildcard match with one backtrack point: linear in practice, never recursive.
bool WildcardMatch(std::string_view name, std::string_view mask) {
  // `star` is the last "*" seen and `resume` the name position where its run currently ends. On a
  // mismatch the run grows by one character and matching restarts behind the star: "aab" against
  // "*ab" fails at the second "a", then matches from position 1.
  size_t n = 0, m = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
  // A mask ending in ".*" also matches names without a dot ("*.*" is every name).
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
      WildcardMatch(name, mask.substr(0, mask.size() - 2)))
    return true;
  return WildcardMatch(name, mask);
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t FileSize64(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool MakeDirectories(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  if (DirectoryExists(path)) return true;
  const std::string parent = FileFolderPart(path);
  // The root is its own folder part, so `parent != path` ends the recursion there; a relative path
  // ends it with an empty parent.
  if (!parent.empty() && parent != path && !MakeDirectories(parent, mode)) return false;
  // Another process may create the folder after the check above, so EEXIST still counts as success
  // if a folder is there.
  return mkdir(path.c_str(), mode) == 0 || (errno == EEXIST && DirectoryExists(path));
}

DeleteResult DeleteFilesByMask(const std::string& folder, std::string_view mask,
                               std::string* failed_path) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return DeleteResult::Ok;  // nothing there, nothing to delete
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || !MatchesMask(name, mask)) continue;
    const std::string path = JoinPath(folder, name);
    struct stat st{};
    // lstat does not follow links, so a symbolic link is skipped even when it points to a regular
    // file.
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (unlink(path.c_str()) != 0) {
      if (failed_path) *failed_path = path;
      return DeleteResult::Failed;
    }
  }
  return DeleteResult::Ok;
}

// A failed open leaves `out` as it was; a failed read leaves the bytes read so far in it. An
// interrupted read is simply repeated.
bool ReadWholeFile(const std::string& path, std::string& out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ok = false;
      break;
    }
  }
  close(fd);
  return ok;
}

namespace {

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may accept fewer bytes than offered: if 4 of 10 are taken, the next round offers the
    // remaining 6.
    content.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

namespace {

// Flushes the folder holding `path`, which makes a rename in it durable. Errors are ignored, since
// the rename has already taken effect.
void SyncFolder(const std::string& path) {
  const std::string folder = FileFolderPart(path).empty() ? "." : FileFolderPart(path);
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

}  // namespace

bool ExchangeFolders(const std::string& first, const std::string& second) {
  if (renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0) {
    return false;
  }
  SyncFolder(first);
  if (FileFolderPart(first) != FileFolderPart(second)) SyncFolder(second);
  return true;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view content) {
  const std::string name = std::string(".").append(FileNamePart(path)).append(".XXXXXX");
  // The temporary must share the target's folder because rename cannot cross file systems.
  std::string temp = JoinPath(FileFolderPart(path).empty() ? "." : FileFolderPart(path), name);
  // mkstemp fills in the X's inside `temp`, which from here on names the real file.
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat old{};
  const mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : [] {
    // umask can be read only by setting it, hence the second call that restores it. A mask of 027
    // yields mode 0640.
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0644 & ~mask);
  }();
  // mkstemp creates the file with owner-only access, so the mode is set explicitly. The flush
  // comes before the rename so that the new name cannot reach the disk ahead of its content.
  const bool written = fchmod(fd, mode) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
  // Kept out of the chain above so that the descriptor is closed even after a failed write.
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  // The rename itself must reach the disk too, or a power cut may bring the old file back.
  SyncFolder(path);
  return true;
}

}  // namespace qx
