#include "common/id_list.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <initializer_list>

namespace qx {
namespace {

constexpr char kOutOfBoundsText[] = "TIDList:: Index out of bounds !";

// How many times each identifier of some lists occurs. Identifiers are handed out densely in
// storing order, so when the span of the identifiers is small against their number the counts sit
// in an array indexed by identifier (sequential access for ordered lists); otherwise in an
// open-addressing table (linear probing, at most half full). Either way each operation is constant
// time and the memory at most about 16 bytes per entry. Nothing is ever removed: Take only lowers
// a count, so probe sequences stay intact.
class IdCounts {
 public:
  // Room for the identifiers of lists; only those may be added, others read as absent.
  explicit IdCounts(std::initializer_list<const TIDList*> lists) {
    std::size_t entries = 0;
    uint32_t low = UINT32_MAX;
    uint32_t high = 0;
    for (const TIDList* list : lists) {
      entries += list->Count();
      for (const uint32_t id : *list) {
        low = std::min(low, id);
        high = std::max(high, id);
      }
    }
    if (entries == 0) return;
    const uint64_t span = uint64_t{high} - low + 1;
    if (span <= 4 * uint64_t{entries} + 1024) {
      low_ = low;
      dense_.resize(span);
    } else {
      slots_.resize(std::bit_ceil(2 * entries));
      shift_ = 64 - std::countr_zero(slots_.size());
    }
  }

  // Counts one occurrence; true when id was not counted before.
  bool Add(uint32_t id) {
    uint32_t& state = *State(id);
    const bool added = state == kAbsent;
    state = added ? 2 : state + 1;
    return added;
  }

  bool Contains(uint32_t id) {
    const uint32_t* state = State(id);
    return state && *state != kAbsent;
  }

  // Takes one occurrence away; false when none is left.
  bool Take(uint32_t id) {
    uint32_t* state = State(id);
    if (!state || *state <= 1) return false;
    --*state;
    return true;
  }

 private:
  // kAbsent, or 1 + the number of occurrences not taken yet.
  static constexpr uint32_t kAbsent = 0;
  struct Slot {
    uint32_t id = 0;
    uint32_t state = kAbsent;
  };

  // The state of id: its array entry or hash slot (claimed for id when absent); null for an
  // identifier outside the array's span.
  uint32_t* State(uint32_t id) {
    if (slots_.empty()) {
      const uint64_t index = uint64_t{id} - low_;
      return id >= low_ && index < dense_.size() ? &dense_[index] : nullptr;
    }
    // Fibonacci hashing (the high bits of a product) spreads runs and strides of ids alike.
    const std::size_t mask = slots_.size() - 1;
    std::size_t index = static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> shift_);
    while (slots_[index].state != kAbsent && slots_[index].id != id) index = (index + 1) & mask;
    slots_[index].id = id;  // harmless for a slot that stays absent
    return &slots_[index].state;
  }

  uint32_t low_ = 0;
  std::vector<uint32_t> dense_;
  std::vector<Slot> slots_;
  int shift_ = 0;
};

IdCounts CountsOf(const TIDList& list) {
  IdCounts counts({&list});
  for (const uint32_t id : list) counts.Add(id);
  return counts;
}

// Drops the entries that an operation struck out (overwrote with 0).
void Pack(TIDList& list) { std::erase(list.Items(), 0u); }

}  // namespace

void IDListUnion(TIDList& target, const TIDList& source) {
  if (&target == &source) return;  // every identifier is present already
  // A word's list is ascending and so free of repeats: into an empty target it goes as it is.
  if (target.Count() == 0 &&
      std::adjacent_find(source.begin(), source.end(), std::greater_equal<uint32_t>()) ==
          source.end()) {
    target = source;
    return;
  }
  IdCounts present({&target, &source});
  for (const uint32_t id : target) present.Add(id);
  for (const uint32_t id : source) {
    if (present.Add(id)) target.Add(id);
  }
}

void IDListIntersect(TIDList& target, const TIDList& other) {
  IdCounts keep = CountsOf(other);
  for (uint32_t& id : target.Items()) {
    if (!keep.Contains(id)) id = 0;
  }
  Pack(target);
}

void IDListSubtract(TIDList& target, const TIDList& other) {
  // Counted before target changes: other may be target itself.
  IdCounts to_remove = CountsOf(other);
  for (uint32_t& id : target.Items()) {
    if (to_remove.Take(id)) id = 0;
  }
  Pack(target);
}

uint32_t IDListAt(const TIDList& list, std::size_t index, MessageOnce* once) {
  if (index < list.Count()) return list[index];
  if (once) {
    once->Show(kOutOfBoundsText);
  } else {
    ShowMessageBox(kOutOfBoundsText);
  }
  return 0;
}

}  // namespace qx
