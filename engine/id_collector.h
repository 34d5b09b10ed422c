// IdCollector: gathers the document identifiers of a lookup into a caller's ID list.
//
// Identifiers are appended in the order they are found, each once: the list's own entries and
// every identifier already appended are remembered in a hash set, so collecting the documents of a
// word found in n documents costs O(n), not O(n^2). Identifiers that are not positive (damaged
// records) are ignored. The list must outlive the collector.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "common/id_list.h"

namespace qx {

class IdCollector {
 public:
  explicit IdCollector(TIDList& list) : list_(list), seen_(list.begin(), list.end()) {}

  void Add(int32_t id) {
    if (id > 0 && seen_.insert(static_cast<uint32_t>(id)).second) list_.Add(static_cast<uint32_t>(id));
  }

 private:
  TIDList& list_;
  std::unordered_set<uint32_t> seen_;
};

}  // namespace qx
