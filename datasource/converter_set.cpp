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
  environment_ = environment;
  for (const std::string& entry : ReadIniList(settings_file, kConvertersSection)) {
    const size_t bar = entry.rfind('|');
    Entry listed;
    listed.ProgId = bar == std::string::npos ? entry : entry.substr(bar + 1);
    if (bar != std::string::npos) {
      listed.Listed = entry.substr(0, entry.find('|'));
    } else {
      // Without a listed name only the converter tells its name: it is made now.
      Make(listed);
      listed.Listed = listed.Info.Name;
    }
    entries_.push_back(std::move(listed));
  }
}

void ConverterSet::Make(Entry& entry) {
  entry.Tried = true;
  ComPtr<IDispatch> dispatch;
  ComPtr<ITAbstractConv> object;
  if (!CreateByProgID(entry.ProgId, dispatch.Receive()) || dispatch.As(object) != S_OK) return;
  if (FAILED(object->Initialize(environment_.c_str()))) return;
  void* info = nullptr;
  if (object->GetInfo(&info) != S_OK || !info) return;
  entry.Info = *static_cast<const TConverterInfo*>(info);
  if (entry.Info.Name.empty()) return;
  if (!entry.Listed.empty() && !AnsiSameText(entry.Info.Name, entry.Listed)) return;
  entry.Object = std::move(object);
}

ConverterSet::Entry* ConverterSet::Used(size_t index) {
  Entry& entry = entries_[index];
  for (size_t earlier = 0; earlier < index; ++earlier) {
    if (AnsiSameText(entries_[earlier].Listed, entry.Listed)) return nullptr;
  }
  if (!entry.Tried) Make(entry);
  return entry.Object ? &entry : nullptr;
}

void ConverterSet::Clear() { entries_.clear(); }

const TConverterInfo* ConverterSet::Info(size_t index) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry* entry = Used(i);
    if (entry && index-- == 0) return &entry->Info;
  }
  return nullptr;
}

const std::string* ConverterSet::FindName(std::string_view name) {
  const Entry* entry = FindByName(name);
  return entry ? &entry->Info.Name : nullptr;
}

ConverterSet::Entry* ConverterSet::FindByName(std::string_view name) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (AnsiSameText(entries_[i].Listed, name)) return Used(i);
  }
  return nullptr;
}

ConverterSet::Entry* ConverterSet::FindByExtension(std::string_view extension) {
  if (extension.empty()) return nullptr;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry* entry = Used(i);
    if (entry && ExtensionListHolds(entry->Info.Extensions, extension)) return entry;
  }
  return nullptr;
}

ConverterSet::Entry* ConverterSet::FindUniversal() {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry* entry = Used(i);
    if (entry && (entry->Info.Flags & kUniversalConverter) != 0) return entry;
  }
  return nullptr;
}

std::unique_ptr<TRecBlock> ConverterSet::Convert(const std::string& descriptor) {
  const DescriptorParts parts = ParseDescriptor(descriptor);
  Entry* chosen = FindByName(parts.FirstToken);
  if (!chosen) chosen = FindByExtension(FileExtension(parts.Path));
  if (!chosen || chosen->Object->IsCorrectFormat(descriptor.c_str()) == 0) {
    chosen = FindUniversal();
  }
  if (!chosen) return nullptr;
  ITAbstractConv& converter = *chosen->Object.Get();
  if (converter.Open(descriptor.c_str()) != 1) return nullptr;
  // Closes the converter however this ends; its block is empty by then when the fields moved.
  const std::unique_ptr<ITAbstractConv, void (*)(ITAbstractConv*)> open(
      &converter, [](ITAbstractConv* opened) { opened->Close(); });
  void* data = nullptr;
  if (converter.GetData(descriptor.c_str(), &data) != 1 || !data) return nullptr;
  return std::make_unique<TRecBlock>(std::move(*static_cast<TRecBlock*>(data)));
}

}  // namespace qx
