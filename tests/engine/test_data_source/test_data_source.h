// The test data source, as the tests see it: a component library serving "QxTest.DataSource", a
// TAbstractDataSource that delivers a few fixed documents, so that databases, the data source
// registry and the kernel can be tested without the real zone data source.
//
// Documents: "alpha", "beta" and "gamma", and "broken", whose GetData gives no block. A zone text
// is "" (alpha, beta and gamma) or document names joined by "|"; Open refuses (0) a text naming
// anything else but kUnreadableFolder, which stands for a folder that cannot be read. The walk
// report is complete unless such a folder was named or the stop flag ended an Open. Open counts its documents into the information record (`DocumentCount`,
// `TotalSize` = the bytes of their texts), calls the callback once per document with the running
// figures and the document's path, and stops early when the stop flag is set; Next hands out the
// descriptors of every zone opened since the last Close, in order; GetData answers for any fixed
// descriptor, opened or not. The schema has DESCR (DESCRIPTOR_FIELD), KEY (KEY_FIELD), NAME and
// TXT (indexed); GetInfo with kInfoConverters gives two converter records.
//
// The library also exports QxTestDataSourceCount (kCountFunction), which answers how often
// Initialize and Finish were called in the library and how many objects and blocks live, and
// QxTestDataSourceText (kTextFunction) with what the last Initialize received.
#pragma once

#include <cstdint>

#include "platform/guid.h"

namespace qx::test {

constexpr CLSID kDataSourceClassId{
    0x3F6B2C41, 0x8D17, 0x4A5E, {0xB2, 0x90, 0x51, 0xC4, 0x7E, 0x0D, 0x9A, 0x40}};
constexpr const char* kDataSourceProgId = "QxTest.DataSource";

struct FixedDocument {
  const char* Name;
  const char* Descriptor;
  const char* Text;
};
inline constexpr FixedDocument kFixedDocuments[] = {
    {"alpha", "TQ|22753|/docs/alpha.txt", "The quick brown fox jumps over the fence"},
    {"beta", "TQ|22754|/docs/beta.txt", "Lazy dogs sleep all day"},
    {"gamma", "TQ|22755|/docs/gamma.txt", "Brown bears fish in quick rivers"},
    {"broken", "TQ|22756|/docs/broken.txt", ""},
};

inline constexpr const char* kUnreadableFolder = "unreadable";

// Schema field numbers.
constexpr uint16_t kDescrId = 1;
constexpr uint16_t kKeyId = 2;
constexpr uint16_t kNameId = 3;
constexpr uint16_t kTextId = 4;

// int32_t QxTestDataSourceCount(const char* what), what: "initialize", "finish", "objects",
// "blocks"; -1 for anything else.
using CountFunction = int32_t (*)(const char* what);
constexpr const char* kCountFunction = "QxTestDataSourceCount";
// const char* QxTestDataSourceText(const char* what), what: "program_dir" or "caller" of the last
// Initialize; null for anything else.
using TextFunction = const char* (*)(const char* what);
constexpr const char* kTextFunction = "QxTestDataSourceText";

}  // namespace qx::test
