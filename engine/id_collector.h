// IdCollector: gathers the document identifiers of a lookup into a caller's ID list.
//
// Identifiers are appended in the order they are found, each once. A word's identifiers come in
// ascending order (documents are indexed in identifier order), and one above every identifier held
// so far cannot be a repeat: it is appended at once. Only when one arrives out of order are the
// list's entries put in a hash set, which then remembers every identifier appended, so collecting
// the documents of a word found in n documents costs O(n) either way. Identifiers that are not
// positive (damaged records) are ignored. The list must outlive the collector.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "common/id_list.h"

namespace qx {

class IdCollector {
 public:
  explicit IdCollector(TIDList& list) : list_(list) {
    for (const uint32_t id : list_) highest_ = std::max(highest_, id);
  }

  void Add(int32_t id) {
    if (id <= 0) return;
    const auto value = static_cast<uint32_t>(id);
    if (value > highest_) {
      highest_ = value;
      if (hashed_) seen_.insert(value);
    } else {
      if (!hashed_) {
        seen_.insert(list_.begin(), list_.end());
        hashed_ = true;
      }
      if (!seen_.insert(value).second) return;
    }
    list_.Add(value);
  }

 private:
  TIDList& list_;
  uint32_t highest_ = 0;  // the highest identifier the list holds
  bool hashed_ = false;   // `seen_` holds every identifier of the list
  std::unordered_set<uint32_t> seen_;
};

}  // namespace qx
