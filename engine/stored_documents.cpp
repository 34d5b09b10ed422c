/*
 * Loads the descriptors of live documents into a list and a lookup map, then compares that list
 * with the paths reported through Delivered. The list never changes after construction; forgetting
 * and delivering touch only the maps. ForgetUnindexedNewest has to run before the Find calls it
 * should influence, and OutOfDate after the last Delivered.
 */
#include "engine/stored_documents.h"

#include <algorithm>

#include "common/descriptor.h"
#include "platform/files.h"

namespace qx {

StoredDocuments::StoredDocuments(TDataBase& database) {
  const uint32_t count = database.Storage ? database.Storage->DocumentCount() : 0;
  std::string descriptor;
  for (uint32_t id = 1; id <= count; ++id) {
    // A removed document's descriptor carries RF_DELETED and no longer matches the flag word.
    if (database.ReadDescriptor(id, descriptor) != QX_OK) continue;
    // Identifiers rise, so a repeated descriptor overwrites the older entry; the key is copied
    // here before the next line moves the string away.
    by_descriptor_[descriptor] = id;
    live_.push_back({id, std::move(descriptor)});
  }
}

void StoredDocuments::ForgetUnindexedNewest(const std::function<bool(uint32_t id)>& indexed) {
  for (auto newest = live_.rbegin(); newest != live_.rend() && !indexed(newest->Id); ++newest) {
    const auto found = by_descriptor_.find(newest->Descriptor);
    // The entry may already name another identifier: with 4 and 9 sharing a descriptor it holds 9,
    // and erasing it leaves 4 unfound too.
    if (found != by_descriptor_.end() && found->second == newest->Id) by_descriptor_.erase(found);
  }
}

uint32_t StoredDocuments::Find(const std::string& descriptor) const {
  const auto found = by_descriptor_.find(descriptor);
  return found == by_descriptor_.end() ? 0 : found->second;
}

void StoredDocuments::Delivered(const std::string& descriptor, uint32_t id) {
  // An id of 0 is stored as well: it equals no live identifier, so OutOfDate lists every stored
  // version of the path.
  delivered_[ParseDescriptor(descriptor).Path] = id;
  if (id != 0) by_descriptor_[descriptor] = id;
}

std::vector<uint32_t> StoredDocuments::OutOfDate(
    const std::vector<std::string>& unseen_folders) const {
  std::vector<uint32_t> out;
  for (const Live& document : live_) {
    const std::string path = ParseDescriptor(document.Descriptor).Path;
    const auto delivered = delivered_.find(path);
    if (delivered != delivered_.end()) {
      // With 3 and 8 live for one path and 8 delivered, only 3 is listed.
      if (delivered->second != document.Id) out.push_back(document.Id);
      continue;
    }
    const bool unseen = std::any_of(unseen_folders.begin(), unseen_folders.end(),
                                    [&](const std::string& folder) {
                                      return IsAtOrBelow(path, folder);
                                    });
    if (!unseen) out.push_back(document.Id);
  }
  return out;
}

std::vector<StoredDocuments::Live> StoredDocuments::AtOrBelow(
    const std::vector<std::string>& paths) const {
  std::vector<Live> found;
  for (const Live& document : live_) {
    const std::string path = ParseDescriptor(document.Descriptor).Path;
    if (std::any_of(paths.begin(), paths.end(),
                    [&](const std::string& changed) { return IsAtOrBelow(path, changed); })) {
      found.push_back(document);
    }
  }
  return found;
}

std::vector<std::string> StoredDocuments::IndexedPaths() const {
  std::vector<std::string> paths;
  for (const auto& [path, id] : delivered_) {
    if (id != 0) paths.push_back(path);
  }
  // The hash map iterates in no defined order.
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace qx
