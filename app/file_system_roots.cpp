/*
 * Turns the kernel's mount table into the list of folders offered as starting points.
 * FileSystemRoots reads the table and the home folder, ParseMountInfo splits the text into
 * entries, and RootsFromMounts filters, orders and removes duplicates. Checks that touch the disk
 * sit in IsUsableMount, which is passed in as a function, so parsing and selection work on plain
 * data.
 */
#include "app/file_system_roots.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "platform/files.h"
#include "platform/system_info.h"

namespace qx {
namespace {

// File systems on the network: offered like local disks, shown with the network picture.
constexpr std::array<std::string_view, 11> kNetworkFileSystems = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "ceph", "glusterfs", "afs", "9p", "virtiofs",
    "fuse.sshfs"};

// Local disks whose mount source is a pool or volume name instead of a device file.
constexpr std::array<std::string_view, 1> kPooledFileSystems = {"zfs"};

// Compressed program images (snaps and the like) live on block devices but hold no documents.
constexpr std::array<std::string_view, 1> kImageFileSystems = {"squashfs"};

// Areas of the system that are never a place for documents, with everything mounted below them.
constexpr std::array<std::string_view, 6> kSystemAreas = {"/proc", "/sys", "/dev",
                                                          "/run",  "/snap", "/boot"};

template <size_t N>
bool IsOneOf(std::string_view value, const std::array<std::string_view, N>& list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Undoes the kernel's escapes of blanks, tabs, line breaks and backslashes ("\040").
std::string DecodeMountField(std::string_view field) {
  std::string decoded;
  for (size_t i = 0; i < field.size(); ++i) {
    // An escape needs a backslash and three octal digits within the field; anything else is copied
    // unchanged. "\040" gives 0, 4 << 3 and 0, which is 32, a blank.
    if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
        IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
      decoded += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                   (field[i + 3] - '0'));
      i += 3;
    } else {
      decoded += field[i];
    }
  }
  return decoded;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start < line.size()) {
    const size_t end = std::min(line.find(' ', start), line.size());
    // Empty fields from doubled blanks are dropped, so the field numbers used by ParseMountInfo
    // stay right.
    if (end > start) fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

// The "/" after the folder name matters: "/dev/shm" is below "/dev", but "/devel" is not.
bool IsBelowOrAt(std::string_view path, std::string_view folder) {
  return path == folder ||
         (path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
          path[folder.size()] == '/');
}

bool HasHiddenFolder(std::string_view path) { return path.find("/.") != std::string_view::npos; }

bool IsOfferedMountPoint(std::string_view path) {
  if (path.empty() || path[0] != '/' || !IsStorablePath(path) || HasHiddenFolder(path)) {
    return false;
  }
  return std::none_of(kSystemAreas.begin(), kSystemAreas.end(),
                      [path](std::string_view area) { return IsBelowOrAt(path, area); });
}

// Network and pool file systems are accepted by type, because their source is not a device file.
// Others need a source below "/dev/", which leaves out pseudo file systems such as tmpfs and proc.
bool IsRealFileSystem(const TMountEntry& mount) {
  if (IsOneOf(mount.FileSystem, kNetworkFileSystems) ||
      IsOneOf(mount.FileSystem, kPooledFileSystems)) {
    return true;
  }
  return mount.Source.starts_with("/dev/") && !IsOneOf(mount.FileSystem, kImageFileSystems);
}

std::string ReadTrimmed(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) return {};
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The kernel's "removable" flag of a block device; a partition takes its disk's flag.
bool IsRemovableDevice(const std::string& device) {
  char resolved[PATH_MAX];
  if (realpath(("/sys/dev/block/" + device).c_str(), resolved) == nullptr) return false;
  const std::string folder(resolved);
  std::string flag = ReadTrimmed(folder + "/removable");
  // The folder of a partition has no "removable" file, so the flag is read from the parent folder,
  // that of the whole disk.
  if (flag.empty()) flag = ReadTrimmed(FileFolderPart(folder) + "/removable");
  return flag == "1";
}

bool IsUsableMount(const TMountEntry& mount) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link at the mount point is refused even if it leads
  // to a folder.
  if (lstat(mount.MountPoint.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // Network mounts skip the device question, having no local block device to ask about.
  return IsOneOf(mount.FileSystem, kNetworkFileSystems) || !IsRemovableDevice(mount.Device);
}

}  // namespace

bool IsStorablePath(std::string_view path) {
  return std::none_of(path.begin(), path.end(), [](char c) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from turning negative where char is
    // signed and passing for control bytes.
    return c == '|' || static_cast<unsigned char>(c) < 0x20;
  });
}

std::vector<TMountEntry> ParseMountInfo(std::string_view text) {
  std::vector<TMountEntry> mounts;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::vector<std::string_view> fields = SplitFields(text.substr(start, end - start));
    start = end + 1;
    // id, parent, device, root, mount point, options, optional fields..., "-", type, source.
    const auto separator = std::find(fields.begin() + std::min<size_t>(fields.size(), 6),
                                     fields.end(), std::string_view("-"));
    // Type and source must follow the separator. In "36 35 8:1 / /mnt/a rw - ext4 /dev/sda1 rw" it
    // is at index 6 with four fields from there on; without one the distance is 0 and the line is
    // skipped.
    if (fields.size() < 6 || fields.end() - separator < 3) continue;
    mounts.push_back({.Device = std::string(fields[2]),
                      .MountPoint = DecodeMountField(fields[4]),
                      .FileSystem = std::string(separator[1]),
                      .Source = DecodeMountField(separator[2])});
  }
  return mounts;
}

std::vector<TFileSystemRoot> RootsFromMounts(const std::vector<TMountEntry>& mounts,
                                             const std::string& home,
                                             const std::function<bool(const TMountEntry&)>& usable) {
  std::vector<TFileSystemRoot> roots = {{"/", TRootKind::kFixed}};
  // The size test leaves out an empty home and "/", which is already the first root. A home in a
  // system area or below a hidden folder is not offered either.
  if (home.size() > 1 && IsOfferedMountPoint(home)) roots.push_back({home, TRootKind::kFixed});
  std::vector<TFileSystemRoot> others;
  for (const TMountEntry& mount : mounts) {
    if (!IsRealFileSystem(mount) || !IsOfferedMountPoint(mount.MountPoint)) continue;
    const auto same = [&](const TFileSystemRoot& root) { return root.Path == mount.MountPoint; };
    // usable comes last because it may touch the disk; duplicates are settled first. A path whose
    // entry was refused is not recorded, so a later mount at the same point gets its own chance.
    if (std::any_of(roots.begin(), roots.end(), same) ||
        std::any_of(others.begin(), others.end(), same) || !usable(mount)) {
      continue;
    }
    others.push_back({mount.MountPoint, IsOneOf(mount.FileSystem, kNetworkFileSystems)
                                            ? TRootKind::kNetwork
                                            : TRootKind::kFixed});
  }
  std::sort(others.begin(), others.end(),
            [](const TFileSystemRoot& a, const TFileSystemRoot& b) { return a.Path < b.Path; });
  roots.insert(roots.end(), others.begin(), others.end());
  return roots;
}

std::vector<TFileSystemRoot> FileSystemRoots() {
  std::string mountinfo;
  ReadWholeFile("/proc/self/mountinfo", mountinfo);
  std::string home = GetEnv("HOME");
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  // A cleared home is not offered, so a wrong HOME does not give the tree a root that cannot be
  // opened.
  if (!DirectoryExists(home)) home.clear();
  return RootsFromMounts(ParseMountInfo(mountinfo), home, IsUsableMount);
}

}  // namespace qx
