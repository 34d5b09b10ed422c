/*
 * Answers lookups by rescanning the data folders and list files on each call. EntryFiles builds
 * one map from desktop id to path, in which the folder visited first keeps an id. The MIME lookups
 * collect ids from the list files in order of preference and resolve them through that map with
 * LoadById. ForEachKey is the line parser behind both desktop files and lists; SplitList and
 * Unescape decode the values it hands out. ExecArguments stands apart and works only on the
 * strings given to it.
 */
#include "platform/desktop_entries.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/files.h"
#include "platform/shell.h"
#include "platform/system_info.h"

namespace qx {
namespace {

// The "applications" folder itself is depth 0, so folders down to four levels below it are read.
// The limit also ends a walk through a cycle of symbolic links, which IsDirectory follows.
constexpr int kMaxFolderDepth = 4;
// Counts ids over all data folders together, because one map is handed to every walk.
constexpr size_t kMaxEntryFiles = 20000;
constexpr std::string_view kEntryGroup = "Desktop Entry";

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Calls found(group, key, value) for every "key=value" line of a desktop or list file. Lines
// that are neither a group header nor a key are skipped, so any bytes parse.
void ForEachKey(std::string_view text,
                const std::function<void(std::string_view, std::string_view, std::string_view)>& found) {
  // Keys before the first header are reported with an empty group, which no caller here asks for.
  std::string_view group;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // Both clamps serve a last line without a newline: for "a=b" end is 3, and end + 1 is cut back
    // to 3, which empties the text and ends the loop.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      // A header without "]" clears the group, so the keys after it are not credited to the group
      // before.
      group = close == std::string_view::npos ? std::string_view() : line.substr(1, close - 1);
      continue;
    }
    // The first "=" splits the line, so the value may hold more of them: "Exec=app --x=1" gives
    // the value "app --x=1".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    found(group, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
  }
}

// The string escapes of desktop files: \s \n \t \r \\; with a list separator, "\;" keeps a ";".
std::string Unescape(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      // An unknown escape keeps both characters. ExecArguments depends on this: a \" in an Exec
      // value must still have its backslash when the quoting is read.
      default: out += '\\'; out += value[i]; break;
    }
  }
  return out;
}

// Splits before unescaping, so "\;" has to be recognised here: "a\;b;c;" gives "a;b" and "c".
// Empty items are dropped, which is why a closing ";" adds nothing.
std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> items;
  std::string item;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
      item += ';';
      ++i;
    } else if (value[i] == ';') {
      if (!item.empty()) items.push_back(Unescape(item));
      item.clear();
    } else {
      item += value[i];
    }
  }
  if (!item.empty()) items.push_back(Unescape(item));
  return items;
}

bool ReadBounded(const std::string& path, std::string& text) {
  const int64_t size = FileSize64(path);
  // The size is tested before reading so that a file already known to be too big is not loaded,
  // and again below because it may have grown in between. A missing file reports -1 and is refused
  // here.
  if (size < 0 || static_cast<uint64_t>(size) > kMaxDesktopFileSize) return false;
  return ReadWholeFile(path, text) && text.size() <= kMaxDesktopFileSize;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Adds the desktop files below folder to ids (id -> file), keeping ids already found.
void CollectEntryFiles(const std::string& folder, const std::string& prefix, int depth,
                       std::map<std::string, std::string>& ids) {
  if (depth > kMaxFolderDepth) return;
  // The unique_ptr closes the folder on every way out, including the early return at the count
  // limit.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return;
  while (const dirent* item = readdir(dir.get())) {
    if (ids.size() >= kMaxEntryFiles) return;
    const std::string name = item->d_name;
    // Skipping names with a leading dot also skips "." and "..", which would send the recursion
    // back into the same folders.
    if (name.empty() || name.front() == '.') continue;
    const std::string path = JoinPath(folder, name);
    if (name.ends_with(".desktop")) {
      ids.emplace(prefix + name, path);
    } else if (IsDirectory(path)) {
      // Each level adds its name to the prefix, so "a/b/c.desktop" gets the id "a-b-c.desktop".
      CollectEntryFiles(path, prefix + name + "-", depth + 1, ids);
    }
  }
}

// The visiting order is the precedence: DataFolders lists the user's folder first, and emplace in
// CollectEntryFiles does not overwrite. Changing either lets a system file hide the user's own.
std::map<std::string, std::string> EntryFiles() {
  std::map<std::string, std::string> ids;
  for (const std::string& folder : DataFolders()) {
    CollectEntryFiles(JoinPath(folder, "applications"), "", 0, ids);
  }
  return ids;
}

// The order matters to the callers: the user's own list comes first, so its defaults are tried
// before those of the data folders.
std::vector<std::string> MimeAppsLists() {
  std::vector<std::string> lists = {JoinPath(ConfigHome(), "mimeapps.list")};
  for (const std::string& folder : DataFolders()) {
    lists.push_back(JoinPath(JoinPath(folder, "applications"), "mimeapps.list"));
  }
  return lists;
}

// The ids a list file names for a MIME type in one group, in order.
std::vector<std::string> ListedIds(const std::string& file, std::string_view group,
                                   std::string_view mime_type) {
  std::vector<std::string> ids;
  std::string text;
  // An unreadable or oversized list counts as an empty one, so callers need not test which lists
  // exist.
  if (!ReadBounded(file, text)) return ids;
  ForEachKey(text, [&](std::string_view in_group, std::string_view key, std::string_view value) {
    if (in_group != group || key != mime_type) return;
    for (std::string& id : SplitList(value)) ids.push_back(std::move(id));
  });
  return ids;
}

// The id serves only as a map key and is never made into a path, so an id from a list file can
// reach nothing but files that the folder walk found.
std::optional<DesktopEntry> LoadById(const std::map<std::string, std::string>& files,
                                     const std::string& id) {
  const auto found = files.find(id);
  if (found == files.end()) return std::nullopt;
  return LoadDesktopEntry(found->second, id);
}

}  // namespace

// Keys are compared exactly, so a translated "Name[de]" does not replace "Name". When a key is
// repeated in the group, the last line wins.
std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text) {
  DesktopEntry entry;
  bool has_group = false;
  ForEachKey(text, [&](std::string_view group, std::string_view key, std::string_view value) {
    if (group != kEntryGroup) return;
    has_group = true;
    if (key == "Name") entry.Name = Unescape(value);
    if (key == "Exec") entry.Exec = Unescape(value);
    if (key == "MimeType") entry.MimeTypes = SplitList(value);
    if (key == "Hidden") entry.Hidden = value == "true";
    if (key == "NoDisplay") entry.NoDisplay = value == "true";
  });
  // A file whose only group is another one still names the group in a header line.
  if (!has_group) {
    // ForEachKey reports keys only, so a group without any key must be looked for in the raw text.
    // The newline in the second search ties the match to the start of a line.
    has_group = text.starts_with("[Desktop Entry]") ||
                text.find("\n[Desktop Entry]") != std::string_view::npos;
  }
  if (!has_group) return std::nullopt;
  return entry;
}

std::optional<DesktopEntry> LoadDesktopEntry(const std::string& path, std::string id) {
  std::string text;
  if (!ReadBounded(path, text)) return std::nullopt;
  std::optional<DesktopEntry> entry = ParseDesktopEntry(text);
  if (entry) {
    entry->Id = std::move(id);
    entry->File = path;
  }
  return entry;
}

std::vector<std::string> DataFolders() {
  std::vector<std::string> folders = {DataHome()};
  std::string dirs = GetEnv("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  // A view into dirs, which must stay unchanged while the loop runs. "/a:b::/c" adds "/a" and
  // "/c"; the relative and the empty part fail the test for a leading slash.
  std::string_view rest = dirs;
  while (!rest.empty()) {
    const size_t colon = std::min(rest.find(':'), rest.size());
    const std::string_view folder = rest.substr(0, colon);
    rest.remove_prefix(std::min(colon + 1, rest.size()));
    // Only absolute folders count; relative entries are ignored as the base directory rules say.
    if (folder.starts_with('/')) folders.emplace_back(folder);
  }
  return folders;
}

// Walks all the data folders for a single id; code that resolves several ids should build the map
// once and use LoadById, as the MIME lookups do.
std::optional<DesktopEntry> FindDesktopEntry(std::string_view id) {
  return LoadById(EntryFiles(), std::string(id));
}

std::vector<DesktopEntry> EntriesForMimeType(std::string_view mime_type) {
  const std::map<std::string, std::string> files = EntryFiles();
  std::vector<std::string> candidates;
  // Filled from every list before the first entry is taken, so a removal in any list wins over an
  // addition in any other.
  std::set<std::string> removed;
  for (const std::string& list : MimeAppsLists()) {
    for (std::string& id : ListedIds(list, "Default Applications", mime_type)) {
      candidates.push_back(std::move(id));
    }
    for (std::string& id : ListedIds(list, "Added Associations", mime_type)) {
      candidates.push_back(std::move(id));
    }
    for (std::string& id : ListedIds(list, "Removed Associations", mime_type)) {
      removed.insert(std::move(id));
    }
  }
  for (const std::string& folder : DataFolders()) {
    const std::string cache = JoinPath(JoinPath(folder, "applications"), "mimeinfo.cache");
    for (std::string& id : ListedIds(cache, "MIME Cache", mime_type)) {
      candidates.push_back(std::move(id));
    }
  }
  std::vector<DesktopEntry> entries;
  std::set<std::string> taken;
  const auto take = [&](DesktopEntry entry) {
    // The insert comes last in the test, so only accepted entries are marked as taken. With
    // candidates b, a, b and a removed, the result is b alone, at the place of its first mention.
    if (!entry.Usable() || removed.contains(entry.Id) || !taken.insert(entry.Id).second) return;
    entries.push_back(std::move(entry));
  };
  for (const std::string& id : candidates) {
    // An id whose desktop file is not installed yields nothing here and is passed over.
    if (std::optional<DesktopEntry> entry = LoadById(files, id)) take(std::move(*entry));
  }
  // Entries that declare the type themselves count too: a missing or stale cache hides nothing.
  for (const auto& [id, file] : files) {
    // Tested before loading, which spares reading files that are already settled. Entries added by
    // this loop follow the preferred ones, in id order.
    if (taken.contains(id) || removed.contains(id)) continue;
    std::optional<DesktopEntry> entry = LoadDesktopEntry(file, id);
    if (entry && std::ranges::find(entry->MimeTypes, mime_type) != entry->MimeTypes.end()) {
      take(std::move(*entry));
    }
  }
  return entries;
}

std::optional<DesktopEntry> DefaultEntryForMimeType(std::string_view mime_type) {
  if (mime_type.empty()) return std::nullopt;
  const std::map<std::string, std::string> files = EntryFiles();
  if (!FindProgram("xdg-mime").empty()) {
    const std::optional<std::string> answer =
        RunAndCapture({"xdg-mime", "query", "default", std::string(mime_type)}, 4096);
    if (answer) {
      // Uses the first line only; without a newline, find gives npos and substr takes the whole
      // answer. The line end must go, or the id would match no key in the map.
      const std::string id(Trim(std::string_view(*answer).substr(0, answer->find('\n'))));
      std::optional<DesktopEntry> entry = LoadById(files, id);
      // An answer that names an uninstalled, hidden or commandless entry does not end the search;
      // the list files below are tried next.
      if (entry && entry->Usable()) return entry;
    }
  }
  for (const std::string& list : MimeAppsLists()) {
    for (const std::string& id : ListedIds(list, "Default Applications", mime_type)) {
      std::optional<DesktopEntry> entry = LoadById(files, id);
      if (entry && entry->Usable()) return entry;
    }
  }
  return std::nullopt;
}

std::vector<std::string> ExecArguments(std::string_view exec, const std::string& path) {
  std::vector<std::string> args;
  std::string current;
  // Tells an empty argument from a gap between arguments: a pair of quotes with nothing inside
  // sets it and yields "", while repeated blanks yield nothing.
  bool in_argument = false;
  bool quoted = false;
  bool has_file = false;
  const auto finish = [&] {
    if (in_argument) args.push_back(std::move(current));
    // A moved-from string has no specified content, so it is cleared before the next argument is
    // built in it.
    current.clear();
    in_argument = false;
  };
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    // Inside quotes blanks do not split and "%" is an ordinary character, so field codes are
    // replaced only outside them.
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size() &&
                 std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
        // Only a double quote, backtick, dollar sign or backslash loses the backslash before it;
        // in front of other characters the backslash stays.
        current += exec[++i];
      } else {
        current += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      finish();
    } else if (c == '"') {
      // Quotes may open in the middle of an argument: a"b c"d becomes the single argument ab cd.
      quoted = true;
      in_argument = true;
    } else if (c == '%' && i + 1 < exec.size()) {
      // Takes the code character along with the "%". A dropped code such as "%i" standing alone
      // leaves in_argument false, so it leaves no empty argument behind.
      const char code = exec[++i];
      if (code == '%') {
        current += '%';
        in_argument = true;
      } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
        // The path goes into the argument the code stands in, whole: it is never split.
        if (!has_file) {
          current += path;
          in_argument = true;
        }
        has_file = true;
      }
    } else {
      current += c;
      in_argument = true;
    }
  }
  if (quoted) return {};
  finish();
  // Must come before the path is appended; otherwise a command of blanks or dropped codes would
  // make the path itself the program to start.
  if (args.empty()) return {};
  if (!has_file) args.push_back(path);
  return args;
}

}  // namespace qx
