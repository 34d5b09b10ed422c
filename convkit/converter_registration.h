// Self-registration of a converter library: its classes through the component layer, then its
// type library's entries and those of the interface ITAbstractConv.
//
// Every converter library (QXConv, QXDocConv) registers the same way: the class and ProgID
// entries of RegisterInprocServer (platform/com_server.h), then `TypeLib\{library}\1.0` (the
// library's help string, `409\linux` = the library path, `FLAGS`, `HELPDIR`) and
// `Interface\{ITAbstractConv}` with its `TypeLib`. Nothing reads the type library entries on this
// platform; they are written so that the registration is complete. Called only from a library's
// DllRegisterServer and DllUnregisterServer (QX_CONVERTER_LIBRARY_ENTRY_POINTS below); results
// are HRESULTs (SELFREG_E_CLASS when the hive cannot be written).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/com_guard.h"
#include "platform/com_server.h"
#include "platform/guid.h"

namespace qx {

struct ConverterLibrary {
  std::span<const ComClass> Classes;
  GUID TypeLibrary;
  std::string_view HelpString;  // "QX Converters Library"
};

HRESULT RegisterConverterLibrary(const ConverterLibrary& library, const std::string& path);
// Removes the class, ProgID and type library entries. The interface's entries stay while another
// converter library still names its type library in them.
HRESULT UnregisterConverterLibrary(const ConverterLibrary& library);

}  // namespace qx

// Defines the four exported entry points of a converter library described by `library` (a
// qx::ConverterLibrary at namespace scope): its classes served and registered as by
// QX_COMPONENT_ENTRY_POINTS (platform/com_server.h), its type library registered beside them.
// Each one keeps every exception inside.
#define QX_CONVERTER_LIBRARY_ENTRY_POINTS(library)                                              \
  QX_COMPONENT_EXPORT qx::HRESULT DllGetClassObject(const qx::CLSID& clsid, const qx::IID& iid, \
                                                    void** object) {                            \
    return qx::GuardHResult(                                                                    \
        [&] { return qx::GetClassObject(library.Classes, clsid, iid, object); });               \
  }                                                                                             \
  QX_COMPONENT_EXPORT qx::HRESULT DllCanUnloadNow() { return qx::ModuleCanUnloadNow(); }        \
  QX_COMPONENT_EXPORT qx::HRESULT DllRegisterServer() {                                         \
    return qx::GuardHResult(                                                                    \
        [] { return qx::RegisterConverterLibrary(library, qx::ModulePath(&library)); });        \
  }                                                                                             \
  QX_COMPONENT_EXPORT qx::HRESULT DllUnregisterServer() {                                       \
    return qx::GuardHResult([] { return qx::UnregisterConverterLibrary(library); });            \
  }
