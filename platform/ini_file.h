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
#include <string>
#include <string_view>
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
  struct Line {
    std::string text;     // the line as read or written, without its line end
    std::string section;  // the section the line belongs to ("" before the first one)
    std::string key;      // the key of a key line, empty otherwise
    bool is_header = false;
  };
  Line* FindKey(std::string_view section, std::string_view key);
  const Line* FindKey(std::string_view section, std::string_view key) const;

  std::string path_;
  std::vector<Line> lines_;
  bool crlf_ = false;
};

}  // namespace qx
