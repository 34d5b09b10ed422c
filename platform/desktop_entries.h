// The desktop's application entries: the ".desktop" files below the XDG data folders, which of
// them handle a MIME type, and the argument vector that starts one of them on a file.
//
// Entries are read from <data folder>/applications for $XDG_DATA_HOME (default ~/.local/share)
// and every folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share), the earlier folder
// winning for the same desktop id ("sub/name.desktop" has the id "sub-name.desktop"). The handlers
// of a MIME type come from the "mimeapps.list" files ($XDG_CONFIG_HOME, then each data folder's
// applications/) and the "mimeinfo.cache" files of the data folders.
//
// Every file is untrusted input: reads are bounded (a file over kMaxDesktopFileSize is refused),
// any bytes parse without failing, folder walks are bounded in depth and in count. Programs are
// only ever started from the argument vector of ExecArguments, never through a shell. Nothing here
// keeps state; each call reads the files afresh. Safe from any thread that does not change the
// environment meanwhile.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

inline constexpr size_t kMaxDesktopFileSize = 256 * 1024;

struct DesktopEntry {
  std::string Id;    // "org.example.Viewer.desktop"
  std::string File;  // the file it was read from
  std::string Name;  // the untranslated "Name"
  std::string Exec;  // the "Exec" value, unescaped
  std::vector<std::string> MimeTypes;
  bool Hidden = false;     // "Hidden=true": the entry counts as deleted
  bool NoDisplay = false;  // "NoDisplay=true"

  // An application that can be started: not hidden, with a command.
  bool Usable() const { return !Hidden && !Exec.empty(); }
};

// Parses the "[Desktop Entry]" group of a desktop file's text; nullopt without that group.
std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text);
// Reads and parses one file (nullopt when it cannot be read, is too big or has no entry group).
std::optional<DesktopEntry> LoadDesktopEntry(const std::string& path, std::string id);

// The data folders in order of precedence: $XDG_DATA_HOME, then $XDG_DATA_DIRS.
std::vector<std::string> DataFolders();

// The entry with that desktop id, or nullopt.
std::optional<DesktopEntry> FindDesktopEntry(std::string_view id);

// The usable entries that handle a MIME type, the user's defaults and added associations first,
// each once, removed associations left out.
std::vector<DesktopEntry> EntriesForMimeType(std::string_view mime_type);

// The desktop's default application for a MIME type: the entry `xdg-mime query default` names,
// or, when that tool is missing or answers nothing, the first usable default of the
// mimeapps.list files.
std::optional<DesktopEntry> DefaultEntryForMimeType(std::string_view mime_type);

// The argument vector that starts an entry's Exec command on one file. The command is split into
// arguments by the desktop file quoting rules; the first of the field codes %f %F %u %U becomes the
// path inside the argument it stands in (the path is never split or interpreted), later ones
// vanish, "%%" is a percent sign, every other code is dropped. A command without a file code gets the path as its last argument. Empty when the
// command is empty or its quoting is broken.
std::vector<std::string> ExecArguments(std::string_view exec, const std::string& path);

}  // namespace qx
