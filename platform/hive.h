// The content of one hive file: a tree of keys holding typed values, read from and written back to
// the registry export text ("REGEDIT4", "[ROOT\key path]", "name"="text", "name"=dword:0000000a,
// @ for the default value).
//
// Parse accepts any bytes and keeps what makes sense: lines it cannot read are skipped, values
// after a broken key line are dropped rather than given to the key before it. Memory stays
// proportional to the text and nothing recurses, however deep the keys. Format writes the keys
// that hold values or have no subkeys (the keys above them exist through them), in tree order.
//
// Key paths are parts joined by "\"; empty parts are ignored, so "" and "\" name the hive's root.
// Key and value names compare without regard to case (code page table) and keep the case they were
// first written with. A Hive is a plain value owned by its caller; the registry layer keeps
// parsed copies of its files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/registry.h"

namespace qx {

class Hive {
 public:
  Hive();

  static Hive Parse(std::string_view text);
  // The file text; every key line carries the root name ("HKEY_LOCAL_MACHINE").
  std::string Format(std::string_view root_name) const;

  bool KeyExists(std::string_view key) const;
  // The value, or null when the key or the value does not exist. The name "" is the default value.
  const RegValue* FindValue(std::string_view key, std::string_view name) const;
  // Direct subkeys and value names in file order; false when the key does not exist.
  bool ListSubkeys(std::string_view key, std::vector<std::string>& out) const;
  bool ListValues(std::string_view key, std::vector<std::string>& out) const;

  // Creates the key and its parents as needed. False when a part of the key path holds a line
  // break, which a key line cannot carry.
  bool SetValue(std::string_view key, std::string_view name, RegValue value);
  // False when the key or value did not exist.
  bool DeleteValue(std::string_view key, std::string_view name);
  // Removes a key with its subkeys and values; false when it did not exist. The root stays.
  bool DeleteKey(std::string_view key);

 private:
  struct Value {
    std::string name;
    RegValue value;
  };
  struct Node {
    std::string name;
    size_t parent = 0;
    std::vector<size_t> children;                           // in file order
    std::unordered_map<std::string, size_t> child_by_name;  // upper-cased name -> node
    std::vector<Value> values;                              // in file order
    std::unordered_map<std::string, size_t> value_by_name;  // upper-cased name -> values index
  };
  static constexpr size_t kNoNode = static_cast<size_t>(-1);

  size_t FindNode(std::string_view key) const;
  size_t MakeNode(std::string_view key);
  size_t Child(size_t node, std::string_view name) const;
  void PutValue(size_t node, std::string_view name, RegValue value);

  // Nodes live in one vector so that no destructor or walk recurses; node 0 is the root. A deleted
  // key's nodes stay in the vector, unreachable.
  std::vector<Node> nodes_;
};

}  // namespace qx
