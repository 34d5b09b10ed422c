#include "engine/data_base_adapter.h"

#include <algorithm>

#include "engine/registry_list.h"
#include "engine/result_codes.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace qx {

TDataBaseAdapter::TDataBaseAdapter(std::string_view registry_root,
                                   TDataServerAdapter& server_registry)
    : RegistryRoot(registry_root), ServerRegistry(&server_registry) {
  Refresh();
}

void TDataBaseAdapter::Refresh() {
  RegistryReadString(RegRoot::CurrentUser, RegistryRoot, "DBPath", DbRoot);
  const std::vector<std::string> listed = ReadRegistryList(RegRoot::CurrentUser, ListKey());
  const auto is_listed = [&](const std::string& folder) {
    return std::find(listed.begin(), listed.end(), folder) != listed.end();
  };
  // Another program deleted these; one that is open here stays until it is closed.
  std::erase_if(Databases, [&](const std::unique_ptr<TDataBase>& database) {
    return !is_listed(database->DatabaseDir) && !database->IsOpen();
  });
  // A folder that did not load may be back (a disk mounted again): it is tried anew.
  UnloadedDirs.clear();
  for (const std::string& folder : listed) {
    if (FolderListed(folder)) continue;  // a folder listed twice would be two databases
    auto database = std::make_unique<TDataBase>(folder);
    if (database->Status != QX_OK) {
      UnloadedDirs.push_back(folder);
      continue;
    }
    database->Server = ServerRegistry->Find(database->ServerName);
    if (!database->Server) database->Status = QX_SERVER_NOT_INSTALLED;
    Databases.push_back(std::move(database));
  }
}

std::string TDataBaseAdapter::ListKey() const { return RegistryRoot + "\\DataBases"; }

bool TDataBaseAdapter::FolderListed(const std::string& folder) const {
  return std::find(UnloadedDirs.begin(), UnloadedDirs.end(), folder) != UnloadedDirs.end() ||
         std::any_of(Databases.begin(), Databases.end(),
                     [&](const auto& database) { return database->DatabaseDir == folder; });
}

TDataBase* TDataBaseAdapter::Find(std::string_view name) const {
  for (const auto& database : Databases) {
    if (database->Name == name) return database.get();
  }
  return nullptr;
}

ResultCode TDataBaseAdapter::CreateDatabase(std::string_view name, std::string_view title,
                                            std::string_view server_name) {
  // Another program may have made the database since the list was read.
  Refresh();
  // Creating over a listed database would clear it: its name and its folder are taken.
  if (Find(name) || FolderListed(JoinPath(DbRoot, name))) return QX_DATABASE_EXISTS;
  TAbstractDataServer* server = ServerRegistry->Find(server_name);
  if (!server) return QX_SERVER_NOT_INSTALLED;
  auto database = std::make_unique<TDataBase>(DbRoot, name, title, server_name);
  if (database->Status != QX_OK) return database->Status;
  database->Server = server;
  const ResultCode opened = database->Open(kOpenCreate);
  if (opened != QX_OK) {
    IgnoreResult(database->Delete());  // what is left of it is no database: the caller hears why
    return opened;
  }
  // Listed while the write lock is still held: a program that creates the same name now finds it
  // either locked or listed, never free to clear.
  if (!AddRegistryListEntry(RegRoot::CurrentUser, ListKey(), database->DatabaseDir)) {
    // A database missing from the stored list would be lost at the next start.
    IgnoreResult(database->Delete());  // the caller hears that it was not created
    return QX_DATABASE_NOT_CREATED;
  }
  // A new index holds nothing to commit: closing it only releases the write lock.
  IgnoreResult(database->Close());
  Databases.push_back(std::move(database));
  return QX_OK;
}

ResultCode TDataBaseAdapter::DeleteDatabase(std::string_view name) {
  const auto found = std::find_if(Databases.begin(), Databases.end(),
                                  [&](const auto& database) { return database->Name == name; });
  if (found == Databases.end()) return QX_NOT_FOUND;
  const ResultCode deleted = (*found)->Delete();
  if (deleted != QX_OK) return deleted;
  RemoveRegistryListEntry(RegRoot::CurrentUser, ListKey(), (*found)->DatabaseDir);
  Databases.erase(found);
  return QX_OK;
}

}  // namespace qx
