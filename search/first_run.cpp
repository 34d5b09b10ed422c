/*
 * Decides at program start which index folder a user gets. When both paths are stored it only
 * checks them, mending a lost program folder and warning about a lost index folder. Otherwise it
 * empties the stored lists, makes a folder and records both paths, so that the next start takes
 * the short way.
 */
#include "search/first_run.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/system_info.h"
#include "search/settings_registry.h"

namespace qx {
namespace {

// mkdir fails on a folder that exists, so true means a new one.
bool MakeOneFolder(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }

}  // namespace

std::string RunFirstRunSetup(std::string_view program_path) {
  const std::string key(SettingsKey);
  const std::string user_path = RegReadString(RegRoot::CurrentUser, key, "Path");
  const std::string db_path = RegReadString(RegRoot::CurrentUser, key, "DBPath");
  if (!user_path.empty() && !db_path.empty()) {
    if (!DirectoryExists(user_path)) RegWriteStr(RegRoot::CurrentUser, key, "Path", program_path);
    if (!DirectoryExists(db_path)) {
      ShowMessageBox("The index folder " + db_path +
                         " cannot be found. Connect the disk that holds it: its Search Zones are "
                         "kept and come back when it is there.",
                     "Warning");
    }
    return db_path;
  }
  RegWriteInt(RegRoot::CurrentUser, key + "\\DataBases", "Count", 0);
  RegWriteInt(RegRoot::CurrentUser, key + "\\Config\\History", "Count", 0);

  const std::string parent = JoinPath(DataHome(), "quarrix");
  // MakeOneFolder makes a single level, so the parent must be there first.
  MakeDirectories(parent, 0700);
  std::string chosen = JoinPath(parent, UserName());
  if (UserName().empty() || !MakeOneFolder(chosen)) {
    chosen = JoinPath(parent, "DataBase_" + std::to_string(TickCount()));
    if (!MakeOneFolder(chosen)) {
      ShowMessageBox("Can't create DataBase path : " + chosen, "Warning");
      chosen = std::string(program_path);
    }
  }
  // Written last: a setup that stops earlier leaves a path empty and is run again.
  RegWriteStr(RegRoot::CurrentUser, key, "Path", program_path);
  RegWriteStr(RegRoot::CurrentUser, key, "DBPath", chosen);
  return chosen;
}

}  // namespace qx
