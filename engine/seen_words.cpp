#include "engine/seen_words.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>

namespace qx {
namespace {

constexpr size_t kFirstSlots = 1024;
// A table or buffer past these sizes came from an exceptionally large text: Clear gives it back
// rather than keep it for every smaller text after.
constexpr size_t kLargeSlots = size_t{1} << 18;
constexpr size_t kLargeBuffer = size_t{1} << 22;

}  // namespace

std::string_view SeenWords::WordOf(const Slot& slot) const {
  return std::string_view(words_).substr(slot.Offset, slot.Length);
}

SeenWords::Slot& SeenWords::Find(std::string_view word, uint32_t short_hash) {
  const size_t mask = slots_.size() - 1;
  for (size_t i = short_hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (!Used(slot) || (slot.Hash == short_hash && WordOf(slot) == word)) return slot;
  }
}

bool SeenWords::Insert(std::string_view word) {
  if (word.empty()) {
    const bool first = !empty_word_seen_;
    empty_word_seen_ = true;
    return first;
  }
  // Offsets and lengths are 32 bits: the words of one text stay far below 4 GB (texts are below
  // 2 GB).
  if (words_.size() + word.size() > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
  if (2 * (count_ + 1) > slots_.size()) Grow();
  const auto hash = static_cast<uint32_t>(std::hash<std::string_view>()(word));
  Slot& slot = Find(word, hash);
  if (Used(slot)) return false;
  slot = {text_, hash, static_cast<uint32_t>(words_.size()), static_cast<uint32_t>(word.size())};
  words_.append(word);
  ++count_;
  return true;
}

void SeenWords::Grow() {
  std::vector<Slot> old(slots_.empty() ? kFirstSlots : 2 * slots_.size());
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (!Used(slot)) continue;
    const size_t mask = slots_.size() - 1;
    size_t i = slot.Hash & mask;  // masks stay below 32 bits
    while (Used(slots_[i])) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void SeenWords::Clear() {
  if (slots_.size() > kLargeSlots) std::vector<Slot>().swap(slots_);
  if (words_.capacity() > kLargeBuffer) {
    std::string().swap(words_);
  } else {
    words_.clear();
  }
  count_ = 0;
  empty_word_seen_ = false;
  if (++text_ == 0) {  // after 4 billion texts the numbers start again on a table made empty
    std::fill(slots_.begin(), slots_.end(), Slot{});
    text_ = 1;
  }
}

}  // namespace qx
