/*
 * Writes and removes the registry entries of a converter library in two stages: the classes first,
 * then the type library and interface entries together in one RegistryEdit. The second stage runs
 * only when the first has not failed. The interface key is shared by the converter libraries, so
 * registering takes it over and unregistering first looks at whose type library it names.
 */
#include "convkit/converter_registration.h"

#include "common/converter_interface.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace qx {
namespace {

constexpr std::string_view kTypeLibraryVersion = "1.0";

std::string TypeLibraryKey(const GUID& library) { return "TypeLib\\" + FormatGuid(library); }
std::string InterfaceKey() { return "Interface\\" + FormatGuid(ITAbstractConv::kIid); }

HRESULT RegisterTypeLibrary(const ConverterLibrary& library, const std::string& path) {
  const std::string library_key = TypeLibraryKey(library.TypeLibrary);
  const RegResult result = RegistryEdit(RegRoot::ClassesRoot, [&](RegistryEditor& edit) {
    const std::string version_key = library_key + "\\" + std::string(kTypeLibraryVersion);
    // Deleting the key first keeps values of an earlier registration from lingering beside the new
    // ones.
    edit.DeleteKey(library_key);
    edit.SetString(version_key, "", library.HelpString);
    edit.SetString(version_key + "\\409\\linux", "", path);
    edit.SetString(version_key + "\\FLAGS", "", "0");
    edit.SetString(version_key + "\\HELPDIR", "", FileFolderPart(path));
    edit.DeleteKey(InterfaceKey());
    edit.SetString(InterfaceKey(), "", "ITAbstractConv");
    edit.SetString(InterfaceKey() + "\\TypeLib", "", FormatGuid(library.TypeLibrary));
    edit.SetString(InterfaceKey() + "\\TypeLib", "Version", kTypeLibraryVersion);
  });
  return result == RegResult::Ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterTypeLibrary(const ConverterLibrary& library) {
  const RegResult result = RegistryEdit(RegRoot::ClassesRoot, [&](RegistryEditor& edit) {
    edit.DeleteKey(TypeLibraryKey(library.TypeLibrary));
    RegValue named;
    // If library A registers and then B, the key names B: removing A leaves it alone, and removing
    // B deletes it. When the value cannot be read, the key stays too.
    if (edit.Get(InterfaceKey() + "\\TypeLib", "", named) &&
        named.text == FormatGuid(library.TypeLibrary)) {
      edit.DeleteKey(InterfaceKey());
    }
  });
  return result == RegResult::Ok ? S_OK : SELFREG_E_CLASS;
}

}  // namespace

HRESULT RegisterConverterLibrary(const ConverterLibrary& library, const std::string& path) {
  const HRESULT classes = RegisterInprocServer(library.Classes, path);
  return FAILED(classes) ? classes : RegisterTypeLibrary(library, path);
}

HRESULT UnregisterConverterLibrary(const ConverterLibrary& library) {
  const HRESULT classes = UnregisterInprocServer(library.Classes);
  return FAILED(classes) ? classes : UnregisterTypeLibrary(library);
}

}  // namespace qx
