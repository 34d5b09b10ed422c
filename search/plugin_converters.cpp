/*
 * Turns a converter library's registry entries into lines of a settings list.
 * LibraryConverterEntries scans the class keys for the library's ProgIDs, then has ConverterName
 * create each object to learn its name. AddConverterEntries takes such entries and compares them
 * by ProgID with those the settings file lists. No state is kept between calls; registry and
 * settings file are read anew each time.
 */
#include "search/plugin_converters.h"

#include <algorithm>
#include <filesystem>

#include "common/converter_info.h"
#include "common/converter_interface.h"
#include "engine/data_source_adapter.h"
#include "platform/com_client.h"
#include "platform/com_ptr.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "search/settings_ini.h"
#include "search/settings_registry.h"

namespace qx {
namespace {

constexpr std::string_view kConvertersSection = "Converters";

// Equal text matches even when the file does not exist. Otherwise the file system decides, and an
// error there counts as "not the same" instead of throwing.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || std::filesystem::equivalent(a, b, error);
}

// The ProgIDs of the classes whose InprocServer32 is the library file.
std::vector<std::string> ProgIdsServedBy(const std::string& library_path) {
  std::vector<std::string> class_ids;
  RegistryListSubkeys(RegRoot::ClassesRoot, "CLSID", class_ids);
  std::vector<std::string> prog_ids;
  for (const std::string& class_id : class_ids) {
    const std::string key = "CLSID\\" + class_id;
    std::string server;
    std::string prog_id;
    if (RegistryReadString(RegRoot::ClassesRoot, key + "\\InprocServer32", "", server) ==
            RegResult::Ok &&
        RegistryReadString(RegRoot::ClassesRoot, key + "\\ProgID", "", prog_id) == RegResult::Ok &&
        !prog_id.empty() && SameFile(server, library_path)) {
      prog_ids.push_back(prog_id);
    }
  }
  return prog_ids;
}

}  // namespace

std::optional<std::string> ConverterName(std::string_view prog_id) {
  ComPtr<IDispatch> dispatch;
  ComPtr<ITAbstractConv> converter;
  if (!CreateByProgID(prog_id, dispatch.Receive()) || dispatch.As(converter) != S_OK) {
    return std::nullopt;
  }
  void* info = nullptr;
  if (converter->Initialize(kCallerIdentification) != S_OK || converter->GetInfo(&info) != S_OK ||
      !info) {
    return std::nullopt;
  }
  // Copied into a string of its own, so the result does not depend on `info` once the converter is
  // released.
  std::string name = static_cast<const TConverterInfo*>(info)->Name;
  if (name.empty()) return std::nullopt;
  return name;
}

std::vector<std::string> LibraryConverterEntries(const std::string& library_path) {
  std::vector<std::string> entries;
  for (const std::string& prog_id : ProgIdsServedBy(library_path)) {
    if (const std::optional<std::string> name = ConverterName(prog_id)) {
      entries.push_back(*name + "|" + prog_id);
    }
  }
  // Comes after the loop because ConverterName has released its objects by then; a library still
  // in use would not be unloaded.
  FreeUnusedLibraries();
  return entries;
}

std::string_view ConverterEntryProgId(std::string_view entry) {
  // Without a "|", rfind gives npos, and npos + 1 wraps to 0, so the whole entry counts as the
  // ProgID. The view points into the caller's text, which must outlive it.
  return entry.substr(entry.rfind('|') + 1);
}

bool AddConverterEntries(const std::string& settings_file,
                         const std::vector<std::string>& entries) {
  std::vector<std::string> listed;
  IniReadList(settings_file, kConvertersSection, listed);
  std::vector<std::string> updated = listed;
  for (const std::string& entry : entries) {
    // Searching `updated` rather than `listed` also catches duplicates within `entries`: with
    // "A|P.1" listed, adding "B|P.1", "C|P.2" and "D|P.2" appends only "C|P.2".
    const bool present = std::any_of(updated.begin(), updated.end(), [&](const std::string& held) {
      return ConverterEntryProgId(held) == ConverterEntryProgId(entry);
    });
    if (!present) updated.push_back(entry);
  }
  // Entries are only ever appended, so an equal size means nothing is new and the file is left
  // untouched.
  if (updated.size() == listed.size()) return true;
  return IniWriteList(settings_file, kConvertersSection, updated) == QX_OK;
}

std::string ZoneDataSourceSettingsFile(std::string_view settings_key) {
  const std::string program_folder = RegReadString(RegRoot::LocalMachine, settings_key, "Path");
  std::vector<std::string> sources;
  RegReadList(RegRoot::LocalMachine, std::string(settings_key) + "\\DataSources", sources);
  // Must precede `sources.front()`, which is undefined on an empty list.
  if (program_folder.empty() || sources.empty()) return {};
  return JoinPath(program_folder, sources.front() + ".ini");
}

}  // namespace qx
