/*
 * Finds the documents folder from the user's settings file and falls back on the home folder.
 * DocumentsFolder reads the file and checks that the folder exists, while DocumentsDirFromUserDirs
 * only works on text. The first line that starts with the key decides, even if its value is
 * unusable.
 */
#include "app/documents_folder.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/system_info.h"

namespace qx {
namespace {

constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string DocumentsDirFromUserDirs(std::string_view text, const std::string& home) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = Trim(text.substr(start, end - start));
    // On a last line without a line break, end is the text size, so start passes it and the loop
    // ends.
    start = end + 1;
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
      line = line.substr(1, line.size() - 2);
    }
    std::string folder;
    if (line.starts_with("$HOME")) {
      // With home "/home/a", "$HOME/Docs" becomes "/home/a/Docs"; 5 is the length of "$HOME".
      folder = home + std::string(line.substr(5));
    } else {
      folder = std::string(line);
    }
    return folder.starts_with("/") ? WithoutTrailingSlash(std::move(folder)) : std::string();
  }
  return {};
}

std::string DocumentsFolder() {
  const std::string home = WithoutTrailingSlash(GetEnv("HOME"));
  std::string settings;
  if (ReadWholeFile(JoinPath(ConfigHome(), "user-dirs.dirs"), settings)) {
    const std::string folder = DocumentsDirFromUserDirs(settings, home);
    if (!folder.empty() && DirectoryExists(folder)) return folder;
  }
  return home;
}

}  // namespace qx
