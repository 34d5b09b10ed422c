/*
 * Builds the list of converter objects from the settings file and picks one of them for each
 * document. Load reads the ini entries and hands them to Add, which keeps only those that pass
 * every step. Convert then searches the kept entries by name, by extension and last by the
 * universal flag. The entry's Block field ties the calls together: Convert sets it, Release and
 * Clear use it to decide which converter to close, and while it is set that converter gets no new
 * document.
 */
#include "datasource/converter_set.h"

#include "common/descriptor.h"
#include "common/extension_list.h"
#include "platform/codepage.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/string_list_names.h"

namespace qx {
namespace {

constexpr std::string_view kConvertersSection = "Converters";

// The list entries of the section, in index order.
std::vector<std::string> ReadIniList(const std::string& file, std::string_view section) {
  IniFile ini(file);
  std::vector<std::string> entries;
  if (!ini.Load()) return entries;
  // A missing count reads as 0, so the list is then empty whatever entries the section holds.
  const int32_t count = ini.ReadInteger(section, kListCountName, 0);
  for (const std::string& key : ListEntryNamesBelow(ini.ReadSectionKeys(section), count)) {
    std::string entry = ini.ReadString(section, key);
    if (!entry.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

void ConverterSet::Load(const std::string& settings_file, std::string_view environment) {
  Clear();
  for (const std::string& entry : ReadIniList(settings_file, kConvertersSection)) {
    // Searching from the end lets the name part hold bars itself: "A|B|Lib.Conv" gives "Lib.Conv".
    // An entry without a bar is taken whole as the ProgID.
    const size_t bar = entry.rfind('|');
    Add(bar == std::string::npos ? entry : entry.substr(bar + 1), environment);
  }
}

void ConverterSet::Add(const std::string& prog_id, std::string_view environment) {
  ComPtr<IDispatch> dispatch;
  Entry entry;
  if (!CreateByProgID(prog_id, dispatch.Receive()) || dispatch.As(entry.Object) != S_OK) return;
  if (FAILED(entry.Object->Initialize(std::string(environment).c_str()))) return;
  void* info = nullptr;
  if (entry.Object->GetInfo(&info) != S_OK || !info) return;
  entry.Info = *static_cast<const TConverterInfo*>(info);
  // Names are the lookup key, so an unnamed converter is dropped and the first of two equal names
  // wins.
  if (entry.Info.Name.empty() || FindName(entry.Info.Name)) return;
  entries_.push_back(std::move(entry));
}

void ConverterSet::Clear() {
  for (Entry& entry : entries_) {
    // Close has to run while the entry still holds its object. Pointers from Convert, Info and
    // FindName all end here.
    if (entry.Block) entry.Object->Close();
  }
  entries_.clear();
}

const TConverterInfo* ConverterSet::Info(size_t index) const {
  return index < entries_.size() ? &entries_[index].Info : nullptr;
}

const std::string* ConverterSet::FindName(std::string_view name) const {
  for (const Entry& entry : entries_) {
    if (AnsiSameText(entry.Info.Name, name)) return &entry.Info.Name;
  }
  return nullptr;
}

ConverterSet::Entry* ConverterSet::FindByName(std::string_view name) {
  for (Entry& entry : entries_) {
    if (AnsiSameText(entry.Info.Name, name)) return &entry;
  }
  return nullptr;
}

ConverterSet::Entry* ConverterSet::FindByExtension(std::string_view extension) {
  if (extension.empty()) return nullptr;
  for (Entry& entry : entries_) {
    if (ExtensionListHolds(entry.Info.Extensions, extension)) return &entry;
  }
  return nullptr;
}

ConverterSet::Entry* ConverterSet::FindUniversal() {
  for (Entry& entry : entries_) {
    if ((entry.Info.Flags & kUniversalConverter) != 0) return &entry;
  }
  return nullptr;
}

TRecBlock* ConverterSet::Convert(const std::string& descriptor) {
  const DescriptorParts parts = ParseDescriptor(descriptor);
  Entry* chosen = FindByName(parts.FirstToken);
  if (!chosen) chosen = FindByExtension(FileExtension(parts.Path));
  if (!chosen || chosen->Object->IsCorrectFormat(descriptor.c_str()) == 0) {
    // The universal converter is not asked IsCorrectFormat; its Open and GetData decide.
    chosen = FindUniversal();
  }
  // Tested before Open, so that a converter whose block is still out is not opened again under its
  // holder.
  if (!chosen || chosen->Block) return nullptr;
  if (chosen->Object->Open(descriptor.c_str()) != 1) return nullptr;
  void* data = nullptr;
  if (chosen->Object->GetData(descriptor.c_str(), &data) != 1 || !data) {
    // Open has succeeded by now, and with no Block recorded neither Release nor Clear would close
    // this converter later.
    chosen->Object->Close();
    return nullptr;
  }
  chosen->Block = static_cast<TRecBlock*>(data);
  return static_cast<TRecBlock*>(data);
}

bool ConverterSet::Release(const TRecBlock* block) {
  if (!block) return false;
  for (Entry& entry : entries_) {
    if (entry.Block == block) {
      entry.Block = nullptr;
      entry.Object->Close();
      return true;
    }
  }
  return false;
}

}  // namespace qx
