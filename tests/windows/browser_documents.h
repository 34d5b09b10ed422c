// Test support of the results browser: hit documents served from real files, so the browser can
// be driven without a zone. A descriptor is "FD|<DOS date>|<path>"; its fields are the file's
// bytes ("TXT"), the path ("NAME") and the date text ("DATE"). A path listed in `locked` fails to
// convert although the file is there, like a document another program holds; a missing file fails
// too. Removals are recorded; `on_fields` runs before each conversion (to act while a page builds).
// `calls` records "begin" and "end" of each page and "fields" for each conversion.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/descriptor.h"
#include "common/dos_date.h"
#include "common/field_originals.h"
#include "common/rec_block.h"
#include "platform/files.h"
#include "search/hits/hit_view.h"

namespace qx::test {

// A DOS date number: year, month, day.
inline uint16_t DosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

inline std::string FileDescriptor(const std::string& path, uint16_t dos_date = DosDate(2001, 3, 7)) {
  return "FD|" + std::to_string(dos_date) + "|" + path;
}

class FileDocuments : public THitDocuments {
 public:
  std::unique_ptr<TRecBlock> GetDocumentFields(std::string_view descriptor) override {
    calls.emplace_back("fields");
    if (on_fields) on_fields();
    const DescriptorParts parts = ParseDescriptor(descriptor);
    std::string text;
    if (locked.contains(parts.Path) || !ReadWholeFile(parts.Path, text)) return nullptr;
    auto block = std::make_unique<TRecBlock>();
    block->Add(std::make_unique<TRecString>("TXT", text));
    block->Add(std::make_unique<TRecString>("NAME", parts.Path));
    block->Add(std::make_unique<TRecString>(
        "DATE", FormatDosDate(static_cast<uint16_t>(parts.Number & 0xFFFF))));
    TakeFieldOriginals(*block);  // as the converter library hands its blocks out
    return block;
  }
  uint32_t RemoveDocument(std::string_view descriptor) override {
    removed.emplace_back(descriptor);
    return 1;
  }
  bool SourceAvailable() override { return true; }
  void BeginPage() override { calls.emplace_back("begin"); }
  void EndPage() override { calls.emplace_back("end"); }

  std::vector<std::string> calls;
  std::set<std::string> locked;
  std::vector<std::string> removed;
  std::function<void()> on_fields;
};

}  // namespace qx::test
