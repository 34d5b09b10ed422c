// TDataServerAdapter: the registry of the installed data servers.
//
// The machine hive lists the installed servers under "<registry root>\DataServers"; the adapter
// makes one server object per name it knows (only "QXDataServer", a `TqxDataServer`) and owns them
// until it is destroyed. Databases borrow their server from here, so the adapter must outlive
// every database that uses one. Unknown names are ignored; a name listed twice gives one server.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/abstract_data_server.h"

namespace qx {

class TDataServerAdapter {
 public:
  explicit TDataServerAdapter(std::string_view registry_root);
  TDataServerAdapter(const TDataServerAdapter&) = delete;
  TDataServerAdapter& operator=(const TDataServerAdapter&) = delete;

  // The server whose `Name` equals the name, or null. The adapter keeps ownership.
  TAbstractDataServer* Find(std::string_view name) const;

  std::vector<std::unique_ptr<TAbstractDataServer>> Servers;  // in registry order
  std::string RegistryRoot;
};

}  // namespace qx
