// TDataBaseAdapter: the registry of the user's databases, which creates and deletes them.
//
// The user hive keeps the database root ("DBPath" under the registry root) and the list of
// database folders ("<registry root>\DataBases"). At construction every listed folder is loaded
// (engine/data_base.h) and given its server from the data server registry (`Status` 264 when that
// server is not installed: such a database stays listed but cannot be opened). A listed folder
// that does not load is not forgotten: it stays in `UnloadedDirs` and in the saved list, so a
// damaged or unreachable database never silently drops out of the user's settings.
//
// The adapter owns its databases and borrows the data server registry, which must outlive it. The
// stored list is the truth that every Quarrix process shares: a change adds or removes its one
// entry in a read-modify-write of the hive (engine/registry_list.h), and creating reads the list
// again first; destroying the adapter writes nothing. Result codes (engine/result_codes.h): 1; 256
// unknown name; 257 exists already; 258 cannot be created; 259 cannot be opened; 262 busy; 264
// server not installed. Single thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data_base.h"
#include "engine/data_server_adapter.h"
#include "engine/result_codes.h"

namespace qx {

class TDataBaseAdapter {
 public:
  TDataBaseAdapter(std::string_view registry_root, TDataServerAdapter& server_registry);
  TDataBaseAdapter(const TDataBaseAdapter&) = delete;
  TDataBaseAdapter& operator=(const TDataBaseAdapter&) = delete;

  // The database whose `Name` equals the name, or null. The adapter keeps ownership.
  TDataBase* Find(std::string_view name) const;

  // Creates the database <DbRoot>/<name> with its server's block list and its storage and adds it
  // to the stored list while still holding its write lock: 1; 257 when the name or its folder is
  // taken by a database listed now (by any program); 262 while another program writes the folder;
  // 264 when the server is not installed (nothing is made); 258 or 259 when making, opening or
  // listing fails (what was made is removed again).
  ResultCode CreateDatabase(std::string_view name, std::string_view title,
                            std::string_view server_name);
  // Deletes the database's files and folder and removes its entry from the stored list: 1; 256 for
  // a name that is not listed; otherwise the database's `Delete` result (262 busy), keeping it
  // listed.
  ResultCode DeleteDatabase(std::string_view name);
  // Reads the stored list again, so that what another program created or deleted counts here: newly
  // listed folders are loaded, folders that did not load are tried again, and databases no longer
  // listed are dropped unless this object has them open. Pointers to dropped databases become
  // invalid: only between operations.
  void Refresh();

  std::vector<std::unique_ptr<TDataBase>> Databases;
  std::vector<std::string> UnloadedDirs;  // listed folders that did not load
  std::string DbRoot;
  std::string RegistryRoot;
  TDataServerAdapter* ServerRegistry;

 private:
  bool FolderListed(const std::string& folder) const;
  std::string ListKey() const;
};

}  // namespace qx
