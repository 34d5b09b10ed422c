// The program's settings in the registry hives: strings, integers and string lists.
//
// Every setting lives below SettingsKey in the user hive (RegRoot::CurrentUser, per user) or the
// machine hive (RegRoot::LocalMachine, installation defaults). Subkeys are SettingsKey followed by
// "\Config\Common", "\Config\Browser", "\Config\History", "\DataBases", "\DataServers",
// "\DataSources" or "\QXDataServer".
//
// Nothing here throws. A missing key or value reads as "" or 0; a value of the other type too. The
// one failure the user sees is a hive that cannot be read or written: the read functions then show
// "ERROR_ACCESS_DENIED   RegReadString(<key>)" or "...RegReadInt(<key>)" (three spaces), the write
// functions "ERROR_ACCESS_DENIED  RegWriteStr(<key>)" (two spaces; integers and lists too), through
// qx::ShowMessageBox, and answer "", 0, false or QX_FAILED. Values have no length limit.
//
// A string list is an integer "Count" and string values "Data0" ... "Data<Count-1>" in one key.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/result_codes.h"
#include "platform/registry.h"

namespace qx {

inline constexpr std::string_view SettingsKey = "SOFTWARE\\Pellona\\The Quarrix!\\3.21.1";

std::string RegReadString(RegRoot hive, std::string_view key, std::string_view name);
// A REG_DWORD value as a signed 32-bit integer.
int32_t RegReadInt(RegRoot hive, std::string_view key, std::string_view name);

// Creates the key as needed and sets the value; true on success.
bool RegWriteStr(RegRoot hive, std::string_view key, std::string_view name, std::string_view text);
bool RegWriteInt(RegRoot hive, std::string_view key, std::string_view name, int32_t value);

// Appends every non-empty entry Data0 ... Data<Count-1> to list (which is not cleared first) and
// returns Count as stored (entries that are missing or empty are skipped).
int32_t RegReadList(RegRoot hive, std::string_view key, std::vector<std::string>& list);

// Writes "Count" and one "Data" value per entry in one atomic change of the hive, so a reader
// never sees a new Count with old entries: 1, or 0 when the hive cannot be written (then nothing
// is written). Entries beyond the new Count that a longer earlier list left are not removed;
// readers ignore them because of Count.
ResultCode RegWriteList(RegRoot hive, std::string_view key, const std::vector<std::string>& list);

}  // namespace qx
