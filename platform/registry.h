// Registry hives: the machine and user settings stores of the program, one text file each.
//
// A hive file is in the registry export format ("REGEDIT4", "[key path]" lines, "name"="text",
// "name"=dword:0000000a, @ for a key's default value). Key and value names compare without regard
// to case (code page table) and keep the case they were first written with. The classes root is
// the machine hive's SOFTWARE\Classes. Key paths use "\" between their parts.
//
// Locations: the machine hive is <prefix>/etc/quarrix/machine.reg beside the installed program,
// the user hive $XDG_CONFIG_HOME/quarrix/user.reg; QUARRIX_MACHINE_HIVE and QUARRIX_USER_HIVE
// redirect them (tests always do).
//
// Reads never lock: a hive file is only ever replaced whole by rename. Every write is a
// read-modify-write under an advisory lock on "<hive>.lock", written to a temporary file in the
// same folder, flushed and renamed over the hive, so two processes never lose each other's
// values and a crash never leaves half a file. A damaged hive file reads as far as it makes sense
// and never crashes. Values have no length limit.
//
// Result codes: every operation returns a RegResult; nothing throws. AccessDenied means the hive
// file exists but cannot be read, or the hive cannot be written (its folder cannot be made or
// written, or the file has no owner write permission: a hive made read-only stays read-only,
// even for root).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

enum class RegRoot { LocalMachine, CurrentUser, ClassesRoot };

enum class RegResult {
  Ok,            // done
  NotFound,      // the key or value does not exist
  WrongType,     // the value exists with the other type
  AccessDenied,  // the hive file cannot be read, or the hive cannot be written
};

// One value: a string (REG_SZ) or a 32-bit number (REG_DWORD).
struct RegValue {
  enum class Kind { String, Dword };
  Kind kind = Kind::String;
  std::string text;      // when kind is String
  uint32_t number = 0;   // when kind is Dword
};

// The file that holds a root's values (the classes root lives in the machine hive).
std::string HivePath(RegRoot root);

// The key path inside the hive file for a key of a root ("SOFTWARE\Classes\..." for the classes
// root, the key itself otherwise).
std::string HiveKeyPath(RegRoot root, std::string_view key);

RegResult RegistryReadString(RegRoot root, std::string_view key, std::string_view name,
                             std::string& out);
RegResult RegistryReadDword(RegRoot root, std::string_view key, std::string_view name,
                            uint32_t& out);
// Whether a key exists; AccessDenied when the hive cannot be read.
RegResult RegistryKeyExists(RegRoot root, std::string_view key);
// The names of a key's direct subkeys and of its values, in file order.
RegResult RegistryListSubkeys(RegRoot root, std::string_view key, std::vector<std::string>& out);
RegResult RegistryListValues(RegRoot root, std::string_view key, std::vector<std::string>& out);

// Writes create the key and its parents as needed. The name "" is the key's default value.
RegResult RegistryWriteString(RegRoot root, std::string_view key, std::string_view name,
                              std::string_view text);
RegResult RegistryWriteDword(RegRoot root, std::string_view key, std::string_view name,
                             uint32_t number);
RegResult RegistryDeleteValue(RegRoot root, std::string_view key, std::string_view name);
// Removes a key with all its subkeys and values; NotFound when it did not exist.
RegResult RegistryDeleteKey(RegRoot root, std::string_view key);

// Several changes to one hive as one atomic replace (one lock, one rename), for lists and
// registrations. The editor works on key paths relative to the root, as above.
class RegistryEditor {
 public:
  virtual void SetString(std::string_view key, std::string_view name, std::string_view text) = 0;
  virtual void SetDword(std::string_view key, std::string_view name, uint32_t number) = 0;
  virtual void DeleteValue(std::string_view key, std::string_view name) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // The current value as the edit so far sees it.
  virtual bool Get(std::string_view key, std::string_view name, RegValue& out) const = 0;
  // The key's value names in file order, as the edit so far sees them; false without the key.
  virtual bool ListValues(std::string_view key, std::vector<std::string>& out) const = 0;

 protected:
  ~RegistryEditor() = default;
};
RegResult RegistryEdit(RegRoot root, const std::function<void(RegistryEditor&)>& edit);

}  // namespace qx
