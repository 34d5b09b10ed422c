#include "search/id_list.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace qx {
namespace {

constexpr char kOutOfBoundsText[] = "TIDList:: Index out of bounds !";

std::unordered_set<uint32_t> MembersOf(const TIDList& list) {
  return std::unordered_set<uint32_t>(list.begin(), list.end(), list.Count());
}

// Drops the entries that an operation struck out (overwrote with 0).
void Pack(TIDList& list) { std::erase(list.Items(), 0u); }

}  // namespace

void IDListUnion(TIDList& target, const TIDList& source) {
  if (&target == &source) return;  // every identifier is present already
  std::unordered_set<uint32_t> present = MembersOf(target);
  present.reserve(target.Count() + source.Count());
  for (const uint32_t id : source) {
    if (present.insert(id).second) target.Add(id);
  }
}

void IDListIntersect(TIDList& target, const TIDList& other) {
  const std::unordered_set<uint32_t> keep = MembersOf(other);
  for (uint32_t& id : target.Items()) {
    if (!keep.contains(id)) id = 0;
  }
  Pack(target);
}

void IDListSubtract(TIDList& target, const TIDList& other) {
  // How many occurrences of each identifier other still takes out, counted before target changes
  // (other may be target itself).
  std::unordered_map<uint32_t, std::size_t> to_remove(other.Count());
  for (const uint32_t id : other) ++to_remove[id];
  for (uint32_t& id : target.Items()) {
    const auto found = to_remove.find(id);
    if (found == to_remove.end() || found->second == 0) continue;
    --found->second;
    id = 0;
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
