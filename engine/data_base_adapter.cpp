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
  RegistryReadString(RegRoot::CurrentUser, RegistryRoot, "DBPath", DbRoot);
  for (const std::string& folder : ReadRegistryList(RegRoot::CurrentUser, ListKey())) {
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

int32_t TDataBaseAdapter::CreateDatabase(std::string_view name, std::string_view title,
                                         std::string_view server_name) {
  // Creating over a listed database would clear it: its name and its folder are taken.
  if (Find(name) || std::any_of(Databases.begin(), Databases.end(), [&](const auto& database) {
        return database->DatabaseDir == JoinPath(DbRoot, name);
      })) {
    return QX_DATABASE_EXISTS;
  }
  TAbstractDataServer* server = ServerRegistry->Find(server_name);
  if (!server) return QX_SERVER_NOT_INSTALLED;
  auto database = std::make_unique<TDataBase>(DbRoot, name, title, server_name);
  if (database->Status != QX_OK) return database->Status;
  database->Server = server;
  const int32_t opened = database->Open(kOpenCreate);
  if (opened != QX_OK) {
    database->Delete();
    return opened;
  }
  database->Close();
  // A folder that was listed but did not load is this database now.
  const std::vector<std::string> unloaded = UnloadedDirs;
  std::erase(UnloadedDirs, database->DatabaseDir);
  Databases.push_back(std::move(database));
  if (SaveList()) return QX_OK;
  // A database missing from the saved list would be lost at the next start.
  UnloadedDirs = unloaded;
  Databases.back()->Delete();
  Databases.pop_back();
  return QX_DATABASE_NOT_CREATED;
}

int32_t TDataBaseAdapter::DeleteDatabase(std::string_view name) {
  const auto found = std::find_if(Databases.begin(), Databases.end(),
                                  [&](const auto& database) { return database->Name == name; });
  if (found == Databases.end()) return QX_NOT_FOUND;
  const int32_t deleted = (*found)->Delete();
  if (deleted != QX_OK) return deleted;
  Databases.erase(found);
  SaveList();
  return QX_OK;
}

bool TDataBaseAdapter::SaveList() const {
  std::vector<std::string> folders;
  for (const auto& database : Databases) folders.push_back(database->DatabaseDir);
  folders.insert(folders.end(), UnloadedDirs.begin(), UnloadedDirs.end());
  return WriteRegistryList(RegRoot::CurrentUser, ListKey(), folders);
}

}  // namespace qx
