// The client side of components: creating objects of registered classes from their libraries.
//
// A class is found through its registry entries in the classes root (ProgID -> class identifier
// -> InprocServer32 library path). Only a registered absolute path is ever loaded
// (dlopen RTLD_NOW | RTLD_LOCAL), each library once per path. A loaded library stays loaded
// until FreeUnusedLibraries finds that its DllCanUnloadNow answers S_OK, so it never goes away
// under a living object; a library without DllCanUnloadNow stays for the life of the process.
//
// Result codes: S_OK; E_POINTER for a null out argument; CO_E_CLASSSTRING for a ProgID that is
// not valid or not registered with a class identifier; REGDB_E_CLASSNOTREG for a class without a
// registered absolute library path; CO_E_DLLNOTFOUND for a library that does not load (missing,
// not a shared object); CO_E_ERRORINDLL for one without DllGetClassObject; otherwise what the
// library's factory answers. On failure the out pointer is null. Nothing throws. Any thread may
// call these functions: making an object and unloading libraries happen under one lock.
#pragma once

#include <string>
#include <string_view>

#include "platform/com_ptr.h"
#include "platform/com_types.h"
#include "platform/guid.h"

namespace qx {

// The class identifier registered for a ProgID (HKCR\<ProgID>\CLSID).
HRESULT ClassIdFromProgId(std::string_view prog_id, CLSID& out);

// Creates an object of a registered in-process class and queries it for iid.
HRESULT CreateInstance(const CLSID& clsid, const IID& iid, void** object);

template <typename Interface>
HRESULT CreateInstance(const CLSID& clsid, ComPtr<Interface>& out) {
  void* raw = nullptr;
  const HRESULT result = CreateInstance(clsid, Interface::kIid, &raw);
  out.Attach(static_cast<Interface*>(raw));
  return result;
}

// Creates an object of the ProgID's class, asking for IDispatch; true only when both steps
// succeed. The caller owns the reference stored in `object`.
bool CreateByProgID(std::string_view prog_id, IDispatch** object);

// Unloads every loaded library whose DllCanUnloadNow answers S_OK.
void FreeUnusedLibraries();

// Loads the library at the path, calls its DllRegisterServer or DllUnregisterServer and unloads
// it again: the library's answer, CO_E_DLLNOTFOUND or CO_E_ERRORINDLL. A path without "/" names
// a file in the current folder, never one found on the library search path.
HRESULT RegisterServerLibrary(const std::string& path);
HRESULT UnregisterServerLibrary(const std::string& path);

}  // namespace qx
