// Arbitrary bytes as the machine hive file: reads, lists and an edit through the public calls
// must never crash, and a hive once written back must format to the same text again.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/hive.h"
#include "platform/registry.h"

namespace {

constexpr size_t kMostKeysVisited = 64;
constexpr qx::RegRoot kMachine = qx::RegRoot::LocalMachine;

void Require(bool condition) {
  if (!condition) std::abort();
}

// One hive path for the whole run, in a memory file system when there is one (every write
// flushes), removed when the run ends.
const std::string& HiveFile() {
  static std::string folder;
  static const std::string path = [] {
    folder = qx::DirectoryExists("/dev/shm") ? "/dev/shm/qx-fuzz-hive-XXXXXX"
                                             : "/tmp/qx-fuzz-hive-XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    std::string file = qx::JoinPath(folder, "machine.reg");
    setenv("QUARRIX_MACHINE_HIVE", file.c_str(), 1);
    return file;
  }();
  return path;
}

void ReadKey(const std::string& key) {
  std::vector<std::string> names;
  if (qx::RegistryListValues(kMachine, key, names) != qx::RegResult::Ok) return;
  for (const std::string& name : names) {
    std::string text;
    uint32_t number = 0;
    const qx::RegResult as_text = qx::RegistryReadString(kMachine, key, name, text);
    const qx::RegResult as_number = qx::RegistryReadDword(kMachine, key, name, number);
    // Every listed value reads as exactly one of the two types.
    Require((as_text == qx::RegResult::Ok) != (as_number == qx::RegResult::Ok));
  }
}

// Visits keys breadth first from the root, at most kMostKeysVisited of them.
void ReadHive() {
  std::vector<std::string> queue{""};
  for (size_t next = 0; next < queue.size() && next < kMostKeysVisited; ++next) {
    const std::string key = queue[next];
    Require(qx::RegistryKeyExists(kMachine, key) == qx::RegResult::Ok);
    ReadKey(key);
    std::vector<std::string> subkeys;
    Require(qx::RegistryListSubkeys(kMachine, key, subkeys) == qx::RegResult::Ok);
    for (const std::string& subkey : subkeys)
      queue.push_back(key.empty() ? subkey : key + "\\" + subkey);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!qx::ReplaceFileAtomically(HiveFile(), text)) std::abort();
  ReadHive();

  const qx::RegResult edited = qx::RegistryEdit(kMachine, [](qx::RegistryEditor& edit) {
    edit.SetString("Fuzz\\Key", "Text", "a \"quoted\"\r\n\\ value");
    edit.SetDword("Fuzz\\Key", "", 42);
    edit.DeleteKey("Fuzz\\Gone");
  });
  Require(edited == qx::RegResult::Ok);
  std::string read;
  Require(qx::RegistryReadString(kMachine, "fuzz\\key", "TEXT", read) == qx::RegResult::Ok &&
          read == "a \"quoted\"\r\n\\ value");
  ReadHive();

  // Formatting is stable once the text has been through the parser.
  const std::string once = qx::Hive::Parse(text).Format("HKEY_LOCAL_MACHINE");
  Require(qx::Hive::Parse(once).Format("HKEY_LOCAL_MACHINE") == once);
  return 0;
}
