// The test data source library: one TAbstractDataSource class with fixed documents, served through
// the library kit.
#include "tests/engine/test_data_source/test_data_source.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_source_interface.h"
#include "common/descriptor.h"
#include "common/rec_block.h"
#include "platform/com_guard.h"
#include "platform/com_server.h"

namespace qx::test {
namespace {

// Counters for the whole library, shared by its objects and read through QxTestDataSourceCount.
// The first two only grow; objects and blocks go down again, so a test can see whether everything
// was released.
std::atomic<int32_t> initialized{0};
std::atomic<int32_t> finished{0};
std::atomic<int32_t> objects{0};
std::atomic<int32_t> blocks{0};
// What the last Initialize received.
std::string last_program_dir;
std::string last_caller;

// Exact, case-sensitive match. The result points into kFixedDocuments, so nobody frees it; null
// means no such name.
const FixedDocument* FindByName(std::string_view name) {
  for (const FixedDocument& document : kFixedDocuments) {
    if (name == document.Name) return &document;
  }
  return nullptr;
}

const FixedDocument* FindByDescriptor(std::string_view descriptor) {
  for (const FixedDocument& document : kFixedDocuments) {
    if (descriptor == document.Descriptor) return &document;
  }
  return nullptr;
}

// The documents a zone text names; false when it names an unknown one. The name kUnreadableFolder
// stands for a folder that cannot be read: it gives no document and clears `complete`.
bool ZoneDocuments(std::string_view zone, std::vector<const FixedDocument*>& out, bool& complete) {
  // An empty zone stands for these three documents; others must be asked for by name. The names
  // must exist in kFixedDocuments, because the pointers are added unchecked and Open uses them.
  if (zone.empty()) {
    for (const char* name : {"alpha", "beta", "gamma"}) out.push_back(FindByName(name));
    return true;
  }
  // Takes one name per turn: "alpha|gamma" gives "alpha", drops 6 characters, then gives "gamma"
  // and ends as no bar is left. After a trailing bar an empty name is looked up as well.
  while (true) {
    const size_t bar = zone.find('|');
    const std::string_view name = zone.substr(0, bar);
    const FixedDocument* document = FindByName(name);
    // Tested before the null check, since this name need not belong to a document and must not
    // make the zone invalid.
    if (name == kUnreadableFolder) {
      complete = false;
    } else if (!document) {
      return false;
    } else {
      out.push_back(document);
    }
    if (bar == std::string_view::npos) return true;
    zone.remove_prefix(bar + 1);
  }
}

// The fields carry identity and flags but no value; GetData uses them as patterns for the fields
// it fills.
std::unique_ptr<TRecString> SchemaField(uint16_t id, uint16_t flags, std::string name) {
  auto field = std::make_unique<TRecString>(name, std::string());
  field->SetIdentity(id, 0, flags, name);
  return field;
}

TConverterInfo Converter(std::string prog_id, std::string name, std::string extensions) {
  TConverterInfo info;
  info.ProgId = std::move(prog_id);
  info.Name = std::move(name);
  // Uses info.Name because the parameter has been moved from by now. "Text" gives "Text
  // converter".
  info.Title = info.Name + " converter";
  info.Extensions = std::move(extensions);
  info.Version = "1.0";
  return info;
}

// Open queues descriptors, Next hands them out one at a time, and GetData makes a block for a
// descriptor. The object owns whatever it hands out by pointer; callers return blocks through
// FreeData.
class DataSource final : public ComObject<DataSource, TAbstractDataSource> {
 public:
  DataSource() {
    ++objects;
    schema_.Add(SchemaField(kDescrId, DESCRIPTOR_FIELD, "DESCR"));
    schema_.Add(SchemaField(kKeyId, KEY_FIELD, "KEY"));
    schema_.Add(SchemaField(kNameId, RF_INDEXED, "NAME"));
    schema_.Add(SchemaField(kTextId, RF_INDEXED, "TXT"));
    info_.ProgId = kDataSourceProgId;
    info_.Title = "Test data source";
    info_.Version = "1.0.0.1";
    converters_.push_back(Converter("QxTest.TextConv", "Text", "txt"));
    converters_.push_back(Converter("QxTest.HtmlConv", "Html", "htm;html"));
  }
  ~DataSource() {
    // Blocks never given back die with the map, so they are taken off the shared counter here.
    // With two left, blocks drops by 2.
    blocks -= static_cast<int32_t>(handed_out_.size());
    --objects;
  }

  HRESULT Initialize(const char* name, const char* program_dir, const char* caller) override {
    return GuardHResult([&] {
      info_.Name = name ? name : "";
      last_program_dir = program_dir ? program_dir : "";
      last_caller = caller ? caller : "";
      // Counted last, so a call that throws while copying the strings does not count as
      // initialized.
      ++initialized;
      return S_OK;
    });
  }

  int32_t Open(const char* zone, TProgressCallback callback, const int32_t* stop_flag) override {
    return CatchAll(0, [&] {
      std::vector<const FixedDocument*> documents;
      // A null zone fails, unlike an empty one. Without a Close in between, a second Open adds to
      // the queue and totals of the first.
      if (!zone || !ZoneDocuments(zone, documents, walks_complete_)) return 0;
      for (const FixedDocument* document : documents) {
        // The flag is looked at before each document. A stopped walk still returns 1 and keeps
        // what it has queued, but is reported as incomplete.
        if (stop_flag && *stop_flag) {
          walks_complete_ = false;
          break;
        }
        pending_.emplace_back(document->Descriptor);
        ++info_.DocumentCount;
        info_.TotalSize += static_cast<int64_t>(std::strlen(document->Text));
        // The totals already include this document. The path belongs to a temporary, so the
        // callback must copy it if it needs it later.
        if (callback) {
          callback(info_.DocumentCount, info_.TotalSize,
                   ParseDescriptor(document->Descriptor).Path.c_str());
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
    // Moving the text into current_ keeps the returned pointer valid after the queue entry is
    // gone, until the next call that yields a document.
    current_ = std::move(pending_.front());
    pending_.pop_front();
    *descriptor = current_.c_str();
    return 0;
  }

  HRESULT FreeData(TRecBlock** block) override {
    if (!block) return E_POINTER;
    // The pointer is only looked up, never followed, so null, foreign and already freed blocks all
    // end in E_INVALIDARG. Erasing the entry destroys the block.
    const auto found = handed_out_.find(*block);
    if (found == handed_out_.end()) return E_INVALIDARG;
    handed_out_.erase(found);
    --blocks;
    *block = nullptr;
    return S_OK;
  }

  HRESULT Close() override {
    // Resets the walk but leaves handed_out_ alone, so blocks a caller still holds stay valid
    // after Close.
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
      const FixedDocument* document = descriptor ? FindByDescriptor(descriptor) : nullptr;
      // Not having the data is S_FALSE with a null block, not an error code. The document named
      // "broken" can be listed by Open yet always ends here.
      if (!document || std::string_view(document->Name) == "broken") return S_FALSE;
      auto made = std::make_unique<TRecBlock>();
      // Each id used below must have been added to schema_ in the constructor, as the lookup
      // result is dereferenced unchecked.
      const auto add = [&](uint16_t id, std::string value) {
        made->Add(
            std::make_unique<TRecString>(*schema_.FindById(id), std::string(), std::move(value)));
      };
      add(kDescrId, document->Descriptor);
      add(kKeyId, MakeDocumentKey(document->Descriptor));
      add(kNameId, ParseDescriptor(document->Descriptor).Path);
      add(kTextId, document->Text);
      *block = made.get();
      // The map takes ownership under the block's own address, which is how FreeData finds it.
      // std::move only casts here, so made.get() still yields the address whichever argument is
      // evaluated first.
      handed_out_.emplace(made.get(), std::move(made));
      ++blocks;
      return S_OK;
    });
  }

  int32_t GetInfo(int32_t index, int32_t what, void** out) override {
    if (!out) return 0;
    *out = nullptr;
    // Converters are selected by a bit and numbered by index, while the other kinds need an exact
    // match and index 0. The pointers lead into this object and must not be freed by the caller.
    if ((what & kInfoConverters) != 0) {
      if (index < 0 || static_cast<size_t>(index) >= converters_.size()) return 0;
      *out = &converters_[static_cast<size_t>(index)];
    } else if (what == kInfoSchema && index == 0) {
      *out = &schema_;
    } else if (what == kInfoRecord && index == 0) {
      *out = &info_;
    } else if (what == kInfoWalk && index == 0) {
      // Worked out at each request: 1 only while open and with no folder unreadable or walk
      // stopped since the last Close.
      walk_.Complete = info_.Opened && walks_complete_ ? 1 : 0;
      *out = &walk_;
    }
    return *out ? 1 : 0;
  }

  HRESULT Finish() override {
    // Drops the queue and totals first; the object itself and its unfreed blocks live on until the
    // destructor.
    Close();
    ++finished;
    return S_OK;
  }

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
    {.clsid = kDataSourceClassId,
     .prog_id = kDataSourceProgId,
     .description = "Test data source",
     .factory = ClassFactory<DataSource>::Make},
};

}  // namespace
}  // namespace qx::test

// Stands outside the namespaces, hence the qualified name, and must follow the table it takes.
QX_COMPONENT_ENTRY_POINTS(qx::test::kClasses)

QX_COMPONENT_EXPORT int32_t QxTestDataSourceCount(const char* what) {
  using namespace qx::test;
  // Null is treated as an empty name, and an unknown name gives -1, which cannot be mistaken for a
  // count of zero.
  const std::string_view asked = what ? what : "";
  if (asked == "initialize") return initialized;
  if (asked == "finish") return finished;
  if (asked == "objects") return objects;
  if (asked == "blocks") return blocks;
  return -1;
}

QX_COMPONENT_EXPORT const char* QxTestDataSourceText(const char* what) {
  using namespace qx::test;
  // The pointers lead into the library's own strings, so they hold only until the next Initialize
  // replaces the text. Unknown names give null.
  const std::string_view asked = what ? what : "";
  if (asked == "program_dir") return last_program_dir.c_str();
  if (asked == "caller") return last_caller.c_str();
  return nullptr;
}
