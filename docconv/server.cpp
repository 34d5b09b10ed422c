// The converter library QXDocConv: its class table and the four exported entry points.
//
// Registration writes, for each class, the class key, InprocServer32 (this library's path,
// ThreadingModel "Apartment"), ProgID, Version "1.0" and Typelib, and the ProgID key with its
// CLSID; then the type library's entries and those of the interface ITAbstractConv
// (convkit/converter_registration.h). Unregistration removes them. Every entry point keeps
// exceptions inside.
#include <string_view>

#include "convkit/converter_object.h"
#include "convkit/converter_registration.h"
#include "docconv/class_ids.h"
#include "docconv/package_converters.h"
#include "docconv/pdf_converter.h"
#include "docconv/xls_converter.h"
#include "platform/com_server.h"

namespace qx {
namespace {

using TPdfConv = ConverterObject<TTPdfConvImpl>;
using TOoxmlConv = ConverterObject<TTOoxmlConvImpl>;
using TOdfConv = ConverterObject<TTOdfConvImpl>;
using TEpubConv = ConverterObject<TTEpubConvImpl>;
using TXlsConv = ConverterObject<TTXlsConvImpl>;

constexpr std::string_view kTypeLibraryVersion = "1.0";

constexpr ComClass kClasses[] = {
    {.clsid = kTPdfConvClassId,
     .prog_id = kTPdfConvProgId,
     .version = kTypeLibraryVersion,
     .type_library = kQXDocConvLibraryId,
     .factory = ClassFactory<TPdfConv>::Make},
    {.clsid = kTOoxmlConvClassId,
     .prog_id = kTOoxmlConvProgId,
     .version = kTypeLibraryVersion,
     .type_library = kQXDocConvLibraryId,
     .factory = ClassFactory<TOoxmlConv>::Make},
    {.clsid = kTOdfConvClassId,
     .prog_id = kTOdfConvProgId,
     .version = kTypeLibraryVersion,
     .type_library = kQXDocConvLibraryId,
     .factory = ClassFactory<TOdfConv>::Make},
    {.clsid = kTEpubConvClassId,
     .prog_id = kTEpubConvProgId,
     .version = kTypeLibraryVersion,
     .type_library = kQXDocConvLibraryId,
     .factory = ClassFactory<TEpubConv>::Make},
    {.clsid = kTXlsConvClassId,
     .prog_id = kTXlsConvProgId,
     .version = kTypeLibraryVersion,
     .type_library = kQXDocConvLibraryId,
     .factory = ClassFactory<TXlsConv>::Make},
};

constexpr ConverterLibrary kLibrary{.Classes = kClasses,
                                    .TypeLibrary = kQXDocConvLibraryId,
                                    .HelpString = "QX Document Converters Library"};

}  // namespace
}  // namespace qx

QX_CONVERTER_LIBRARY_ENTRY_POINTS(qx::kLibrary)
