#include "platform/ini_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <unordered_set>
#include <utility>

#include "platform/codepage.h"
#include "platform/file_write_lock.h"
#include "platform/files.h"
#include "platform/number.h"

namespace qx {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The section name of a header line ("[name]", blanks trimmed), or null when the line is none.
std::optional<std::string_view> HeaderName(std::string_view text) {
  const std::string_view line = Trim(text);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line (blanks trimmed), or "" for a comment or any other line.
std::string_view KeyOf(std::string_view text) {
  const std::string_view line = Trim(text);
  if (line.empty() || line.front() == ';') return {};
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  return Trim(line.substr(0, equals));
}

std::string_view ValueOf(std::string_view text) {
  return Trim(text.substr(text.find('=') + 1));
}

// A written name or value cannot hold a line break: it would end its line and start another.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line;
}

// A name as it will stand in its line: on one line, blanks trimmed.
std::string WrittenName(std::string_view name) { return std::string(Trim(OneLine(name))); }

// Whether a written key reads back as itself: the reader would take it for a comment, a header or
// a shorter key.
bool KeyReadsBack(std::string_view key) {
  return !key.empty() && key.front() != ';' && key.front() != '[' &&
         key.find('=') == std::string_view::npos;
}

bool SectionReadsBack(std::string_view section) {
  return !section.empty() && section.find(']') == std::string_view::npos;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)), section_names_(1) {}

bool IniFile::Load() {
  lines_.clear();
  loaded_text_.reset();
  section_names_.assign(1, std::string());
  section_by_name_.clear();
  crlf_ = false;
  struct stat st{};
  if (stat(path_.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return true;
  std::string text;
  if (!ReadWholeFile(path_, text)) return false;
  loaded_text_ = text;
  const size_t first_end = text.find('\n');
  crlf_ = first_end != std::string::npos && first_end > 0 && text[first_end - 1] == '\r';
  size_t section = kNoSection;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    Line line;
    line.text = text.substr(start, end - start);
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    start = end + 1;
    // A nameless section ("[]") ends the one before it; no call can reach its keys.
    if (const std::optional<std::string_view> header = HeaderName(line.text)) {
      section = header->empty() ? kNoSection : FindOrAddSection(*header);
      line.is_header = true;
    } else if (section != kNoSection) {
      line.key = KeyOf(line.text);
    }
    line.section = section;
    lines_.push_back(std::move(line));
  }
  return true;
}

bool IniFile::Save() {
  // A file without its owner's write permission was made read-only on purpose: keep it so, even
  // for a process that the permission bits would not stop.
  struct stat st{};
  if (stat(path_.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) return false;
  const std::string_view line_end = crlf_ ? "\r\n" : "\n";
  std::string content;
  for (const Line& line : lines_) {
    content += line.text;
    content += line_end;
  }
  // Writing back what was read would only cost a flush to disk.
  if (loaded_text_ && *loaded_text_ == content) return true;
  if (!ReplaceFileAtomically(path_, content)) return false;
  loaded_text_ = std::move(content);
  return true;
}

size_t IniFile::FindSection(std::string_view section) const {
  const auto found = section_by_name_.find(AnsiUpperCase(Trim(section)));
  return found == section_by_name_.end() ? kNoSection : found->second;
}

size_t IniFile::FindOrAddSection(std::string_view section) {
  const auto [found, added] =
      section_by_name_.emplace(AnsiUpperCase(Trim(section)), section_names_.size());
  if (added) section_names_.emplace_back(Trim(section));
  return found->second;
}

size_t IniFile::FindKey(size_t section, std::string_view key) const {
  if (section == kNoSection) return lines_.size();
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].section == section && !lines_[i].key.empty() && AnsiSameText(lines_[i].key, key))
      return i;
  }
  return lines_.size();
}

bool IniFile::SectionExists(std::string_view section) const {
  const size_t id = FindSection(section);
  if (id == kNoSection) return false;
  for (const Line& line : lines_) {
    if (line.is_header && line.section == id) return true;
  }
  return false;
}

bool IniFile::KeyExists(std::string_view section, std::string_view key) const {
  return FindKey(FindSection(section), key) < lines_.size();
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  const size_t index = FindKey(FindSection(section), key);
  return std::string(index < lines_.size() ? ValueOf(lines_[index].text) : fallback);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t fallback) const {
  const size_t index = FindKey(FindSection(section), key);
  if (index == lines_.size()) return fallback;
  return ParseInt32(ValueOf(lines_[index].text)).value_or(fallback);
}

std::vector<std::string> IniFile::ReadSectionKeys(std::string_view section) const {
  const size_t id = FindSection(section);
  std::vector<std::string> keys;
  if (id == kNoSection) return keys;
  std::unordered_set<std::string> seen;
  for (const Line& line : lines_) {
    if (line.section == id && !line.key.empty() && seen.insert(AnsiUpperCase(line.key)).second)
      keys.push_back(line.key);
  }
  return keys;
}

std::vector<std::string> IniFile::ReadSectionNames() const {
  std::vector<std::string> names;
  std::vector<bool> seen(section_names_.size());
  for (const Line& line : lines_) {
    if (line.is_header && line.section != kNoSection && !seen[line.section]) {
      seen[line.section] = true;
      names.push_back(section_names_[line.section]);
    }
  }
  return names;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string section_name = WrittenName(section);
  const std::string key_name = WrittenName(key);
  if (!SectionReadsBack(section_name) || !KeyReadsBack(key_name)) return;
  size_t id = FindSection(section_name);
  const size_t existing = FindKey(id, key_name);
  if (existing < lines_.size()) {
    // A key that already holds the value keeps its line as written ("key = value" stays).
    if (ReadString(section_name, key_name) != OneLine(value))
      lines_[existing].text = lines_[existing].key + "=" + OneLine(value);
    return;
  }
  // A new key goes after the last key of its section, else right after the section's header.
  size_t insert_at = lines_.size() + 1;
  for (size_t i = 0; i < lines_.size() && id != kNoSection; ++i) {
    if (lines_[i].section != id) continue;
    if (!lines_[i].key.empty() || (lines_[i].is_header && insert_at > lines_.size()))
      insert_at = i + 1;
  }
  if (insert_at > lines_.size()) {  // a new section at the end, after a blank line
    if (!lines_.empty() && !Trim(lines_.back().text).empty())
      lines_.push_back({std::string(), std::string(), lines_.back().section, false});
    id = FindOrAddSection(section_name);
    lines_.push_back({"[" + section_names_[id] + "]", std::string(), id, true});
    insert_at = lines_.size();
  }
  Line line{key_name + "=" + OneLine(value), key_name, id, false};
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  const size_t id = FindSection(section);
  if (id == kNoSection) return;
  std::erase_if(lines_, [&](const Line& line) {
    return line.section == id && !line.key.empty() && AnsiSameText(line.key, key);
  });
}

void IniFile::EraseSection(std::string_view section) {
  const size_t id = FindSection(section);
  if (id == kNoSection) return;
  std::erase_if(lines_, [&](const Line& line) { return line.section == id; });
}

bool EditIniFile(const std::string& path, const std::function<bool(IniFile&)>& edit) {
  const FileWriteLock lock(path);
  if (!lock.Held()) return false;
  IniFile ini(path);
  return ini.Load() && edit(ini) && ini.Save();
}

}  // namespace qx
