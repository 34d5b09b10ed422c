/*
 * Keeps the counts that decide whether a component library may be unloaded, finds the factory for
 * a requested class, and writes or deletes the registry entries of a class table. Objects and
 * server locks have separate atomic counters, and ModuleCanUnloadNow wants both at zero.
 * Registration checks its input before it opens one edit for the whole table.
 */
#include "platform/com_server.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <memory>

#include "platform/com_registry_keys.h"
#include "platform/registry.h"

namespace qx {
namespace {

std::atomic<long> living_objects{0};
std::atomic<long> server_locks{0};

bool AllProgIdsValid(std::span<const ComClass> classes) {
  for (const ComClass& entry : classes) {
    if (!IsValidProgId(entry.prog_id)) return false;
  }
  return true;
}

// The ProgID is used as a key path as it stands, so callers run AllProgIdsValid first: "CLSID"
// here would name the key that holds all classes.
void DeleteEntries(RegistryEditor& edit, const ComClass& entry) {
  edit.DeleteKey(ClassKeyPath(entry.clsid));
  edit.DeleteKey(entry.prog_id);
}

void WriteEntries(RegistryEditor& edit, const ComClass& entry, std::string_view library_path) {
  const std::string clsid = FormatGuid(entry.clsid);
  const std::string class_key = ClassKeyPath(entry.clsid);
  edit.SetString(class_key, "", entry.description);
  edit.SetString(InprocServerKeyPath(entry.clsid), "", library_path);
  edit.SetString(InprocServerKeyPath(entry.clsid), "ThreadingModel", "Apartment");
  edit.SetString(class_key + "\\ProgID", "", entry.prog_id);
  if (!entry.version.empty()) edit.SetString(class_key + "\\Version", "", entry.version);
  if (entry.type_library) {
    edit.SetString(class_key + "\\Typelib", "", FormatGuid(*entry.type_library));
  }
  edit.SetString(entry.prog_id, "", entry.description);
  edit.SetString(ProgIdClassKeyPath(entry.prog_id), "", clsid);
}

}  // namespace

void ModuleObjectCreated() { living_objects.fetch_add(1); }

void ModuleObjectDestroyed() { living_objects.fetch_sub(1); }

HRESULT ModuleLockServer(bool lock) {
  if (lock) {
    server_locks.fetch_add(1);
    return S_OK;
  }
  // A failed exchange reloads `held`, so the test for zero runs again before each try. With one
  // lock and two unlocks at once, one takes the count from 1 to 0 and the other then sees 0 and
  // gets E_UNEXPECTED; the count never goes below zero.
  long held = server_locks.load();
  do {
    if (held <= 0) return E_UNEXPECTED;
  } while (!server_locks.compare_exchange_weak(held, held - 1));
  return S_OK;
}

HRESULT ModuleCanUnloadNow() {
  return living_objects.load() == 0 && server_locks.load() == 0 ? S_OK : S_FALSE;
}

HRESULT GetClassObject(std::span<const ComClass> classes, const CLSID& clsid, const IID& iid,
                       void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  for (const ComClass& entry : classes) {
    if (entry.clsid == clsid) return entry.factory ? entry.factory(iid, object) : E_UNEXPECTED;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

std::string ModulePath(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return "";
  if (info.dli_fname[0] == '/') return info.dli_fname;
  // The loader may report a relative name, which realpath resolves against the current folder. It
  // allocates the result with malloc, hence the `free` deleter; on failure the path is "", which
  // RegisterInprocServer refuses.
  const std::unique_ptr<char, decltype(&free)> absolute(realpath(info.dli_fname, nullptr), &free);
  return absolute ? absolute.get() : "";
}

HRESULT RegisterInprocServer(std::span<const ComClass> classes, std::string_view library_path) {
  // The test for empty must come first, because front() of an empty view is undefined.
  if (library_path.empty() || library_path.front() != '/' || !AllProgIdsValid(classes)) {
    return SELFREG_E_CLASS;
  }
  const RegResult result = RegistryEdit(RegRoot::ClassesRoot, [&](RegistryEditor& edit) {
    for (const ComClass& entry : classes) {
      // Deleting first drops subkeys that the new entry no longer writes, such as "Version" when
      // the version is now empty.
      DeleteEntries(edit, entry);
      WriteEntries(edit, entry, library_path);
    }
  });
  return result == RegResult::Ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterInprocServer(std::span<const ComClass> classes) {
  if (!AllProgIdsValid(classes)) return SELFREG_E_CLASS;
  const RegResult result = RegistryEdit(RegRoot::ClassesRoot, [&](RegistryEditor& edit) {
    for (const ComClass& entry : classes) DeleteEntries(edit, entry);
  });
  return result == RegResult::Ok ? S_OK : SELFREG_E_CLASS;
}

}  // namespace qx
