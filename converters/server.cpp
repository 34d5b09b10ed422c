// The converter library QXConv: its class table and the four exported entry points.
//
// Registration writes, for each of the five classes, the class key (empty description),
// InprocServer32 (this library's path, ThreadingModel "Apartment"), ProgID, Version "1.0" and
// Typelib, and the ProgID key with its CLSID; then the type library's entries and those of the
// interface ITAbstractConv (convkit/converter_registration.h). Unregistration removes them.
// Every entry point keeps exceptions inside.
#include <string_view>

#include "converters/class_ids.h"
#include "converters/html_converter.h"
#include "converters/rtf_converter.h"
#include "converters/txt_converter.h"
#include "converters/uni_converter.h"
#include "converters/word_converter.h"
#include "convkit/converter_object.h"
#include "convkit/converter_registration.h"
#include "platform/com_server.h"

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

constexpr ConverterLibrary kLibrary{
    .Classes = kClasses, .TypeLibrary = kQXConvLibraryId, .HelpString = "QX Converters Library"};

}  // namespace
}  // namespace qx

QX_CONVERTER_LIBRARY_ENTRY_POINTS(qx::kLibrary)
