/*
 * Turns the data source names listed in the registry into live component objects, each made when
 * it is first asked for. The constructor fills two parallel vectors with names and ProgIDs;
 * CreateSource looks a name up there and appends the new object to Sources, which GetSource
 * searches before it creates anything. Delete, ReleaseAll and the destructor all end in ReleaseAt.
 */
#include "engine/data_source_adapter.h"

#include <algorithm>

#include "engine/path_component.h"
#include "engine/registry_list.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/messages.h"
#include "platform/registry.h"

namespace qx {
namespace {

// The ProgID in the name's settings file, "" when there is none.
std::string ReadObjectClass(const std::string& source_dir, const std::string& name) {
  IniFile ini(JoinPath(source_dir, name + ".ini"));
  return ini.Load() ? ini.ReadString("DataSource", "Object") : std::string();
}

}  // namespace

TDataSourceAdapter::TDataSourceAdapter(std::string_view registry_root, std::string_view source_dir)
    : SourceDir(source_dir), RegistryRoot(registry_root) {
  RegistryReadString(RegRoot::LocalMachine, RegistryRoot, "Path", ProgramDir);
  for (const std::string& name :
       ReadRegistryList(RegRoot::LocalMachine, RegistryRoot + "\\DataSources")) {
    if (!IsSafePathComponent(name)) continue;  // its settings file would lie outside SourceDir
    std::string prog_id = ReadObjectClass(SourceDir, name);
    if (prog_id.empty()) continue;
    // Both vectors grow together, because CreateSource uses the position of a name in SourceNames
    // as the index into SourceClasses.
    SourceNames.push_back(name);
    SourceClasses.push_back(std::move(prog_id));
  }
}

TDataSourceAdapter::~TDataSourceAdapter() { ReleaseAll(); }

TAbstractDataSource* TDataSourceAdapter::FindCreated(std::string_view name) const {
  for (const Source& source : Sources) {
    if (source.Name == name) return source.Object.Get();
  }
  return nullptr;
}

TAbstractDataSource* TDataSourceAdapter::GetSource(std::string_view name) {
  TAbstractDataSource* made = FindCreated(name);
  return made ? made : CreateSource(name);
}

TAbstractDataSource* TDataSourceAdapter::GetSourceAt(size_t index) {
  return index < SourceNames.size() ? GetSource(SourceNames[index]) : nullptr;
}

TAbstractDataSource* TDataSourceAdapter::CreateSource(std::string_view name) {
  const auto registered = std::find(SourceNames.begin(), SourceNames.end(), name);
  if (registered == SourceNames.end()) return nullptr;
  const std::string& prog_id = SourceClasses[registered - SourceNames.begin()];
  ComPtr<IDispatch> dispatch;
  ComPtr<TAbstractDataSource> object;
  // On failure nothing has been added to Sources, and the two local ComPtrs drop whatever was
  // obtained, so a later GetSource tries again.
  if (!CreateByProgID(prog_id, dispatch.Receive()) || dispatch.As(object) != S_OK) return nullptr;
  TAbstractDataSource* made = object.Get();
  Sources.push_back({std::string(name), std::move(object)});
  // The name is passed from the stored copy because a string_view need not end in a null
  // character.
  made->Initialize(Sources.back().Name.c_str(), ProgramDir.c_str(), kCallerIdentification);
  return made;
}

void TDataSourceAdapter::ReleaseAt(size_t position) {
  if (position >= Sources.size()) return;
  // The entry leaves Sources before Finish runs, so FindCreated can't return an object that is
  // being finished. The local copy holds the reference until the function ends.
  Source source = std::move(Sources[position]);
  Sources.erase(Sources.begin() + static_cast<std::ptrdiff_t>(position));
  source.Object->Finish();
}

void TDataSourceAdapter::Delete(std::string_view name) {
  const auto found = std::find_if(Sources.begin(), Sources.end(),
                                  [&](const Source& source) { return source.Name == name; });
  if (found == Sources.end()) {
    ShowMessageBox("TAbstractDataSource::Delete : can't find  " + std::string(name));
    return;
  }
  ReleaseAt(static_cast<size_t>(found - Sources.begin()));
}

void TDataSourceAdapter::ReleaseAll() {
  while (!Sources.empty()) ReleaseAt(0);
}

}  // namespace qx
