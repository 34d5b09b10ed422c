/*
 * Fills the server list once, at construction, from the machine hive; Find then scans that list in
 * order and compares names exactly, so a server registered later is not picked up by this object.
 */
#include "engine/data_server_adapter.h"

#include "engine/data_server_settings.h"
#include "engine/qx_data_server.h"
#include "engine/registry_list.h"

namespace qx {

TDataServerAdapter::TDataServerAdapter(std::string_view registry_root)
    : RegistryRoot(registry_root) {
  const std::string key = RegistryRoot + "\\DataServers";
  for (const std::string& name : ReadRegistryList(RegRoot::LocalMachine, key)) {
    if (name == kDataServerName && !Find(name)) {
      Servers.push_back(std::make_unique<TqxDataServer>(RegistryRoot));
    }
  }
}

TAbstractDataServer* TDataServerAdapter::Find(std::string_view name) const {
  for (const auto& server : Servers) {
    if (server->Name == name) return server.get();
  }
  return nullptr;
}

}  // namespace qx
