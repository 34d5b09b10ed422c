#include "engine/block_list.h"

#include <string_view>

#include "platform/ini_file.h"
#include "platform/ini_list.h"
#include "platform/string_list_names.h"

namespace qx {
namespace {

constexpr std::string_view kSection = "Base";

}  // namespace

std::vector<std::string> ReadBlockList(const std::string& ini_path) {
  IniFile ini(ini_path);
  return ini.Load() ? ReadIniList(ini, kSection) : std::vector<std::string>{};
}

bool ClearBlockList(const std::string& ini_path) {
  return EditIniFile(ini_path, [](IniFile& ini) {
    // Erasing comes first: it drops the old entries, and done second it would also take the new
    // count.
    ini.EraseSection(kSection);
    ini.WriteInteger(kSection, kListCountName, 0);
    return true;
  });
}

bool AppendToBlockList(const std::string& ini_path, const std::string& base_path) {
  return EditIniFile(ini_path,
                     [&](IniFile& ini) { return AppendToIniList(ini, kSection, base_path); });
}

}  // namespace qx
