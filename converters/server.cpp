// The converter library QXConv: its class table and the four exported entry points.
//
// Registration writes, for each of the five classes, the class key (empty description),
// InprocServer32 (this library's path, ThreadingModel "Apartment"), ProgID, Version "1.0" and
// Typelib, and the ProgID key with its CLSID; then the type library's entries (name, version
// 1.0, locale 1033, path, flags, help folder) and those of the interface ITAbstractConv. Nothing
// reads the type library on this platform: its entries are written so that the registration is
// complete. Unregistration removes all of these keys. Every entry point keeps exceptions inside.
#include <span>
#include <string>
#include <string_view>

#include "converters/class_ids.h"
#include "converters/conv_interface.h"
#include "converters/converter_object.h"
#include "converters/html_converter.h"
#include "converters/rtf_converter.h"
#include "converters/txt_converter.h"
#include "converters/uni_converter.h"
#include "converters/word_converter.h"
#include "platform/com_guard.h"
#include "platform/com_server.h"
#include "platform/files.h"
#include "platform/guid.h"
#include "platform/registry.h"

namespace qx {
namespace {

using TMSWordConv = ConverterObject<TTMSWordConvImpl>;
using THtmlConv = ConverterObject<TTHtmlConvImpl>;
using TTxtConv = ConverterObject<TTTxtConvImpl>;
using TUniConv = ConverterObject<TTUniConvImpl>;
using TRTFConv = ConverterObject<TTRTFConvImpl>;

constexpr std::string_view kTypeLibraryVersion = "1.0";

constexpr ComClass kClasses[] = {
    {.clsid = kTMSWordConvClassId,
     .prog_id = kTMSWordConvProgId,
     .version = kTypeLibraryVersion,
     .type_library = kQXConvLibraryId,
     .factory = ClassFactory<TMSWordConv>::Make},
    {.clsid = kTHtmlConvClassId,
     .prog_id = kTHtmlConvProgId,
     .version = kTypeLibraryVersion,
     .type_library = kQXConvLibraryId,
     .factory = ClassFactory<THtmlConv>::Make},
    {.clsid = kTTxtConvClassId,
     .prog_id = kTTxtConvProgId,
     .version = kTypeLibraryVersion,
     .type_library = kQXConvLibraryId,
     .factory = ClassFactory<TTxtConv>::Make},
    {.clsid = kTUniConvClassId,
     .prog_id = kTUniConvProgId,
     .version = kTypeLibraryVersion,
     .type_library = kQXConvLibraryId,
     .factory = ClassFactory<TUniConv>::Make},
    {.clsid = kTRTFConvClassId,
     .prog_id = kTRTFConvProgId,
     .version = kTypeLibraryVersion,
     .type_library = kQXConvLibraryId,
     .factory = ClassFactory<TRTFConv>::Make},
};

std::string TypeLibraryKey() { return "TypeLib\\" + FormatGuid(kQXConvLibraryId); }
std::string InterfaceKey() { return "Interface\\" + FormatGuid(ITAbstractConv::kIid); }

HRESULT RegisterTypeLibrary(const std::string& library_path) {
  const RegResult result = RegistryEdit(RegRoot::ClassesRoot, [&](RegistryEditor& edit) {
    const std::string version_key = TypeLibraryKey() + "\\" + std::string(kTypeLibraryVersion);
    edit.DeleteKey(TypeLibraryKey());
    edit.SetString(version_key, "", "QX Converters Library");
    edit.SetString(version_key + "\\409\\linux", "", library_path);
    edit.SetString(version_key + "\\FLAGS", "", "0");
    edit.SetString(version_key + "\\HELPDIR", "", FileFolderPart(library_path));
    edit.DeleteKey(InterfaceKey());
    edit.SetString(InterfaceKey(), "", "ITAbstractConv");
    edit.SetString(InterfaceKey() + "\\TypeLib", "", FormatGuid(kQXConvLibraryId));
    edit.SetString(InterfaceKey() + "\\TypeLib", "Version", kTypeLibraryVersion);
  });
  return result == RegResult::Ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterTypeLibrary() {
  const RegResult result = RegistryEdit(RegRoot::ClassesRoot, [](RegistryEditor& edit) {
    edit.DeleteKey(TypeLibraryKey());
    edit.DeleteKey(InterfaceKey());
  });
  return result == RegResult::Ok ? S_OK : SELFREG_E_CLASS;
}

}  // namespace
}  // namespace qx

QX_COMPONENT_EXPORT qx::HRESULT DllGetClassObject(const qx::CLSID& clsid, const qx::IID& iid,
                                                  void** object) {
  return qx::GuardHResult([&] { return qx::GetClassObject(qx::kClasses, clsid, iid, object); });
}

QX_COMPONENT_EXPORT qx::HRESULT DllCanUnloadNow() { return qx::ModuleCanUnloadNow(); }

QX_COMPONENT_EXPORT qx::HRESULT DllRegisterServer() {
  return qx::GuardHResult([] {
    const std::string path = qx::ModulePath(&qx::kClasses);
    const qx::HRESULT classes = qx::RegisterInprocServer(qx::kClasses, path);
    return qx::FAILED(classes) ? classes : qx::RegisterTypeLibrary(path);
  });
}

QX_COMPONENT_EXPORT qx::HRESULT DllUnregisterServer() {
  return qx::GuardHResult([] {
    const qx::HRESULT classes = qx::UnregisterInprocServer(qx::kClasses);
    return qx::FAILED(classes) ? classes : qx::UnregisterTypeLibrary();
  });
}
