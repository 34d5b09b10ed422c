// The synthetic zone data source library: one TAbstractDataSource class whose documents are
// generated from their folder and number, served through the library kit.
#include "tests/search/zone_source/zone_source.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_source_interface.h"
#include "common/descriptor.h"
#include "common/dos_date.h"
#include "common/rec_block.h"
#include "platform/com_guard.h"
#include "platform/com_server.h"
#include "platform/number.h"

namespace qx::test {
namespace {

// GetData looks these ids up in the schema that the constructor builds, and dereferences the
// result at once, so an id it fills needs a SchemaField there.
constexpr uint16_t kDescrId = 1;
constexpr uint16_t kKeyId = 2;
constexpr uint16_t kNameId = 3;
constexpr uint16_t kDateId = 4;
constexpr uint16_t kTextId = 5;

struct Folder {
  std::string Name;
  int Count = 0;
};

// The lines are views into the list, so its text must outlive them. Empty entries are dropped:
// "a\r\n\r\nb" gives "a" and "b".
std::vector<std::string_view> SplitLines(std::string_view list) {
  std::vector<std::string_view> lines;
  while (!list.empty()) {
    const size_t end = list.find("\r\n");
    if (end != 0) lines.push_back(list.substr(0, end));
    // The last entry has no CR LF behind it. Leaving here matters, because npos + 2 would wrap
    // round to 1 and cut one character only.
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 2);
  }
  return lines;
}

// The folders of a zone text, without the excluded ones; false for a malformed text.
bool ParseZone(std::string_view zone, std::vector<Folder>& folders) {
  const size_t first = zone.find('|');
  // A missing first bar is passed on as npos, so the one test below covers both bars.
  const size_t second = first == std::string_view::npos ? first : zone.find('|', first + 1);
  if (second == std::string_view::npos) return false;
  const std::vector<std::string_view> excluded = SplitLines(zone.substr(second + 1));
  // For "TXT|a#3\r\nb#2|b" the bars are at 3 and 12, the entries are "a#3" and "b#2", and since
  // "b" is excluded only {"a", 3} is left.
  for (const std::string_view entry : SplitLines(zone.substr(first + 1, second - first - 1))) {
    // The last '#' counts, so a folder name may hold one itself: "c#1#5" is the folder "c#1" with
    // 5 documents.
    const size_t hash = entry.rfind('#');
    const std::optional<int32_t> count =
        hash == std::string_view::npos ? std::nullopt : ParseInt32(entry.substr(hash + 1));
    // This comes before the exclusion test, so a malformed entry fails the whole text even when
    // its folder is excluded. Folders found earlier stay in the vector.
    if (!count || *count < 0) return false;
    const std::string_view name = entry.substr(0, hash);
    if (std::find(excluded.begin(), excluded.end(), name) != excluded.end()) continue;
    folders.push_back({std::string(name), *count});
  }
  return true;
}

// The document number of a descriptor of this source, -1 when it is not one.
int DocumentNumber(std::string_view descriptor) {
  const DescriptorParts parts = ParseDescriptor(descriptor);
  const size_t doc = parts.Path.rfind("/doc");
  const size_t dot = parts.Path.rfind(".txt");
  if (parts.FirstToken != "ZS" || doc == std::string::npos || dot == std::string::npos ||
      dot < doc) {
    return -1;
  }
  // For "a/doc30.txt" this takes the "30" between "/doc" and ".txt". The two patterns cannot
  // overlap, so the length is never below 0; "/doc.txt" gives an empty string.
  const std::optional<int32_t> number = ParseInt32(parts.Path.substr(doc + 4, dot - doc - 4));
  // The date must be the one that the number implies: document 30 has day 1 + 30 % 28 = 3, which
  // makes 10851, so "ZS|10851|a/doc30.txt" passes. The folder is not checked against any zone.
  if (!number || *number < 0 || parts.Number != ZoneDocumentDate(*number)) return -1;
  return *number;
}

// One step of the SplitMix64 generator. The state moves on in the caller's variable, so repeated
// calls give a sequence fixed by the first state.
uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Cumulative weights of a Zipf distribution (exponent 1) over the vocabulary.
const std::vector<double>& ZipfTable() {
  static const std::vector<double> table = [] {
    std::vector<double> cumulative(kVocabulary);
    double sum = 0;
    // Each entry keeps the running sum: 1, 1.5, 1.833 and so on. Dividing by the total then makes
    // the last entry exactly 1.
    for (int k = 0; k < kVocabulary; ++k) cumulative[k] = sum += 1.0 / (k + 1);
    for (double& weight : cumulative) weight /= sum;
    return cumulative;
  }();
  return table;
}

// The result depends on the path and number alone, so a document reads the same at each request.
// Number 15 starts "the common W15 odd fizz buzz".
std::string DocumentText(const std::string& path, int i) {
  std::string text = "the common W" + std::to_string(i) + (i % 2 == 0 ? " even" : " odd");
  if (i % 3 == 0) text += " fizz";
  if (i % 5 == 0) text += " buzz";
  uint64_t state = 14695981039346656037ull;  // FNV-1a of the path seeds the filler words
  for (const char c : path) state = (state ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  const std::vector<double>& zipf = ZipfTable();
  for (int w = 0; w < kFillerWords; ++w) {
    // The upper 53 bits divided by 2^53 give a draw from 0 up to, but not including, 1, without
    // rounding.
    const double draw = static_cast<double>(SplitMix(state) >> 11) / 9007199254740992.0;
    // The first rank whose cumulative weight reaches the draw; low ranks cover the widest ranges,
    // so "v0" is the commonest word.
    const auto rank = std::lower_bound(zipf.begin(), zipf.end(), draw) - zipf.begin();
    text += " v" + std::to_string(std::min<long>(rank, kVocabulary - 1));
  }
  return text;
}

std::unique_ptr<TRecString> SchemaField(uint16_t id, uint16_t flags, const std::string& name) {
  auto field = std::make_unique<TRecString>(name, std::string());
  field->SetIdentity(id, 0, flags, name);
  return field;
}

// Open queues descriptors, Next hands them out one by one and Close drops the rest. GetData works
// from the descriptor alone and needs no Open. Blocks belong to handed_out_ until FreeData.
class ZoneSource final : public ComObject<ZoneSource, TAbstractDataSource> {
 public:
  ZoneSource() {
    schema_.Add(SchemaField(kDescrId, DESCRIPTOR_FIELD, "DESCR"));
    schema_.Add(SchemaField(kKeyId, KEY_FIELD, "KEY"));
    schema_.Add(SchemaField(kNameId, RF_INDEXED, "NAME"));
    schema_.Add(SchemaField(kDateId, RF_INDEXED | RF_SINGLE_TERM, "DATE"));
    schema_.Add(SchemaField(kTextId, RF_INDEXED, "TXT"));
    info_.ProgId = kZoneSourceProgId;
    info_.Title = "Synthetic zone data source";
    TConverterInfo text;
    text.ProgId = "QxTest.TxtConv";
    text.Name = "TxtConv";
    text.Extensions = "TXT";
    converters_.push_back(text);
  }

  HRESULT Initialize(const char* name, const char*, const char*) override {
    return GuardHResult([&] {
      info_.Name = name ? name : "";
      return S_OK;
    });
  }

  // Documents and totals are added to what is already there; only Close sets them back.
  int32_t Open(const char* zone, TProgressCallback callback, const int32_t* stop_flag) override {
    return CatchAll(0, [&] {
      std::vector<Folder> folders;
      if (!zone || !ParseZone(zone, folders)) return 0;
      for (const Folder& folder : folders) {
        for (int i = 0; i < folder.Count; ++i) {
          // The break leaves one folder only, but the next one meets the flag before its first
          // document. A stopped Open still returns 1 and keeps what it queued; GetInfo then
          // reports the walk as incomplete.
          if (stop_flag && *stop_flag) {
            walks_complete_ = false;
            break;
          }
          pending_.push_back(ZoneDocumentDescriptor(folder.Name, i));
          ++info_.DocumentCount;
          info_.TotalSize += 1000;
          if (callback) {
            callback(info_.DocumentCount, info_.TotalSize,
                     ZoneDocumentPath(folder.Name, i).c_str());
          }
        }
      }
      info_.Opened = true;
      return 1;
    });
  }

  int32_t Next(const char** descriptor) override {
    if (!descriptor) return kNoMoreDocuments;
    *descriptor = nullptr;
    if (pending_.empty()) return kNoMoreDocuments;
    // The descriptor moves into a member so that the returned pointer outlives the queue entry;
    // the next successful call replaces it.
    current_ = std::move(pending_.front());
    pending_.pop_front();
    *descriptor = current_.c_str();
    return 0;
  }

  HRESULT FreeData(TRecBlock** block) override {
    if (!block) return E_POINTER;
    // Erasing the entry destroys the block. A pointer that was not handed out, or was already
    // freed, matches no entry and is refused.
    if (handed_out_.erase(*block) == 0) return E_INVALIDARG;
    *block = nullptr;
    return S_OK;
  }

  // Blocks handed out stay valid after this; only FreeData or the end of the source destroys them.
  HRESULT Close() override {
    pending_.clear();
    info_.Opened = false;
    info_.DocumentCount = 0;
    info_.TotalSize = 0;
    walks_complete_ = true;
    return S_OK;
  }

  HRESULT GetData(const char* descriptor, TRecBlock** block) override {
    if (!block) return E_POINTER;
    *block = nullptr;
    return GuardHResult([&] {
      const int i = descriptor ? DocumentNumber(descriptor) : -1;
      if (i < 0) return S_FALSE;
      const std::string path = ParseDescriptor(descriptor).Path;
      auto made = std::make_unique<TRecBlock>();
      const auto add = [&](uint16_t id, std::string value) {
        made->Add(
            std::make_unique<TRecString>(*schema_.FindById(id), std::string(), std::move(value)));
      };
      add(kDescrId, descriptor);
      add(kKeyId, MakeDocumentKey(descriptor));
      add(kNameId, path);
      add(kDateId, FormatDosDate(ZoneDocumentDate(i)));
      add(kTextId, DocumentText(path, i));
      *block = made.get();
      // std::move is only a cast here, so made.get() is still valid whichever argument is
      // evaluated first.
      handed_out_.emplace(made.get(), std::move(made));
      return S_OK;
    });
  }

  // The pointers handed out lead to members of the source, so the caller must not free them.
  // Converters are chosen by a bit of `what`, the other kinds by its exact value.
  int32_t GetInfo(int32_t index, int32_t what, void** out) override {
    if (!out) return 0;
    *out = nullptr;
    if ((what & kInfoConverters) != 0) {
      if (index >= 0 && static_cast<size_t>(index) < converters_.size()) {
        *out = &converters_[static_cast<size_t>(index)];
      }
    } else if (what == kInfoSchema && index == 0) {
      *out = &schema_;
    } else if (what == kInfoWalk && index == 0) {
      // Worked out at each request: 1 only while the source is open and no walk was stopped.
      walk_.Complete = info_.Opened && walks_complete_ ? 1 : 0;
      *out = &walk_;
    } else if (what == kInfoRecord && index == 0) {
      *out = &info_;
    }
    return *out ? 1 : 0;
  }

  HRESULT Finish() override { return Close(); }

 private:
  TRecBlock schema_;
  TDataSourceInfo info_;
  std::vector<TConverterInfo> converters_;
  std::deque<std::string> pending_;
  bool walks_complete_ = true;
  TWalkReport walk_;
  std::string current_;
  std::map<const TRecBlock*, std::unique_ptr<TRecBlock>> handed_out_;  // blocks not freed yet
};

constexpr ComClass kClasses[] = {
    {.clsid = kZoneSourceClassId,
     .prog_id = kZoneSourceProgId,
     .description = "Synthetic zone data source",
     .factory = ClassFactory<ZoneSource>::Make},
};

}  // namespace
}  // namespace qx::test

QX_COMPONENT_ENTRY_POINTS(qx::test::kClasses)
