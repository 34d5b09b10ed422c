// Ini files with the semantics of the original profile functions.
//
// Sections and keys compare without regard to case; "key = value" and "key=value" both read (the
// value is trimmed of blanks); lines that are neither a section nor a key (comments, blanks) are
// kept as they stand. Writing keeps every other section, key and line in place; a key that is
// written again keeps its place, a new key goes after the last key of its section, a new section
// at the end of the file. Erasing a section removes it with its lines. A file read with CR LF line
// ends is written with CR LF; a new file gets LF.
//
// The file is read once by Load and written once by Save (atomic replace, so a crash never leaves
// half a file). Reading any bytes is safe: a line too strange to parse is kept as a plain line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qx {

class IniFile {
 public:
  explicit IniFile(std::string path);

  // Reads the file. False when it exists but cannot be read; a missing file is an empty one.
  bool Load();
  // Writes the file back. False when it cannot be written (nothing on disk changes then).
  bool Save();

  const std::string& Path() const { return path_; }

  bool SectionExists(std::string_view section) const;
  bool KeyExists(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback = {}) const;
  // The value as a 32-bit decimal integer, or the fallback when it is missing or not a number.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
  // The keys of a section in file order.
  std::vector<std::string> ReadSectionKeys(std::string_view section) const;
  std::vector<std::string> ReadSectionNames() const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);

 private:
  // Sections are numbered by name, without regard to case: the headers of a section that appears
  // twice share one number. kNoSection marks the lines before the first header and those of a
  // nameless section ("[]").
  static constexpr size_t kNoSection = 0;
  struct Line {
    std::string text;  // the line as read or written, without its line end
    std::string key;   // the trimmed key of a key line, empty otherwise
    size_t section = kNoSection;
    bool is_header = false;
  };
  size_t FindSection(std::string_view section) const;
  size_t FindOrAddSection(std::string_view section);
  // The index of the section's first line with the key, lines_.size() when there is none.
  size_t FindKey(size_t section, std::string_view key) const;

  std::string path_;
  std::vector<Line> lines_;
  std::vector<std::string> section_names_;  // by section number, as first written
  std::unordered_map<std::string, size_t> section_by_name_;  // upper-cased name -> number
  bool crlf_ = false;
  std::optional<std::string> loaded_text_;  // the file as last read or written, when it existed
};

// Read-modify-write of a settings file that several processes change (a zone's "database.ini"):
// under the file's FileWriteLock (platform/file_write_lock.h), loads it, lets `edit` change the
// copy and saves it when `edit` returns true. False when the file cannot be locked, read or
// written, or when `edit` declined; nothing changes on disk then. Every writer of such a file goes
// through here, so no process writes back values that another changed meanwhile.
bool EditIniFile(const std::string& path, const std::function<bool(IniFile&)>& edit);

}  // namespace qx
