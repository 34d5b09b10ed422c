// The zone watcher over real folders: what each change on disk reports, what is left out, the
// quiet time and an overflowing event queue. Every wait is bounded and polls the watcher.
#include "search/zone_watcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr milliseconds kQuiet(200);
constexpr auto kLongestWait = std::chrono::seconds(10);

class ZoneWatcherTest : public test::QuarrixTest {
 protected:
  // A zone folder "zone" with a.txt, old/f.txt and an excluded folder "zone/skip"; "outside" beside.
  void SetUp() override {
    zone_ = fs::canonical(env.Dir()).string() + "/zone";
    outside_ = fs::canonical(env.Dir()).string() + "/outside";
    MakeFolders();
  }

  void MakeFolders() {
    fs::remove_all(zone_);
    fs::remove_all(outside_);
    Write(zone_ + "/a.txt", "first");
    Write(zone_ + "/old/f.txt", "old");
    Write(zone_ + "/skip/s.txt", "skipped");
    Write(outside_ + "/in.txt", "moved in");
  }

  static void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
  }

  std::unique_ptr<ZoneWatcher> StartWatcher() {
    auto watcher = std::make_unique<ZoneWatcher>(std::vector<std::string>{zone_},
                                                 std::vector<std::string>{zone_ + "/skip"}, kQuiet);
    EXPECT_TRUE(watcher->Start());
    return watcher;
  }

  // Reads events until the watcher watches `count` folders or the wait ran out.
  static bool WatchesReach(ZoneWatcher& watcher, size_t count) {
    const auto end = std::chrono::steady_clock::now() + kLongestWait;
    while (watcher.WatchCount() != count && std::chrono::steady_clock::now() < end) {
      watcher.Wait(milliseconds(100));
    }
    return watcher.WatchCount() == count;
  }

  // Collects what the watcher reports until every expected path came or the wait ran out.
  static std::set<std::string> ReportedUntil(ZoneWatcher& watcher,
                                             const std::set<std::string>& expected) {
    std::set<std::string> reported;
    const auto end = std::chrono::steady_clock::now() + kLongestWait;
    while (!std::includes(reported.begin(), reported.end(), expected.begin(), expected.end()) &&
           std::chrono::steady_clock::now() < end) {
      watcher.Wait(milliseconds(100));
      for (std::string& path : watcher.Take().Paths) reported.insert(std::move(path));
    }
    return reported;
  }

  std::string zone_;
  std::string outside_;
};

TEST_F(ZoneWatcherTest, EachChangeOnDiskReportsItsPaths) {
  struct Case {
    const char* change;
    std::function<void(const std::string& zone, const std::string& outside)> act;
    std::vector<std::string> expected;  // below the zone folder
  };
  const Case cases[] = {
      {"edit", [](auto& z, auto&) { Write(z + "/a.txt", " more"); }, {"/a.txt"}},
      {"create", [](auto& z, auto&) { Write(z + "/new.txt", "new"); }, {"/new.txt"}},
      {"delete", [](auto& z, auto&) { fs::remove(z + "/a.txt"); }, {"/a.txt"}},
      {"rename", [](auto& z, auto&) { fs::rename(z + "/a.txt", z + "/b.txt"); },
       {"/a.txt", "/b.txt"}},
      {"move in", [](auto& z, auto& o) { fs::rename(o + "/in.txt", z + "/in.txt"); },
       {"/in.txt"}},
      {"move out", [](auto& z, auto& o) { fs::rename(z + "/a.txt", o + "/a.txt"); },
       {"/a.txt"}},
      {"folder with files",
       [](auto& z, auto&) {
         Write(z + "/sub/x.txt", "x");
         Write(z + "/sub/deeper/y.txt", "y");
       },
       {"/sub/x.txt", "/sub/deeper/y.txt"}},
      {"folder moved in",
       [](auto& z, auto& o) {
         Write(o + "/tree/t.txt", "t");
         fs::rename(o + "/tree", z + "/tree");
       },
       {"/tree/t.txt"}},
      {"folder deleted", [](auto& z, auto&) { fs::remove_all(z + "/old"); }, {"/old"}},
      {"folder moved out", [](auto& z, auto& o) { fs::rename(z + "/old", o + "/old"); },
       {"/old"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    MakeFolders();
    const auto watcher = StartWatcher();
    c.act(zone_, outside_);
    std::set<std::string> expected;
    for (const std::string& path : c.expected) expected.insert(zone_ + path);
    const std::set<std::string> reported = ReportedUntil(*watcher, expected);
    EXPECT_TRUE(std::includes(reported.begin(), reported.end(), expected.begin(), expected.end()))
        << testing::PrintToString(reported);
  }
}

TEST_F(ZoneWatcherTest, NewFoldersAreWatchedAndGoneOnesDropped) {
  const auto started = StartWatcher();
  ZoneWatcher& watcher = *started;
  const size_t watched = watcher.WatchCount();
  EXPECT_EQ(watched, 2u);  // the zone folder and "old"; "skip" is excluded
  fs::create_directories(zone_ + "/later");
  ASSERT_TRUE(WatchesReach(watcher, watched + 1));
  Write(zone_ + "/later/l.txt", "written into a folder made while watching");
  EXPECT_EQ(ReportedUntil(watcher, {zone_ + "/later/l.txt"}).count(zone_ + "/later/l.txt"), 1u);
  EXPECT_EQ(watcher.WatchCount(), watched + 1);

  fs::rename(zone_ + "/later", outside_ + "/later");
  EXPECT_EQ(ReportedUntil(watcher, {zone_ + "/later"}).count(zone_ + "/later"), 1u);
  EXPECT_EQ(watcher.WatchCount(), watched);
  // A folder moved out is not heard of any more.
  Write(outside_ + "/later/gone.txt", "outside");
  Write(zone_ + "/marker.txt", "marker");
  EXPECT_EQ(ReportedUntil(watcher, {zone_ + "/marker.txt"}),
            std::set<std::string>{zone_ + "/marker.txt"});
}

TEST_F(ZoneWatcherTest, ExcludedFoldersAndHiddenNamesAreLeftOut) {
  const auto started = StartWatcher();
  ZoneWatcher& watcher = *started;
  Write(zone_ + "/skip/s.txt", " changed");
  Write(zone_ + "/skip/deep/d.txt", "new");
  Write(zone_ + "/.hidden.txt", "hidden");
  Write(zone_ + "/.git/config", "hidden folder");
  // Events come in order: once the marker is reported, whatever came before it was too.
  Write(zone_ + "/marker.txt", "marker");
  EXPECT_EQ(ReportedUntil(watcher, {zone_ + "/marker.txt"}),
            std::set<std::string>{zone_ + "/marker.txt"});
}

TEST_F(ZoneWatcherTest, ABurstIsReportedOnceAfterItsQuietTimeAndAgainAfterANewChange) {
  const auto started = StartWatcher();
  ZoneWatcher& watcher = *started;
  const std::string path = zone_ + "/a.txt";
  std::chrono::steady_clock::time_point last_write;
  int reports = 0;
  for (int i = 0; i < 10; ++i) {
    Write(path, " burst");
    last_write = std::chrono::steady_clock::now();
    watcher.Wait(milliseconds(20));
    reports += static_cast<int>(watcher.Take().Paths.size());
  }
  EXPECT_EQ(reports, 0);  // each write came before the quiet time since the one before it ended
  const std::set<std::string> reported = ReportedUntil(watcher, {path});
  EXPECT_GE(std::chrono::steady_clock::now() - last_write, kQuiet);
  EXPECT_EQ(reported, std::set<std::string>{path});

  // Changed again after it was handed over (while the caller indexes it): reported again.
  Write(path, " again");
  EXPECT_EQ(ReportedUntil(watcher, {path}), std::set<std::string>{path});
}

// A zone folder that is not there at the start (a disk not mounted yet), or that is deleted and
// made again, is watched once it is there and asks once for a full update; one that stays as it
// is never does.
TEST_F(ZoneWatcherTest, AZoneFolderThatComesBackIsWatchedAndAsksOnceForAFullUpdate) {
  struct Case {
    const char* what;
    std::function<void(const std::string& zone)> before_start;
    std::function<void(const std::string& zone, ZoneWatcher& watcher)> while_watching;
  };
  const Case cases[] = {
      {"missing at the start", [](auto& z) { fs::remove_all(z); },
       [](auto& z, auto&) { Write(z + "/a.txt", "back"); }},
      {"deleted and made again", [](auto&) {},
       [](auto& z, ZoneWatcher& watcher) {
         fs::remove_all(z);
         EXPECT_EQ(ReportedUntil(watcher, {z}).count(z), 1u);
         watcher.LookAtZoneFolders();
         Write(z + "/a.txt", "back");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFolders();
    c.before_start(zone_);
    const auto started = StartWatcher();
    ZoneWatcher& watcher = *started;
    watcher.LookAtZoneFolders();
    EXPECT_FALSE(watcher.Take().FolderReturned);
    c.while_watching(zone_, watcher);
    watcher.LookAtZoneFolders();
    EXPECT_TRUE(watcher.Take().FolderReturned);
    watcher.LookAtZoneFolders();
    EXPECT_FALSE(watcher.Take().FolderReturned);
    // Watched again: a file written now is heard of.
    Write(zone_ + "/later/l.txt", "written after the folder came back");
    EXPECT_EQ(ReportedUntil(watcher, {zone_ + "/later/l.txt"}).count(zone_ + "/later/l.txt"), 1u);
  }
}

// A zone folder that is a mount point: unmounting leaves an empty folder there, which is not taken
// for the zone coming back (its update would find nothing and take every document out); mounting
// again is. Mounts need root: the test runs in a mount namespace of its own.
TEST_F(ZoneWatcherTest, AZoneFolderOnADiskIsWatchedAgainWhenTheDiskIsMountedAgain) {
  if (unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "mounting needs root: " << std::strerror(errno);
  }
  fs::remove_all(zone_);
  fs::create_directories(zone_);
  const auto mount_disk = [this] {
    ASSERT_EQ(mount("disk", zone_.c_str(), "tmpfs", 0, nullptr), 0) << std::strerror(errno);
    Write(zone_ + "/on-disk.txt", "on the disk");
  };
  mount_disk();
  const auto started = StartWatcher();
  ZoneWatcher& watcher = *started;
  ASSERT_EQ(umount(zone_.c_str()), 0) << std::strerror(errno);
  watcher.Wait(milliseconds(200));
  watcher.LookAtZoneFolders();
  EXPECT_FALSE(watcher.Take().FolderReturned);
  mount_disk();
  watcher.LookAtZoneFolders();
  EXPECT_TRUE(watcher.Take().FolderReturned);
  Write(zone_ + "/later.txt", "written after the disk came back");
  EXPECT_EQ(ReportedUntil(watcher, {zone_ + "/later.txt"}).count(zone_ + "/later.txt"), 1u);
}

TEST_F(ZoneWatcherTest, AnOverflowingQueueAsksOnceForAFullUpdate) {
  int queue_length = 16384;
  std::string limit;
  if (ReadWholeFile("/proc/sys/fs/inotify/max_queued_events", limit)) {
    queue_length = std::stoi(limit);
  }
  const auto started = StartWatcher();
  ZoneWatcher& watcher = *started;
  // Each new file costs two events (made, closed after writing), none read meanwhile.
  for (int i = 0; i <= queue_length / 2 + 1; ++i) Write(zone_ + "/f" + std::to_string(i), "x");
  bool asked = false;
  const auto end = std::chrono::steady_clock::now() + kLongestWait;
  while (!asked && std::chrono::steady_clock::now() < end) {
    watcher.Wait(milliseconds(100));
    asked = watcher.Take().NeedsFullUpdate;
  }
  EXPECT_TRUE(asked);
  watcher.Wait(milliseconds(0));
  EXPECT_FALSE(watcher.Take().NeedsFullUpdate);
  EXPECT_FALSE(watcher.Limited());
}

}  // namespace
}  // namespace qx
