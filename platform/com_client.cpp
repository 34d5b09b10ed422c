/*
 * Turns a ProgID or class identifier into a live object by reading the classes root for a library
 * path, loading that library and asking its class factory. Loaded libraries sit in one
 * process-wide map, which object creation and FreeUnusedLibraries touch only under the same
 * recursive lock. Registering and unregistering a server bypass both and open the library just for
 * the one call. The public functions that return an HRESULT do their work inside GuardHResult, so
 * exceptions come back as result codes.
 */
#include "platform/com_client.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/com_guard.h"
#include "platform/com_registry_keys.h"
#include "platform/registry.h"

namespace qx {
namespace {

// unique_ptr skips its deleter for a null pointer, so a failed dlopen never reaches dlclose.
struct LibraryCloser {
  void operator()(void* handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

LibraryHandle OpenLibrary(const std::string& path) {
  // RTLD_NOW makes an unresolved function fail here instead of in the middle of a later call;
  // RTLD_LOCAL keeps one library's symbols from resolving those of libraries loaded after it.
  return LibraryHandle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

template <typename Function>
Function FindEntryPoint(const LibraryHandle& library, const char* name) {
  return reinterpret_cast<Function>(dlsym(library.get(), name));
}

// The function pointers point into the library's code and are valid only while handle is open.
struct LoadedLibrary {
  LibraryHandle handle;
  DllGetClassObjectFunction get_class_object = nullptr;
  DllCanUnloadNowFunction can_unload_now = nullptr;  // null: stays loaded
};

// The libraries loaded for objects, by registered path. Never destroyed: at exit, objects that
// still live must not lose their code.
std::map<std::string, LoadedLibrary>& LoadedLibraries() {
  static auto* libraries = new std::map<std::string, LoadedLibrary>;
  return *libraries;
}

// Held while an object is made (from loading its library to its factory's answer) and while
// libraries are unloaded, so that no library goes away between being found and making its object.
// Recursive: a factory may make objects of other classes.
std::recursive_mutex& LibrariesLock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

// The caller must hold LibrariesLock. The library is cached only once its required entry point is
// found; an earlier return closes it again, so the next call retries from the start.
HRESULT LoadClassLibrary(const std::string& path, DllGetClassObjectFunction& get_class_object) {
  auto& libraries = LoadedLibraries();
  if (const auto found = libraries.find(path); found != libraries.end()) {
    get_class_object = found->second.get_class_object;
    return S_OK;
  }
  LoadedLibrary library{OpenLibrary(path)};
  if (!library.handle) return CO_E_DLLNOTFOUND;
  library.get_class_object =
      FindEntryPoint<DllGetClassObjectFunction>(library.handle, kDllGetClassObject);
  if (!library.get_class_object) return CO_E_ERRORINDLL;
  library.can_unload_now =
      FindEntryPoint<DllCanUnloadNowFunction>(library.handle, kDllCanUnloadNow);
  get_class_object = library.get_class_object;
  libraries.emplace(path, std::move(library));
  return S_OK;
}

HRESULT InprocServerPath(const CLSID& clsid, std::string& path) {
  // The size test comes first, so front() is never called on an empty string; it also refuses a
  // bare "/".
  if (RegistryReadString(RegRoot::ClassesRoot, InprocServerKeyPath(clsid), "", path) !=
          RegResult::Ok ||
      path.size() < 2 || path.front() != '/') {
    return REGDB_E_CLASSNOTREG;
  }
  return S_OK;
}

HRESULT CreateFromLibrary(const CLSID& clsid, const IID& iid, void** object) {
  std::string path;
  if (const HRESULT found = InprocServerPath(clsid, path); FAILED(found)) return found;
  const std::lock_guard lock(LibrariesLock());
  DllGetClassObjectFunction get_class_object = nullptr;
  if (const HRESULT loaded = LoadClassLibrary(path, get_class_object); FAILED(loaded)) {
    return loaded;
  }
  // Declared after the lock, so the factory is released while the lock is still held and its
  // library cannot be unloaded during that Release.
  ComPtr<IClassFactory> factory;
  void* raw_factory = nullptr;
  const HRESULT got = get_class_object(clsid, IClassFactory::kIid, &raw_factory);
  factory.Attach(static_cast<IClassFactory*>(raw_factory));
  if (FAILED(got)) return got;
  if (!factory) return E_UNEXPECTED;
  const HRESULT created = factory->CreateInstance(nullptr, iid, object);
  // A factory that reports success without an object is turned into a failure, so callers may use
  // the pointer after any success code.
  if (SUCCEEDED(created) && !*object) return E_UNEXPECTED;
  return created;
}

HRESULT CallServerEntryPoint(const std::string& path, const char* name) {
  const LibraryHandle library =
      OpenLibrary(path.find('/') == std::string::npos ? "./" + path : path);
  if (!library) return CO_E_DLLNOTFOUND;
  const auto entry_point = FindEntryPoint<DllRegisterServerFunction>(library, name);
  return entry_point ? entry_point() : CO_E_ERRORINDLL;
}

}  // namespace

HRESULT ClassIdFromProgId(std::string_view prog_id, CLSID& out) {
  return GuardHResult([&] {
    std::string text;
    // The name is checked before it becomes part of a key path, so an invalid one never reaches
    // the registry.
    if (!IsValidProgId(prog_id) ||
        RegistryReadString(RegRoot::ClassesRoot, ProgIdClassKeyPath(prog_id), "", text) !=
            RegResult::Ok ||
        !ParseGuid(text, out)) {
      return CO_E_CLASSSTRING;
    }
    return S_OK;
  });
}

HRESULT CreateInstance(const CLSID& clsid, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const HRESULT result = GuardHResult([&] { return CreateFromLibrary(clsid, iid, object); });
  // A library that fails yet fills the pointer did not hand over a reference to rely on.
  if (FAILED(result)) *object = nullptr;
  return result;
}

bool CreateByProgID(std::string_view prog_id, IDispatch** object) {
  if (!object) return false;
  *object = nullptr;
  CLSID clsid;
  if (FAILED(ClassIdFromProgId(prog_id, clsid))) return false;
  void* raw = nullptr;
  if (FAILED(CreateInstance(clsid, IDispatch::kIid, &raw))) return false;
  *object = static_cast<IDispatch*>(raw);
  return true;
}

void FreeUnusedLibraries() {
  const std::lock_guard lock(LibrariesLock());
  std::erase_if(LoadedLibraries(), [](const auto& entry) {
    const DllCanUnloadNowFunction can_unload_now = entry.second.can_unload_now;
    // Erasing the entry destroys its handle, which closes the library.
    return can_unload_now && can_unload_now() == S_OK;
  });
}

HRESULT RegisterServerLibrary(const std::string& path) {
  return GuardHResult([&] { return CallServerEntryPoint(path, kDllRegisterServer); });
}

HRESULT UnregisterServerLibrary(const std::string& path) {
  return GuardHResult([&] { return CallServerEntryPoint(path, kDllUnregisterServer); });
}

}  // namespace qx
