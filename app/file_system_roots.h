// The roots the folder tree of the Search Zone wizard starts from: "/", the user's home folder and
// the mount points of the real file systems (local disks and network shares; pseudo file systems,
// removable media and system areas are left out).
//
// ParseMountInfo reads the text of /proc/self/mountinfo; any bytes parse, and lines that are not
// mount lines are skipped. RootsFromMounts picks and orders the roots: "/" first, then the home
// folder, then the other mount points by path, each once. Paths are native bytes. A mount point
// holding "|", a control byte or a hidden folder is never offered: such paths cannot be stored in
// a zone's lists. No state; any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

struct TMountEntry {
  std::string Device;      // "major:minor"
  std::string MountPoint;  // octal escapes (\040 and the like) decoded
  std::string FileSystem;  // type, such as "ext4" or "nfs4"
  std::string Source;      // such as "/dev/sda1" or "server:/export"
};

enum class TRootKind { kFixed, kNetwork };

struct TFileSystemRoot {
  std::string Path;
  TRootKind Kind = TRootKind::kFixed;

  bool operator==(const TFileSystemRoot&) const = default;
};

std::vector<TMountEntry> ParseMountInfo(std::string_view text);

// `usable` answers for a mount that passed the type and path rules whether its device and mount
// point may be offered (FileSystemRoots: a folder on a device that is not removable).
std::vector<TFileSystemRoot> RootsFromMounts(const std::vector<TMountEntry>& mounts,
                                             const std::string& home,
                                             const std::function<bool(const TMountEntry&)>& usable);

// The roots of this system, from /proc/self/mountinfo, $HOME and sysfs.
std::vector<TFileSystemRoot> FileSystemRoots();

// Whether a folder path may be stored in a zone's lists: no "|" and no byte below 0x20.
bool IsStorablePath(std::string_view path);

}  // namespace qx
