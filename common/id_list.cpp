#include "common/id_list.h"

#include <algorithm>
#include <bit>

namespace qx {
namespace {

constexpr char kOutOfBoundsText[] = "TIDList:: Index out of bounds !";

// How many times each identifier occurs, in an open-addressing table (linear probing, at most half
// full) sized once for the expected number of distinct identifiers. Slots are never removed, so a
// probe sequence is never broken; Take only lowers a count.
class IdCounts {
 public:
  explicit IdCounts(std::size_t expected)
      : slots_(std::bit_ceil(std::max<std::size_t>(2 * expected, 16))),
        shift_(64 - std::countr_zero(slots_.size())) {}

  // Counts one occurrence; true when id was not counted before.
  bool Add(uint32_t id) {
    Slot& slot = Find(id);
    const bool added = slot.state == kEmpty;
    slot.id = id;
    slot.state = added ? 2 : slot.state + 1;
    return added;
  }

  bool Contains(uint32_t id) { return Find(id).state != kEmpty; }

  // Takes one occurrence away; false when none is left.
  bool Take(uint32_t id) {
    Slot& slot = Find(id);
    if (slot.state <= 1) return false;
    --slot.state;
    return true;
  }

 private:
  static constexpr uint32_t kEmpty = 0;
  struct Slot {
    uint32_t id = 0;
    uint32_t state = kEmpty;  // kEmpty, or 1 + the number of occurrences left
  };

  // The slot that holds id, or the empty slot where it belongs. Fibonacci hashing (the high bits
  // of a multiplication) spreads runs and strides of identifiers alike.
  Slot& Find(uint32_t id) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t index = static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> shift_);
    while (slots_[index].state != kEmpty && slots_[index].id != id) index = (index + 1) & mask;
    return slots_[index];
  }

  std::vector<Slot> slots_;
  int shift_;
};

IdCounts CountsOf(const TIDList& list, std::size_t room_for_more = 0) {
  IdCounts counts(list.Count() + room_for_more);
  for (const uint32_t id : list) counts.Add(id);
  return counts;
}

// Drops the entries that an operation struck out (overwrote with 0).
void Pack(TIDList& list) { std::erase(list.Items(), 0u); }

}  // namespace

void IDListUnion(TIDList& target, const TIDList& source) {
  if (&target == &source) return;  // every identifier is present already
  IdCounts present = CountsOf(target, source.Count());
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
