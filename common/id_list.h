// Lists of document identifiers and the set operations that queries are built from.
//
// A TIDList is an ordered list of 32-bit document identifiers; identifiers are positive, 0 marks an
// entry that an operation struck out. The set operations keep the order of the list that survives,
// so a query's outcome is deterministic: the union keeps the target's order and appends the
// source's new identifiers in the source's order; intersection and subtraction keep the target's
// order of the survivors and pack out every 0 entry. Membership is tested in a table (an array
// over a dense span of identifiers, a hash table otherwise), so each operation is linear in the
// sizes of both lists. Any list may be passed as both arguments.
//
// IDListAt is the bounds-checked read through which the kernel and the word index walk a list. An
// index beyond the last entry shows "TIDList:: Index out of bounds !" and yields 0; a caller that
// walks a list passes one MessageOnce for the walk so that the message appears once, not per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/messages.h"

namespace qx {

class TIDList {
 public:
  TIDList() = default;
  TIDList(std::initializer_list<uint32_t> ids) : items_(ids) {}
  explicit TIDList(std::vector<uint32_t> ids) : items_(std::move(ids)) {}

  std::size_t Count() const { return items_.size(); }
  void Add(uint32_t id) { items_.push_back(id); }
  void Clear() { items_.clear(); }

  // Unchecked access for walks from the first entry to the last; IDListAt checks the index.
  uint32_t operator[](std::size_t index) const { return items_[index]; }
  uint32_t& operator[](std::size_t index) { return items_[index]; }

  const std::vector<uint32_t>& Items() const { return items_; }
  std::vector<uint32_t>& Items() { return items_; }
  std::vector<uint32_t>::const_iterator begin() const { return items_.begin(); }
  std::vector<uint32_t>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<uint32_t> items_;
};

// Appends each identifier of source, in source's order, that target does not hold yet (so a
// source's own duplicates are added once). Copies a list when target is empty.
void IDListUnion(TIDList& target, const TIDList& source);

// Keeps the entries of target that occur in other, in target's order.
void IDListIntersect(TIDList& target, const TIDList& other);

// For each entry of other, removes the first remaining occurrence of it from target: an identifier
// that other holds k times removes up to k occurrences. Survivors keep target's order.
void IDListSubtract(TIDList& target, const TIDList& other);

// The entry at index, or 0 after showing "TIDList:: Index out of bounds !" when index >= Count.
// With once, the message is shown through it (once per walk); without, every time.
uint32_t IDListAt(const TIDList& list, std::size_t index, MessageOnce* once = nullptr);

}  // namespace qx
