/*
 * Turns registry export text into a tree of keys and back, and answers lookups and edits on that
 * tree. Parsing goes line by line: a key line selects the current node, and the value lines after
 * it are stored there. Nodes refer to each other by index into nodes_, so growing the vector does
 * not break the links. Each node keeps an ordered list of children and of values, plus a map from
 * upper-cased name to position; every edit has to keep list and map in step.
 */
#include "platform/hive.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "platform/codepage.h"

namespace qx {
namespace {

// Format writes this first. Parse does not check for it: the line comes before any key line and is
// dropped like other text there.
constexpr std::string_view kFileHeader = "REGEDIT4";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kDwordPrefix = "dword:";

// The parts are views into key, so they are valid only as long as its characters are. Empty parts
// are dropped: "\A\\B\" gives "A" and "B".
std::vector<std::string_view> SplitKeyPath(std::string_view key) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start < key.size()) {
    size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    if (end > start) parts.push_back(key.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The carriage return counts as blank because Parse splits at "\n" alone; trimming then removes it
// from lines that end in "\r\n".
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimLeft(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return text.substr(start);
}

std::string_view Trim(std::string_view text) {
  text = TrimLeft(text);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Reads the quoted text that starts at line[pos]; pos moves past the closing quote. The escapes
// \\ \" \r \n stand for their characters; any other backslash is taken as it stands, so a
// hand-written path such as "C:\Dir" reads as meant. False when the closing quote is missing.
bool ReadQuoted(std::string_view line, size_t& pos, std::string& out) {
  out.clear();
  for (size_t i = pos + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      pos = i + 1;
      return true;
    }
    // A backslash that is the last character has nothing to escape and is taken as text; the loop
    // then ends without a closing quote and the call fails.
    if (c != '\\' || i + 1 == line.size()) {
      out.push_back(c);
      continue;
    }
    const char next = line[++i];
    switch (next) {
      case '\\': out.push_back('\\'); break;
      case '"': out.push_back('"'); break;
      case 'r': out.push_back('\r'); break;
      case 'n': out.push_back('\n'); break;
      default:
        out.push_back('\\');
        out.push_back(next);
    }
  }
  return false;
}

// The inverse of ReadQuoted. Line breaks must be escaped because Parse splits the text into lines
// before it looks at quotes, and backslashes are doubled so that a backslash followed by "n" does
// not read back as a line break.
void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out.push_back(c);
    }
  }
  out.push_back('"');
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "dword:" and one to eight hex digits.
std::optional<uint32_t> ParseDword(std::string_view data) {
  // "<=" also rejects a bare prefix with no digits after it.
  if (data.size() <= kDwordPrefix.size() ||
      !AnsiSameText(data.substr(0, kDwordPrefix.size()), kDwordPrefix))
    return std::nullopt;
  const std::string_view digits = data.substr(kDwordPrefix.size());
  // Eight digits fill 32 bits exactly, so the shift below cannot push a digit out. "0000000a"
  // gives 10.
  if (digits.size() > 8) return std::nullopt;
  uint32_t number = 0;
  for (const char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    number = (number << 4) | static_cast<uint32_t>(digit);
  }
  return number;
}

// A value line of a key: a quoted name or "@", "=", then a quoted text or a dword. The line comes
// trimmed and not empty. False when it is anything else.
bool ParseValueLine(std::string_view line, std::string& name, RegValue& value) {
  size_t pos = 0;
  if (line[0] == '@') {
    name.clear();
    pos = 1;
  } else if (line[0] != '"' || !ReadQuoted(line, pos, name)) {
    return false;
  }
  std::string_view data = TrimLeft(line.substr(pos));
  if (data.empty() || data[0] != '=') return false;
  data = TrimLeft(data.substr(1));
  if (!data.empty() && data[0] == '"') {
    size_t end = 0;
    // ReadQuoted sets end to just past the closing quote; anything but blanks from there on
    // rejects the line.
    if (!ReadQuoted(data, end, value.text) || !Trim(data.substr(end)).empty()) return false;
    value.kind = RegValue::Kind::String;
    // The field of the other kind is reset because Parse reuses one RegValue for all lines, and an
    // earlier line's content would otherwise stay in it.
    value.number = 0;
    return true;
  }
  const std::optional<uint32_t> number = ParseDword(data);
  if (!number) return false;
  value.kind = RegValue::Kind::Dword;
  value.number = *number;
  value.text.clear();
  return true;
}

// The key path inside a key line ("[HKEY_LOCAL_MACHINE\A\B]" gives "A\B"; a line without a root
// name gives its path as it stands). Null for a line that names no key: no closing bracket, an
// empty name, or a "[-...]" removal line of other tools.
std::optional<std::string> KeyLinePath(std::string_view line) {
  // The last bracket closes the line, so a key name may itself contain "]". A position below 2
  // means nothing stands between the brackets.
  const size_t close = line.rfind(']');
  if (close == std::string_view::npos || close < 2 || line[1] == '-') return std::nullopt;
  const std::string_view path = line.substr(1, close - 1);
  const size_t slash = path.find('\\');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  // Both root names are simply dropped, so either one leads to the same path in this hive.
  if (AnsiSameText(first, "HKEY_LOCAL_MACHINE") || AnsiSameText(first, "HKEY_CURRENT_USER"))
    return std::string(rest);
  if (AnsiSameText(first, "HKEY_CLASSES_ROOT"))
    return HiveKeyPath(RegRoot::ClassesRoot, rest);
  return std::string(path);
}

void AppendValueLine(std::string& out, std::string_view name, const RegValue& value) {
  if (name.empty()) {
    out.push_back('@');
  } else {
    AppendQuoted(out, name);
  }
  out.push_back('=');
  if (value.kind == RegValue::Kind::String) {
    AppendQuoted(out, value.text);
  } else {
    char number[16];
    // At most 14 characters and the terminating null, which fits the buffer. The number 10 becomes
    // "dword:0000000a".
    std::snprintf(number, sizeof number, "dword:%08x", value.number);
    out += number;
  }
  out.push_back('\n');
}

}  // namespace

// Node 0, the root, exists from the start; lookups begin there without checking for an empty
// vector.
Hive::Hive() : nodes_(1) {}

Hive Hive::Parse(std::string_view text) {
  Hive hive;
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  size_t current = kNoNode;  // values before the first key line belong to no key
  std::string name;
  RegValue value;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    if (line[0] == '[') {
      const std::optional<std::string> path = KeyLinePath(line);
      // A key line that gives no path, or one MakeNode refuses, clears the current node, so the
      // values below it are skipped until the next usable key line. A key that appears twice leads
      // to the same node, and its values are merged.
      current = path ? hive.MakeNode(*path) : kNoNode;
    } else if (current != kNoNode && ParseValueLine(line, name, value)) {
      hive.PutValue(current, name, value);
    }
  }
  return hive;
}

// Walks the tree depth first with its own stack. One path buffer serves the whole walk: entering a
// child appends "\" and its name, and leaving cuts the buffer back to the length saved in the
// frame. With root "R" and child "A" it grows to "R\A" and returns to length 1.
std::string Hive::Format(std::string_view root_name) const {
  std::string out(kFileHeader);
  out.push_back('\n');
  std::string path(root_name);
  const auto write_key = [&](size_t id) {
    const Node& node = nodes_[id];
    // A key with subkeys but no values needs no line, since the lines of its subkeys recreate it.
    // An empty key without subkeys does need one, or it would be lost; the root exists in any
    // case.
    if (node.values.empty() && (!node.children.empty() || id == 0)) return;
    out += "\n[";
    out += path;
    out += "]\n";
    for (const Value& entry : node.values) AppendValueLine(out, entry.name, entry.value);
  };
  struct Frame {
    size_t node;
    size_t next_child;
    size_t path_size;  // the path's length before this node's part
  };
  std::vector<Frame> stack{{0, 0, path.size()}};
  write_key(0);
  while (!stack.empty()) {
    Frame& top = stack.back();
    const Node& node = nodes_[top.node];
    if (top.next_child == node.children.size()) {
      path.resize(top.path_size);
      stack.pop_back();
      continue;
    }
    // The child index is advanced before the push below, which may move the stack's storage and
    // leave top dangling.
    const size_t child = node.children[top.next_child++];
    const size_t path_size = path.size();
    path.push_back('\\');
    path += nodes_[child].name;
    stack.push_back({child, 0, path_size});
    write_key(child);
  }
  return out;
}

size_t Hive::Child(size_t node, std::string_view name) const {
  const auto& index = nodes_[node].child_by_name;
  const auto found = index.find(AnsiUpperCase(name));
  return found == index.end() ? kNoNode : found->second;
}

size_t Hive::FindNode(std::string_view key) const {
  size_t node = 0;
  for (const std::string_view part : SplitKeyPath(key)) {
    node = Child(node, part);
    if (node == kNoNode) break;
  }
  return node;
}

size_t Hive::MakeNode(std::string_view key) {
  // Tested before anything is added, so a refused path leaves no partly built chain of keys.
  if (key.find_first_of("\r\n") != std::string_view::npos) return kNoNode;
  size_t node = 0;
  for (const std::string_view part : SplitKeyPath(key)) {
    size_t child = Child(node, part);
    if (child == kNoNode) {
      child = nodes_.size();
      Node made;
      made.name = part;
      made.parent = node;
      nodes_.push_back(std::move(made));
      // The parent is reached through its index again because the push_back above may have moved
      // the nodes.
      nodes_[node].children.push_back(child);
      nodes_[node].child_by_name.emplace(AnsiUpperCase(part), child);
    }
    node = child;
  }
  return node;
}

void Hive::PutValue(size_t node, std::string_view name, RegValue value) {
  Node& target = nodes_[node];
  // The map entry gets the index the new value is about to take. If the name is already present,
  // emplace changes nothing and only the value is replaced, so the last one wins while position
  // and first spelling stay.
  const auto [found, added] = target.value_by_name.emplace(AnsiUpperCase(name), target.values.size());
  if (added) {
    target.values.push_back({std::string(name), std::move(value)});
  } else {
    target.values[found->second].value = std::move(value);
  }
}

bool Hive::KeyExists(std::string_view key) const { return FindNode(key) != kNoNode; }

// The pointer leads into the node's value list; adding or deleting values can invalidate it, so
// use or copy the result before the hive is changed.
const RegValue* Hive::FindValue(std::string_view key, std::string_view name) const {
  const size_t node = FindNode(key);
  if (node == kNoNode) return nullptr;
  const Node& target = nodes_[node];
  const auto found = target.value_by_name.find(AnsiUpperCase(name));
  return found == target.value_by_name.end() ? nullptr : &target.values[found->second].value;
}

bool Hive::ListSubkeys(std::string_view key, std::vector<std::string>& out) const {
  const size_t node = FindNode(key);
  if (node == kNoNode) return false;
  // Cleared only once the key is found, so a false result leaves the caller's list as it was.
  out.clear();
  for (const size_t child : nodes_[node].children) out.push_back(nodes_[child].name);
  return true;
}

bool Hive::ListValues(std::string_view key, std::vector<std::string>& out) const {
  const size_t node = FindNode(key);
  if (node == kNoNode) return false;
  out.clear();
  for (const Value& entry : nodes_[node].values) out.push_back(entry.name);
  return true;
}

bool Hive::SetValue(std::string_view key, std::string_view name, RegValue value) {
  const size_t node = MakeNode(key);
  if (node == kNoNode) return false;
  PutValue(node, name, std::move(value));
  return true;
}

bool Hive::DeleteValue(std::string_view key, std::string_view name) {
  const size_t node = FindNode(key);
  if (node == kNoNode) return false;
  Node& target = nodes_[node];
  const auto found = target.value_by_name.find(AnsiUpperCase(name));
  if (found == target.value_by_name.end()) return false;
  target.values.erase(target.values.begin() + static_cast<std::ptrdiff_t>(found->second));
  // Erasing shifts the later values down by one, so their stored indexes are stale and the map is
  // rebuilt. This takes time proportional to the number of values in the key.
  target.value_by_name.clear();
  for (size_t i = 0; i < target.values.size(); ++i)
    target.value_by_name.emplace(AnsiUpperCase(target.values[i].name), i);
  return true;
}

// Only the links from the parent are cut, in both its map and its list. Erasing the node itself
// would shift the indexes of all later nodes. Creating the same path again makes a fresh, empty
// node.
bool Hive::DeleteKey(std::string_view key) {
  const size_t node = FindNode(key);
  if (node == kNoNode || node == 0) return false;
  Node& parent = nodes_[nodes_[node].parent];
  parent.child_by_name.erase(AnsiUpperCase(nodes_[node].name));
  std::erase(parent.children, node);
  return true;
}

}  // namespace qx
