// Where the Search Zone wizard's folder tree starts: the file-system roots read from the kernel's
// mount table, and the documents folder it proposes for a new zone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/documents_folder.h"
#include "app/file_system_roots.h"

namespace qx {
namespace {

// Of the seven lines, three parse. The good ones carry zero, one and two optional fields before
// the lone dash, so the file system and source have to be found from the dash and not by a fixed
// column. Dropped are the word without fields, the line without a dash, the one cut off after its
// file system, and the empty one. The last line has no newline and ends in a bare backslash, which
// must not cost the entry.
TEST(FileSystemRootsTest, MountTableLinesAreReadAndBrokenOnesSkipped) {
  const std::string text =
      "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "40 28 8:17 / /mnt/my\\040disk rw master:2 propagation:x - xfs /dev/sdb1 rw\n"
      "garbage\n"
      "41 28 8:18 / /no/separator rw ext4 /dev/sdb2 rw\n"
      "42 28 8:19 / /cut rw - ext4\n"
      "\n"
      "43 28 0:50 / /net rw - nfs4 server:/export rw\\";
  const std::vector<TMountEntry> mounts = ParseMountInfo(text);
  // Stops here on a wrong count, since the checks below index up to mounts[2].
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[0].MountPoint, "/");
  EXPECT_EQ(mounts[1].Device, "8:17");
  EXPECT_EQ(mounts[1].MountPoint, "/mnt/my disk");
  EXPECT_EQ(mounts[1].FileSystem, "xfs");
  EXPECT_EQ(mounts[1].Source, "/dev/sdb1");
  EXPECT_EQ(mounts[2].FileSystem, "nfs4");
  // Any bytes parse.
  EXPECT_TRUE(ParseMountInfo(std::string("\0- - -\n\\\\\\ - -", 14)).size() <= 1);
}

// Fifteen mounts become six roots: / and the home folder come first, the others follow sorted by
// path. A second mount of /srv/data and the mount on the home folder itself add no second entry.
// The zfs mount stays although its source is no /dev path, and cifs is what makes /net/share a
// network root.
TEST(FileSystemRootsTest, RootsAreSlashHomeAndRealMountsInPathOrder) {
  const std::vector<TMountEntry> mounts = {
      {"254:0", "/", "ext4", "/dev/vda"},
      {"0:21", "/proc", "proc", "proc"},
      {"0:24", "/dev/shm", "tmpfs", "tmpfs"},
      {"0:25", "/tmp", "tmpfs", "tmpfs"},
      {"8:33", "/srv/data", "ext4", "/dev/sdc1"},
      {"0:51", "/net/share", "cifs", "//server/share"},
      {"8:17", "/boot/efi", "vfat", "/dev/sda1"},
      {"7:0", "/var/snapimg", "squashfs", "/dev/loop0"},
      {"8:49", "/media/stick", "vfat", "/dev/sdd1"},  // removable
      {"8:34", "/home/ann", "ext4", "/dev/sdc2"},     // the home folder itself
      {"8:35", "/a|b", "ext4", "/dev/sdc3"},
      {"8:36", "/home/ann/.cache", "ext4", "/dev/sdc4"},
      {"8:33", "/srv/data", "ext4", "/dev/sdc1"},  // mounted twice
      {"8:37", "/aaa", "btrfs", "/dev/sdc5"},
      {"0:60", "/tank/photos", "zfs", "tank/photos"},
  };
  // Refuses one path and accepts the rest, so other missing mounts were dropped by RootsFromMounts
  // itself, whatever disks the machine has.
  const auto usable = [](const TMountEntry& mount) { return mount.MountPoint != "/media/stick"; };
  const std::vector<TFileSystemRoot> expected = {
      {"/", TRootKind::kFixed},          {"/home/ann", TRootKind::kFixed},
      {"/aaa", TRootKind::kFixed},       {"/net/share", TRootKind::kNetwork},
      {"/srv/data", TRootKind::kFixed},  {"/tank/photos", TRootKind::kFixed},
  };
  EXPECT_EQ(RootsFromMounts(mounts, "/home/ann", usable), expected);
  // With no mounts and no home folder, / is still offered.
  EXPECT_EQ(RootsFromMounts({}, "", usable), std::vector<TFileSystemRoot>{{"/"}});
}

// Runs on the real mount table, so it checks just what should hold on any machine.
TEST(FileSystemRootsTest, ThisSystemOffersTheRootFirst) {
  const std::vector<TFileSystemRoot> roots = FileSystemRoots();
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots[0].Path, "/");
  for (const TFileSystemRoot& root : roots) {
    EXPECT_TRUE(root.Path.starts_with("/")) << root.Path;
    // Matches anywhere in the path, so a root such as /data/proc would fail too.
    EXPECT_EQ(root.Path.find("/proc"), std::string::npos) << root.Path;
  }
}

TEST(DocumentsFolderTest, TheDocumentsEntryOfUserDirsWithHomeExpanded) {
  // An empty folder means that no usable entry was found: a relative path, an unclosed quote, a
  // key that merely begins with the right name, or no text. A trailing slash, a carriage return
  // and leading blanks are tolerated.
  const struct {
    const char* text;
    const char* folder;
  } cases[] = {
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       "/home/ann/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"/data/docs/\"\r\n", "/data/docs"},
      {"  XDG_DOCUMENTS_DIR=\"$HOME\"", "/home/ann"},
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"", ""},
      {"XDG_DOCUMENTS_DIR=\"", ""},
      {"XDG_DOCUMENTS_DIRX=\"/x\"", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DocumentsDirFromUserDirs(c.text, "/home/ann"), c.folder) << c.text;
  }
}

}  // namespace
}  // namespace qx
