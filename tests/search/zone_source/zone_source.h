// The synthetic zone data source, as tests and benchmarks see it: a component library serving
// "QxTest.ZoneSource", a TAbstractDataSource whose zones are made-up folders of generated
// documents, so that zone jobs can run end to end without files on disk.
//
// A zone text is "file types|folders|excluded folders", each list with CR LF between entries (file
// types are ignored). A folder entry is "<folder>#<count>": the documents <folder>/doc<i>.txt for
// i = 0 .. count - 1; an excluded entry equal to a folder's name leaves that folder out. Open
// refuses (0) a text without two bars or with a malformed entry.
//
// Document i is fixed by its folder and number: descriptor "ZS|<number>|<path>", where the number
// is a DOS date in March 2001 (day 1 + i % 28); its text holds "the", "common", "W<i>", "even" or
// "odd", "fizz" when i % 3 == 0, "buzz" when i % 5 == 0, then kFillerWords words "v<k>" drawn
// from a Zipf distribution over kVocabulary words (seeded by the path). Schema: DESCR
// (DESCRIPTOR_FIELD), KEY (KEY_FIELD), NAME (the path, indexed), DATE ("2001.03.dd", one indexed
// term) and TXT (indexed). GetData answers for any descriptor of that form, opened or not.
#pragma once

#include <cstdint>
#include <string>

#include "platform/guid.h"

namespace qx::test {

constexpr CLSID kZoneSourceClassId{
    0x6A0E53D2, 0x41B7, 0x4C8F, {0x9E, 0x13, 0x7B, 0x25, 0xD0, 0x6C, 0x88, 0x41}};
constexpr const char* kZoneSourceProgId = "QxTest.ZoneSource";

constexpr int kFillerWords = 100;
constexpr int kVocabulary = 5000;

// The DOS date of document i: March 2001, day 1 + i % 28.
constexpr uint16_t ZoneDocumentDate(int i) {
  return static_cast<uint16_t>(((2001 - 1980) << 9) | (3 << 5) | (1 + i % 28));
}

inline std::string ZoneDocumentPath(const std::string& folder, int i) {
  return folder + "/doc" + std::to_string(i) + ".txt";
}

inline std::string ZoneDocumentDescriptor(const std::string& folder, int i) {
  return "ZS|" + std::to_string(ZoneDocumentDate(i)) + "|" + ZoneDocumentPath(folder, i);
}

// A folder entry of a zone text.
inline std::string ZoneFolder(const std::string& folder, int count) {
  return folder + "#" + std::to_string(count);
}

}  // namespace qx::test
