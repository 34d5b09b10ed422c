// quarrix-cli: the terminal front of Quarrix. It uses the search interface with the same hives and
// index folders as the window program (running the user's first-run setup when needed) and offers
// the zone jobs, queries with the results browser's extracts and marks, and the query translator.
// Exit status: 0 success (a search with hits), 1 a search without hits, 2 an error.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/arguments.h"
#include "cli/hit_output.h"
#include "common/data_source_interface.h"
#include "common/descriptor.h"
#include "engine/result_codes.h"
#include "platform/codepage.h"
#include "platform/file_write_lock.h"
#include "platform/files.h"
#include "platform/line_list.h"
#include "platform/messages.h"
#include "platform/number.h"
#include "search/file_pack.h"
#include "search/first_run.h"
#include "search/hits/hit_sort.h"
#include "search/hits/page_list.h"
#include "search/hits/si_documents.h"
#include "search/live_zones.h"
#include "search/ql_translator.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "search/text_utilities.h"
#include "search/train.h"
#include "search/zone_status_hook.h"

namespace qx::cli {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitNoHits = 1;
constexpr int kExitError = 2;

constexpr const char* kUsage =
    "Usage: quarrix-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "  zones                              list the search zones\n"
    "  types                              list the converters and their extensions\n"
    "  create NAME --type T... --dir D... [--exclude X...]\n"
    "                                     make a zone and index it (T: an extension such as\n"
    "                                     txt, or \"all\")\n"
    "  extend NAME [--type T...] [--dir D...] [--exclude X...]\n"
    "                                     add types and folders to a zone and index what is new\n"
    "  update NAME | update --due         bring a zone (or every zone that is due) up to date\n"
    "  update NAME --reindex              index every document of a zone again, from scratch\n"
    "  compact NAME                       build a zone's index anew, giving back the room\n"
    "                                     of removed documents (an update does it by itself)\n"
    "  delete NAME                        delete a zone and its index\n"
    "  schedule NAME daily|weekly|monthly|never|live\n"
    "                                     live: changes are indexed as they happen while\n"
    "                                     \"quarrix-cli watch\" runs\n"
    "  search NAME QUERY [--page N] [--sort folder|date|name] [--desc] [--json | --paths]\n"
    "                                     --paths: every hit's path, one a line, all pages\n"
    "  watch [NAME...]                    keep the live zones (or the named ones) up to date as\n"
    "                                     files change, until Ctrl-C\n"
    "  translate QUERY                    show how a query is read\n"
    "  convert FILE                       the fields the zone data source gives for a file\n"
    "  install-plugin FILE                register a converter library (a .so plug-in)\n"
    "\n"
    "Exit status: 0 done (a search found documents), 1 a search found nothing, 2 an error.\n"
    "Ctrl-C stops a running job; the index keeps what was added.\n";

void Fail(const std::string& text) { std::fprintf(stderr, "quarrix-cli: %s\n", text.c_str()); }

// The stop flag of this run: Ctrl-C (and SIGTERM while watching) sets it, the search interface's
// jobs and the hit views poll it. It has static storage because a signal handler sets it.
int32_t StopRequested = 0;

extern "C" void OnInterrupt(int) { StopRequested = 1; }

// Hooks that turn the program's messages into lines on stderr.
void InstallTerminalHooks() {
  SetMessageBoxHook([](std::string_view text, std::string_view title) {
    std::fprintf(stderr, "%s: %s\n", std::string(title).c_str(), AnsiToUtf8(text).c_str());
  });
  SetProcessMessagesHook([] {});
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;  // a second Ctrl-C ends the program at once
  sigaction(SIGINT, &action, nullptr);
}

// A job's progress on stderr when it is a terminal: one line, redrawn, with the documents done (of
// the total, once counted) and the document being read. `si` must outlive the jobs.
void ShowJobProgress(const TSI_QX& si) {
  if (!isatty(STDERR_FILENO)) return;
  SetZoneStatusHook([&si](std::string_view name, std::string_view mode) {
    if (!name.empty() || mode.empty()) return;
    std::string file = DisplayPath(std::string(mode));
    if (file.size() > 60) file = "..." + file.substr(file.size() - 57);
    std::string done = std::to_string(si.DoneDocs);
    if (si.TotalDocs > 0) done += " of " + std::to_string(si.TotalDocs);
    std::fprintf(stderr, "\r\033[K%s  %s", done.c_str(), file.c_str());
    std::fflush(stderr);
  });
}

void EndProgressLine() {
  if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\r\033[K");
}

void AddNew(std::vector<std::string>& entries, const std::vector<std::string>& added) {
  for (const std::string& entry : added) {
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
  }
}

// Whether the "Name|extensions" entries have a converter of that name.
bool HasConverter(const std::vector<std::string>& converters, std::string_view name) {
  return std::any_of(converters.begin(), converters.end(), [&](const std::string& entry) {
    return std::string_view(entry).substr(0, entry.find('|')) == name;
  });
}

// "Name.EXT" entries of the zone's type list for the extensions asked for ("txt", ".TXT"), or for
// all of them and every other file ("all").
bool FileTypes(const std::vector<std::string>& converters, const std::vector<std::string>& wanted,
               std::vector<std::string>& types) {
  for (std::string want : wanted) {
    if (!want.starts_with(".") && !AnsiSameText(want, "all")) want = "." + want;
    bool found = false;
    for (const std::string& entry : converters) {
      const size_t bar = entry.find('|');
      if (bar == std::string::npos) continue;
      const std::string name = entry.substr(0, bar);
      for (size_t start = bar + 1; start < entry.size();) {
        const size_t end = std::min(entry.find('|', start), entry.size());
        const std::string extension = entry.substr(start, end - start);
        if (!extension.empty() && (AnsiSameText(want, "all") || AnsiSameText(want, extension))) {
          AddNew(types, {name + extension});
          found = true;
        }
        start = end + 1;
      }
    }
    if (AnsiSameText(want, "all") && HasConverter(converters, kPlainTextConverter)) {
      AddNew(types, {std::string(kAnyOtherFileType)});
    }
    if (!found) {
      Fail("no converter reads " + want + " (see quarrix-cli types)");
      return false;
    }
  }
  return true;
}

std::vector<std::string> AbsoluteFolders(const std::vector<std::string>& folders) {
  std::vector<std::string> absolute;
  for (const std::string& folder : folders) {
    std::error_code ignored;
    std::string path = std::filesystem::absolute(folder, ignored).lexically_normal().string();
    while (path.size() > 1 && path.ends_with("/")) path.pop_back();
    absolute.push_back(path);
  }
  return absolute;
}

const char* ScheduleName(int32_t shedule) {
  static const char* const kNames[] = {"daily", "weekly", "monthly", "never", "live"};
  return shedule >= 0 && shedule <= kLive ? kNames[shedule] : "never";
}

// A field value on one line: CR, LF and TAB written as \r, \n and \t, and so a backslash as \\.
std::string OneLine(const std::string& utf8) {
  std::string out;
  for (const char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// A count with its thousands set off by commas: "3,210".
std::string Grouped(uint32_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// The zone data source's stamp of a file: DOS time << 16 | DOS date of its modification, local
// time, clamped to the years DOS dates hold.
int32_t FileStamp(const struct stat& info) {
  std::tm local{};
  localtime_r(&info.st_mtim.tv_sec, &local);
  const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
  const uint32_t date = ((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday;
  const uint32_t time = (local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2);
  return static_cast<int32_t>((time << 16) | date);
}

// The main window's answer to a search code other than hits.
std::string SearchMessage(ResultCode code) {
  switch (code) {
    case QX_FAILED: return "Cannot open database.";
    case QX_OK: return "Documents not found!";
    case QX_UNKNOWN_FIELD: return "Irrelevant query! Document property is incorrect.";
    case QX_ALL_WORDS_REJECTED:
      return "Irrelevant query! Word(s) is too short or in 'ignore' dictionary.";
    case QX_QUERY_SYNTAX: return "Syntax error in query. Please check your query parameters.";
    default: return "";
  }
}

// Names on stderr the files a zone job could not read, after its closing line.
void ReportUnreadable(const TqxKernel::IndexRunFigures& run) {
  if (run.Unreadable.empty()) return;
  std::fprintf(stderr, "%s file(s) could not be read:\n",
               Grouped(static_cast<uint32_t>(run.Unreadable.size())).c_str());
  for (const std::string& path : run.Unreadable) std::fprintf(stderr, "  %s\n", path.c_str());
}

// What the closing line of a zone job adds when the job could not look for what is gone.
std::string RunRemark(const TqxKernel::IndexRunFigures& run) {
  if (StopRequested != 0) return " (stopped)";
  if (!run.Pruned) return " (not every folder could be read: nothing was removed)";
  if (run.Compacted) return ", index compacted";
  return "";
}

class Front {
 public:
  explicit Front(const Arguments& args) : args_(args) {}

  int Run() {
    const std::string& command = args_.Command;
    if (command == "translate") return Translate();
    if (command == "install-plugin") return InstallPlugin();
    if (!Start()) return kExitError;
    if (command == "zones") return Zones();
    if (command == "types") return Types();
    if (command == "create" || command == "extend") return CreateOrExtend(command == "create");
    if (command == "update") return Update();
    if (command == "delete") return Delete();
    if (command == "compact") return Compact();
    if (command == "schedule") return Schedule();
    if (command == "search") return Search();
    if (command == "convert") return Convert();
    if (command == "watch") return Watch();
    Fail("unknown command \"" + command + "\" (see quarrix-cli --help)");
    return kExitError;
  }

 private:
  bool Start() {
    const std::string program_path = RegReadString(RegRoot::LocalMachine, SettingsKey, "Path");
    if (program_path.empty()) {
      Fail("Unable to start program. Please reinstall.");
      return false;
    }
    RunFirstRunSetup(program_path);
    si_ = std::make_unique<TSI_QX>(program_path, std::string(SettingsKey), StopRequested);
    if (si_->StartStatus != QX_OK) {
      Fail("Unable to start program. Please reinstall.");
      return false;
    }
    ShowJobProgress(*si_);
    return true;
  }

  bool Need(size_t words, const char* what) {
    if (args_.Words.size() == words) return true;
    Fail(std::string("usage: quarrix-cli ") + what);
    return false;
  }

  TTrain* Zone(const std::string& name) {
    TTrain* zone = si_->TrainList->Find(Utf8ToAnsi(name));
    if (zone == nullptr) Fail("no search zone \"" + name + "\" (see quarrix-cli zones)");
    return zone;
  }

  int Done(ResultCode code, const std::string& what) {
    EndProgressLine();
    if (code == QX_OK) return kExitOk;
    Fail(what + " failed (code " + std::to_string(code) + ")");
    return kExitError;
  }

  int Zones() {
    for (const auto& zone : si_->TrainList->Trains) {
      std::string dirs;
      for (const std::string& dir : SplitLineList(zone->Dirs)) {
        if (!dirs.empty()) dirs += ';';
        dirs += dir;
      }
      const char* schedule =
          zone->Status == kZoneUnavailable ? "unavailable" : ScheduleName(zone->Shedule);
      std::printf("%s\t%s\t%s\n", AnsiToUtf8(zone->Name).c_str(), schedule, dirs.c_str());
    }
    return kExitOk;
  }

  int Types() {
    if (si_->ReloadConverters() != QX_OK) return Done(QX_FAILED, "reading the converters");
    for (const std::string& entry : si_->Converters) {
      const size_t bar = entry.find('|');
      std::string extensions = bar == std::string::npos ? "" : entry.substr(bar + 1);
      std::replace(extensions.begin(), extensions.end(), '|', ' ');
      std::printf("%s\t%s\n", AnsiToUtf8(entry.substr(0, bar)).c_str(), extensions.c_str());
    }
    return kExitOk;
  }

  int CreateOrExtend(bool create) {
    if (!Need(1, create ? "create NAME --type T... --dir D... [--exclude X...]"
                        : "extend NAME [--type T...] [--dir D...] [--exclude X...]")) {
      return kExitError;
    }
    const std::string name = Utf8ToAnsi(args_.Words[0]);
    std::vector<std::string> types;
    std::vector<std::string> dirs;
    std::vector<std::string> excluded;
    if (!create) {
      const TTrain* zone = Zone(args_.Words[0]);
      if (zone == nullptr) return kExitError;
      types = SplitLineList(zone->FileTypes);
      dirs = SplitLineList(zone->Dirs);
      excluded = SplitLineList(zone->DirsExclude);
    } else if (!args_.Has("type") || !args_.Has("dir")) {
      Fail("create needs --type and --dir");
      return kExitError;
    } else if (HasOuterBlanks(name)) {
      Fail("a search zone name cannot begin or end with a blank");
      return kExitError;
    } else if (!IsValidZoneName(name)) {
      Fail("\"" + args_.Words[0] +
           "\" cannot name a search zone (no : ; , \\ \" / ? * > < | [ ] ^ =, "
           "no control characters, no dot at either end)");
      return kExitError;
    }
    if (si_->ReloadConverters() != QX_OK ||
        !FileTypes(si_->Converters, args_.Values("type"), types)) {
      return kExitError;
    }
    AddNew(dirs, AbsoluteFolders(args_.Values("dir")));
    AddNew(excluded, AbsoluteFolders(args_.Values("exclude")));
    const ResultCode code = create ? si_->CreateBase(name, JoinLineList(types), JoinLineList(dirs),
                                                     JoinLineList(excluded))
                                   : si_->AppendBase(name, JoinLineList(types), JoinLineList(dirs),
                                                     JoinLineList(excluded));
    if (code == QX_DATABASE_EXISTS) {
      Fail("a search zone \"" + args_.Words[0] + "\" exists already");
      return kExitError;
    }
    const int result = Done(code, create ? "creating the zone" : "extending the zone");
    if (result == kExitOk) {
      const TqxKernel::IndexRunFigures& run = si_->LastRun;
      std::printf("%s: %s document(s) indexed", args_.Words[0].c_str(),
                  Grouped(run.Added).c_str());
      if (!create) std::printf(", %s removed", Grouped(run.Removed).c_str());
      std::printf("%s\n", RunRemark(run).c_str());
      ReportUnreadable(run);
    }
    return result;
  }

  int UpdateOne(const std::string& name) {
    const int result = Done(si_->UpdateZone(name), "updating " + AnsiToUtf8(name));
    if (result == kExitOk) {
      const TqxKernel::IndexRunFigures& run = si_->LastRun;
      std::printf("%s: updated, %s checked, %s added, %s removed%s\n", AnsiToUtf8(name).c_str(),
                  Grouped(run.Checked).c_str(), Grouped(run.Added).c_str(),
                  Grouped(run.Removed).c_str(), RunRemark(run).c_str());
      ReportUnreadable(run);
    }
    return result;
  }

  int Update() {
    if (args_.Has("due")) {
      if (!Need(0, "update --due")) return kExitError;
      // Each update makes its zone no longer due; the bound guards against a zone that cannot be.
      for (size_t i = 0; i < si_->TrainList->Trains.size() && StopRequested == 0; ++i) {
        const std::string due = si_->TrainList->DueZone();
        if (due.empty()) break;
        if (UpdateOne(due) != kExitOk) return kExitError;
      }
      return kExitOk;
    }
    if (!Need(1, "update NAME [--reindex]") || Zone(args_.Words[0]) == nullptr) return kExitError;
    // Every document read again, for words indexed by an older program.
    if (args_.Has("reindex")) return Rebuild("re-indexing", "re-indexed");
    return UpdateOne(Utf8ToAnsi(args_.Words[0]));
  }

  // Watches the zones named, whatever their schedule, or without names every live zone, following
  // the stored zones as they change (a zone made live is watched, one deleted or no longer live is
  // dropped, one whose folders changed is watched again). A zone is updated in full when its
  // watching starts (what changed while nothing watched it); then the changed files are brought
  // into the index as they become quiet, a line per file indexed or removed, until SIGINT or
  // SIGTERM. A zone whose events were lost, or that has folders the watch limit left unwatched,
  // is updated in full. One watch of the live zones runs per user: another waits until it ends.
  int Watch() {
    const bool follow_live = args_.Words.empty();
    if (follow_live && si_->TrainList->LiveZoneNames().empty()) {
      Fail("no live search zone (see quarrix-cli schedule)");
      return kExitError;
    }
    for (const std::string& word : args_.Words) {
      if (Zone(word) == nullptr) return kExitError;
    }
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigaction(SIGTERM, &action, nullptr);
    std::unique_ptr<FileWriteLock> only_watch;
    if (follow_live && !(only_watch = WaitToBeTheOnlyWatch())) return kExitOk;
    LiveZones live;
    if (!follow_live && !StartWatching(live, Utf8ToAnsiAll(args_.Words))) return kExitError;
    auto next_look = std::chrono::steady_clock::now();
    while (StopRequested == 0) {
      if (follow_live && std::chrono::steady_clock::now() >= next_look) {
        if (!FollowLiveZones(live)) return kExitError;
        next_look = std::chrono::steady_clock::now() + kLookForZoneChanges;
      }
      live.Wait(std::chrono::seconds(1));
      for (const LiveZones::Due& due : live.TakeDue()) {
        if (StopRequested != 0) break;
        live.Finished(due.Zone, UpdateDue(due));
        std::fflush(stdout);
      }
    }
    return kExitOk;
  }

  static constexpr auto kLookForZoneChanges = std::chrono::seconds(5);

  static std::vector<std::string> Utf8ToAnsiAll(const std::vector<std::string>& words) {
    std::vector<std::string> names;
    for (const std::string& word : words) names.push_back(Utf8ToAnsi(word));
    return names;
  }

  // The lock that makes this the user's only watch of the live zones, taken when another watch
  // ends; null when a signal came first.
  std::unique_ptr<FileWriteLock> WaitToBeTheOnlyWatch() {
    const std::string lock_path = si_->TrainList->DbPath + "/quarrix-watch";
    bool told = false;
    while (StopRequested == 0) {
      auto lock = std::make_unique<FileWriteLock>(lock_path, FileWriteLock::Wait::No);
      if (lock->Held()) return lock;
      if (!told) {
        Fail("another \"quarrix-cli watch\" keeps the live zones up to date; "
             "waiting until it ends");
        told = true;
      }
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return nullptr;
  }

  // Starts watching the zones and updates each in full once.
  bool StartWatching(LiveZones& live, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      if (!live.Watch(*si_->TrainList->Find(name), si_->TrainList->DbPath)) {
        Fail("cannot watch " + AnsiToUtf8(name) + ": " + std::strerror(errno));
        return false;
      }
    }
    for (const std::string& name : names) live.Finished(name, UpdateOne(name) == kExitOk);
    std::fflush(stdout);
    return true;
  }

  // Reads the stored zones again and watches the live ones as they are now.
  bool FollowLiveZones(LiveZones& live) {
    si_->RefreshZones();
    const std::vector<std::string> wanted = si_->TrainList->LiveZoneNames();
    const auto in = [](const std::vector<std::string>& names, const std::string& name) {
      return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const std::string& name : live.Zones()) {
      if (in(wanted, name) && live.WatchesAsIs(*si_->TrainList->Find(name))) continue;
      live.Unwatch(name);
      if (!in(wanted, name)) std::printf("%s: no longer watched\n", AnsiToUtf8(name).c_str());
    }
    const std::vector<std::string> watched = live.Zones();
    std::vector<std::string> added;
    for (const std::string& name : wanted) {
      if (!in(watched, name)) added.push_back(name);
    }
    return StartWatching(live, added);
  }

  // Brings a due zone's changes into its index; false when the update did not finish.
  bool UpdateDue(const LiveZones::Due& due) {
    const std::string zone = AnsiToUtf8(due.Zone);
    if (due.Overflowed) Fail(zone + ": changes came too fast to follow, updating the zone");
    if (due.WatchLimitReached) {
      Fail(zone + ": the watch limit (fs.inotify.max_user_watches) is reached; "
                  "the zone is updated in full every 10 minutes");
    }
    return due.Full ? UpdateOne(due.Zone) == kExitOk : UpdatePaths(due.Zone, due.Paths);
  }

  // Brings the changed paths of a watched zone into its index: a line per file indexed or removed.
  bool UpdatePaths(const std::string& name, const std::vector<std::string>& paths) {
    if (paths.empty()) return true;
    const ResultCode code = si_->UpdatePaths(name, paths);
    if (code != QX_OK) {
      Fail("updating " + AnsiToUtf8(name) + " failed (code " + std::to_string(code) + ")");
      return false;
    }
    const TqxKernel::IndexRunFigures& run = si_->LastRun;
    for (const std::string& path : run.IndexedPaths) {
      std::printf("%s: indexed %s\n", AnsiToUtf8(name).c_str(), path.c_str());
    }
    for (const std::string& path : run.RemovedPaths) {
      std::printf("%s: removed %s\n", AnsiToUtf8(name).c_str(), path.c_str());
    }
    ReportUnreadable(run);
    return true;
  }

  int Compact() {
    if (!Need(1, "compact NAME") || Zone(args_.Words[0]) == nullptr) return kExitError;
    return Rebuild("compacting", "compacted");
  }

  // Builds the zone of the first word anew beside its index and swaps it in.
  int Rebuild(const std::string& doing, const char* done) {
    const std::string name = Utf8ToAnsi(args_.Words[0]);
    const ResultCode code = si_->CompactZone(name);
    const std::string what = doing + " " + args_.Words[0];
    if (code == QX_FAILED && !si_->LastRun.Compacted) {
      EndProgressLine();
      Fail(StopRequested != 0 ? what + " was stopped: the index is as it was"
                              : what + ": not every folder could be read, the index is as it was");
      return kExitError;
    }
    const int result = Done(code, what);
    if (result == kExitOk) {
      std::printf("%s: %s, %s document(s)\n", args_.Words[0].c_str(), done,
                  Grouped(si_->LastRun.Live).c_str());
      ReportUnreadable(si_->LastRun);
    }
    return result;
  }

  int Delete() {
    if (!Need(1, "delete NAME") || Zone(args_.Words[0]) == nullptr) return kExitError;
    return Done(si_->DeleteZone(Utf8ToAnsi(args_.Words[0])), "deleting the zone");
  }

  int Schedule() {
    if (!Need(2, "schedule NAME daily|weekly|monthly|never|live")) return kExitError;
    int32_t shedule = -1;
    for (int32_t code = kEveryDay; code <= kLive; ++code) {
      if (args_.Words[1] == ScheduleName(code)) shedule = code;
    }
    if (shedule < 0) {
      Fail("the schedule is daily, weekly, monthly, never or live");
      return kExitError;
    }
    if (Zone(args_.Words[0]) == nullptr) return kExitError;
    si_->TrainList->Select(Utf8ToAnsi(args_.Words[0]));
    const bool stored = si_->TrainList->SetCurrentShedule(shedule);
    return stored && si_->TrainList->SaveCurrentZone() ? kExitOk
                                                       : Done(QX_FAILED, "saving the schedule");
  }

  int Search() {
    if (!Need(2, "search NAME QUERY [--page N] [--sort folder|date|name] [--desc] "
                 "[--json | --paths]")) {
      return kExitError;
    }
    if (args_.Has("json") && args_.Has("paths")) {
      Fail("--json and --paths cannot go together");
      return kExitError;
    }
    int32_t sort = kSortFolder;
    const std::string sort_name = args_.Value("sort", "folder");
    if (sort_name == "date") {
      sort = kSortDate;
    } else if (sort_name == "name") {
      sort = kSortFileName;
    } else if (sort_name != "folder") {
      Fail("--sort is folder, date or name");
      return kExitError;
    }
    if (args_.Has("desc")) sort |= kSortDescending;
    int32_t page = 1;
    if (args_.Has("page")) page = ParseInt32(args_.Value("page", "")).value_or(0);
    if (page < 1) {
      Fail("--page needs a page number from 1");
      return kExitError;
    }
    const std::string zone = Utf8ToAnsi(args_.Words[0]);
    if (Zone(args_.Words[0]) == nullptr) return kExitError;
    std::vector<std::string> words;
    std::vector<std::string> hits;
    const ResultCode code = si_->Search(zone, Utf8ToAnsi(args_.Words[1]), words, hits);
    if (code == QX_OK && hits.empty() && (args_.Has("json") || args_.Has("paths"))) {
      if (args_.Has("json")) {
        HitPage none;
        none.Zone = args_.Words[0];
        none.Query = args_.Words[1];
        PrintHitsJson(stdout, none);
      }
      return kExitNoHits;
    }
    if (code != QX_OK || hits.empty()) {
      const std::string message = SearchMessage(code);
      Fail(message.empty() ? "search failed (code " + std::to_string(code) + ")" : message);
      return code == QX_OK ? kExitNoHits : kExitError;
    }
    TWordsAdapter* adapter = si_->WordsAdapter();
    if (adapter == nullptr) {
      Fail("FBrowser: Can't find words adapter !");
      return kExitError;
    }
    SortHits(hits, sort);
    if (args_.Has("paths")) {
      // Paths go out as the file system has them, for other programs to open.
      for (const std::string& hit : hits) {
        const std::string_view path = DescriptorPath(hit);
        std::fwrite(path.data(), 1, path.size(), stdout);
        std::fputc('\n', stdout);
      }
      return kExitOk;
    }
    const std::string browser_key = std::string(SettingsKey) + "\\Config\\Browser";
    const int32_t docs_on_page = RegReadInt(RegRoot::CurrentUser, browser_key, "DocsOnPage");
    TPageList pager;
    pager.Build(static_cast<int32_t>(hits.size()), docs_on_page > 0 ? docs_on_page : 10, 5);
    const int32_t shown = pager.Position(page - 1);
    TSI_QXDocuments documents(*si_);
    const THitPageScope page_scope(&documents);
    std::vector<std::unique_ptr<THitView>> views;
    HitPage out{args_.Words[0],
                args_.Words[1],
                static_cast<int32_t>(hits.size()),
                shown,
                pager.PageCount,
                pager.FirstHit(shown) + 1,
                {}};
    for (int32_t i = pager.FirstHit(shown); i < pager.EndHit(shown); ++i) {
      views.push_back(std::make_unique<THitView>(*adapter, words, &StopRequested));
      views.back()->Load(documents, hits[i]);
      out.Views.push_back(views.back().get());
    }
    if (args_.Has("json")) {
      PrintHitsJson(stdout, out);
    } else {
      PrintHitsText(stdout, out, isatty(STDOUT_FILENO) != 0);
    }
    return kExitOk;
  }

  // The fields of one file as the zone data source delivers them, one "NAME<TAB>value" line each.
  int Convert() {
    if (!Need(1, "convert FILE")) return kExitError;
    const std::string path = AbsoluteFolders({args_.Words[0]}).front();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      Fail("no such file: " + path);
      return kExitError;
    }
    if (si_->ReloadConverters() != QX_OK) return Done(QX_FAILED, "reading the converters");
    std::string converter;
    for (const std::string& entry : si_->Converters) {
      const size_t bar = entry.find('|');
      if (bar == std::string::npos || !converter.empty()) continue;
      const std::string extension = "|" + FileExtension(path) + "|";
      if (AnsiUpperCase(entry.substr(bar) + "|").find(AnsiUpperCase(extension)) !=
          std::string::npos) {
        converter = entry.substr(0, bar);
      }
    }
    if (converter.empty()) {
      Fail("no converter reads " + path + " (see quarrix-cli types)");
      return kExitError;
    }
    TAbstractDataSource* source = si_->Kernel->SourceRegistry->GetSource(kZoneDataSource);
    const std::string descriptor = converter + "|" + std::to_string(FileStamp(info)) + "|" + path;
    TRecBlock* block = nullptr;
    if (source == nullptr || source->GetData(descriptor.c_str(), &block) != S_OK ||
        block == nullptr) {
      Fail("the data source cannot convert " + path);
      return kExitError;
    }
    for (const auto& field : block->Items) {
      std::printf("%s\t%s\n", AnsiToUtf8(field->Name).c_str(),
                  OneLine(AnsiToUtf8(field->Value)).c_str());
    }
    source->FreeData(&block);
    return kExitOk;
  }

  // Like the window program's "/R": no search interface, only the registration.
  int InstallPlugin() {
    if (!Need(1, "install-plugin FILE")) return kExitError;
    const std::string path = AbsoluteFolders({args_.Words[0]}).front();
    TQXFilePack pack;
    switch (pack.Install(SettingsKey, path)) {
      case TQXFilePack::InstallResult::Registered:
        std::printf("Plug-in registered: %s\n", path.c_str());
        return kExitOk;
      case TQXFilePack::InstallResult::NotALibrary:
        Fail("not a plug-in library (.so): " + path);
        return kExitError;
      case TQXFilePack::InstallResult::Failed:
        break;  // the message box text went to stderr
    }
    return kExitError;
  }

  int Translate() {
    if (!Need(1, "translate QUERY")) return kExitError;
    std::vector<std::string> words;
    const QL_Translator translator(Utf8ToAnsi(args_.Words[0]), words);
    std::string list;
    for (const std::string& word : translator.WordList) list += (list.empty() ? "" : ",") + word;
    std::printf("dnf: %s\nwords: %s\ncode: %s\nerror: %d\n", AnsiToUtf8(translator.Dnf).c_str(),
                AnsiToUtf8(list).c_str(), AnsiToUtf8(translator.Code).c_str(),
                translator.ErrorCode);
    return translator.ErrorCode == 0 ? kExitOk : kExitError;
  }

  const Arguments& args_;
  std::unique_ptr<TSI_QX> si_;  // made by Start
};

}  // namespace
}  // namespace qx::cli

int main(int argc, char** argv) {
  using namespace qx::cli;
  const Arguments args = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (args.Has("help") || args.Command.empty()) {
    std::fputs(kUsage, args.Command.empty() && !args.Has("help") ? stderr : stdout);
    return args.Has("help") ? kExitOk : kExitError;
  }
  if (!args.Error.empty()) {
    Fail(args.Error);
    return kExitError;
  }
  InstallTerminalHooks();
  return Front(args).Run();
}
