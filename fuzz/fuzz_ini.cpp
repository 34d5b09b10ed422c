// Arbitrary bytes as an ini file: loading, reading, writing, erasing and saving must never crash,
// and a key written and saved must read back from the file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/ini_file.h"

namespace {

constexpr size_t kMostSectionsRead = 32;

void Require(bool condition) {
  if (!condition) std::abort();
}

// One ini path for the whole run, in a memory file system when there is one, removed at the end.
const std::string& IniPath() {
  static std::string folder;
  static const std::string path = [] {
    folder = qx::DirectoryExists("/dev/shm") ? "/dev/shm/qx-fuzz-ini-XXXXXX"
                                             : "/tmp/qx-fuzz-ini-XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return qx::JoinPath(folder, "fuzz.ini");
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!qx::ReplaceFileAtomically(IniPath(), text)) std::abort();

  qx::IniFile ini(IniPath());
  Require(ini.Load());
  const std::vector<std::string> sections = ini.ReadSectionNames();
  for (size_t i = 0; i < sections.size() && i < kMostSectionsRead; ++i) {
    Require(ini.SectionExists(sections[i]));
    for (const std::string& key : ini.ReadSectionKeys(sections[i])) {
      Require(ini.KeyExists(sections[i], key));
      ini.ReadString(sections[i], key);
      ini.ReadInteger(sections[i], key, 0);
    }
  }
  if (!sections.empty()) ini.EraseSection(sections.front());
  if (sections.size() > 1) ini.DeleteKey(sections.back(), "Count");
  ini.WriteString("Fuzz", "Key", "value = with [brackets]");
  ini.WriteInteger("Fuzz", "Count", -5);
  Require(ini.Save());

  qx::IniFile again(IniPath());
  Require(again.Load());
  Require(again.ReadString("FUZZ", "key") == "value = with [brackets]");
  Require(again.ReadInteger("fuzz", "COUNT", 0) == -5);
  return 0;
}
