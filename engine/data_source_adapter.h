// TDataSourceAdapter: the registry of the installed data sources and of the objects made from
// them.
//
// The machine hive lists the data source names under "<registry root>\DataSources"; each name has
// a settings file "<source dir>/<name>.ini" whose value "Object" of section "DataSource" is the
// ProgID of its component class. Names without one, and names that are not one safe file name, are
// not registered. Objects are made by ProgID (platform/com_client.h) on first use of a name, asked
// for the TAbstractDataSource interface (common/data_source_interface.h; an object without it
// counts as not made) and initialised with the name, the program folder ("Path" under the registry
// root in the machine hive) and kCallerIdentification. The adapter holds one reference per
// object; releasing an object calls its `Finish` first. The same name gives the same object until
// it is released. Single thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_source_interface.h"
#include "platform/com_ptr.h"

namespace qx {

// What the engine tells a data source about itself: the program and its version.
inline constexpr const char* kCallerIdentification = "Quarrix|3.21.1";

class TDataSourceAdapter {
 public:
  TDataSourceAdapter(std::string_view registry_root, std::string_view source_dir);
  // Releases every object.
  ~TDataSourceAdapter();
  TDataSourceAdapter(const TDataSourceAdapter&) = delete;
  TDataSourceAdapter& operator=(const TDataSourceAdapter&) = delete;

  // The object made for the name, or a new one (CreateSource). The adapter keeps the reference;
  // the pointer is valid until the object is released.
  TAbstractDataSource* GetSource(std::string_view name);
  // GetSource of the name registered at that position; null when there is none.
  TAbstractDataSource* GetSourceAt(size_t index);
  // The object made for the name and not yet released, or null; makes none.
  TAbstractDataSource* FindCreated(std::string_view name) const;
  // Makes, keeps and initialises a new object for a registered name; null when the name is not
  // registered or the object cannot be made.
  TAbstractDataSource* CreateSource(std::string_view name);

  // Finishes and releases the object at that position of `Sources`; nothing when out of range.
  void ReleaseAt(size_t position);
  // Releases the object made for the name; shows "TAbstractDataSource::Delete : can't find  " +
  // name when there is none.
  void Delete(std::string_view name);
  void ReleaseAll();

  struct Source {
    std::string Name;  // the registered name the object was made for
    ComPtr<TAbstractDataSource> Object;
  };

  std::vector<std::string> SourceNames;    // registered names, in registry order
  std::vector<std::string> SourceClasses;  // their ProgIDs
  std::vector<Source> Sources;             // objects made so far, in creation order
  std::string SourceDir;
  std::string RegistryRoot;
  std::string ProgramDir;
};

}  // namespace qx
