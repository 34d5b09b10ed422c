/*
 * Stores the words of one index block in a trie and collects their document identifiers again. A
 * node slot holds 0 for nothing, a positive offset for a chain of word records, or the negated
 * offset of a child node. `FindPath` leaves its position in `current_node_`, `current_slot_`,
 * `depth_` and `current_record_`, and the chain, append, split and collect steps continue from
 * that state, so they must follow a successful search. `AddWord` appends to a chain and splits it
 * by the next character when it grows too long; `LookUp` walks the same paths to gather
 * identifiers.
 */
#include "engine/word_trie.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_set>

namespace qx {
namespace {

// A lookup key whose low byte is 0 matches every record of its group.
bool LookupKeyMatches(uint16_t record_key, uint16_t key) {
  // Key 0x0300 matches record keys 0x0301 and 0x03FF but not 0x0401; 0x0301 matches only itself.
  if ((key & 0xFF) == 0) return (record_key >> 8) == (key >> 8);
  return record_key == key;
}

// First-level nodes lie one after another behind the block header, so the first character selects
// a node by arithmetic and no slot is read for it.
int32_t FirstLevelNode(unsigned char first) { return kBlockHeaderSize + kNodeSize * SlotOf(first); }

// The slot a word takes in a node at depth `depth` when it is regrouped there: that of its
// character at index `depth`, or 0 for a word that ends at the node.
int SlotAtDepth(std::string_view word, size_t depth) {
  // Must agree with the slot FindPath picks in Exact mode at the same depth, or regrouped words
  // could no longer be found.
  return word.size() <= depth ? 0 : SlotOf(static_cast<unsigned char>(word[depth]));
}

}  // namespace

WordTrie::WordTrie(IndexBlock& block, int32_t circuit_len)
    : block_(block),
      circuit_len_(std::max(circuit_len, 1)),
      current_record_(block.Geometry().RecordSize) {}

bool WordTrie::LoadCurrentRecord(int32_t offset) {
  if (!block_.LoadRecord(offset, current_record_)) return false;
  // Set only after a successful load, because changed records are saved back to this offset.
  current_record_offset_ = offset;
  return true;
}

WordTrie::PathEnd WordTrie::FindPath(std::string_view word, Mode mode) {
  depth_ = 0;
  if (word.empty()) return PathEnd::Damaged;
  // No node of a sound block lies deeper than the depth limit (splits stop there).
  const int32_t deepest = std::max(block_.Geometry().DepthLimit(), 1);
  const auto length = static_cast<int32_t>(word.size());
  int32_t next = FirstLevelNode(static_cast<unsigned char>(word[0]));
  while (true) {
    // For "cat" the node of 'c' is searched by 'a' at depth 1, its child by 't' at depth 2, and a
    // node at depth 3 by slot 0, since the word has ended.
    current_node_ = next;
    ++depth_;
    // Also ends the walk when damaged slots link nodes into a loop.
    if (depth_ > deepest) {
      block_.Messages().bad_node.Show("Error : Read Index " + std::to_string(next));
      return PathEnd::Damaged;
    }
    // The whole prefix is used up, so every word below this node is a candidate. No record has
    // been loaded in this case; LookUp recognises it by `depth_` having reached the term's length.
    if (mode == Mode::Prefix && depth_ >= length) return PathEnd::Found;
    current_slot_ = mode == Mode::Exact && depth_ >= length
                        ? 0
                        : SlotOf(static_cast<unsigned char>(word[static_cast<size_t>(depth_)]));
    int32_t value = 0;
    if (!block_.ReadSlot(current_node_, current_slot_, value)) return PathEnd::Damaged;
    if (value == 0) return PathEnd::Empty;
    if (value > 0) return LoadCurrentRecord(value) ? PathEnd::Found : PathEnd::Damaged;
    // The smallest int32 has no positive counterpart, so negating it below would overflow.
    if (value == std::numeric_limits<int32_t>::min()) return PathEnd::Damaged;
    next = -value;
  }
}

// Expects the chain's first record in `current_record_`. On Empty the last record is left there,
// which is where AddWord hangs the new one, and `chain_length_` holds the number of records
// walked.
WordTrie::PathEnd WordTrie::FindRecordInChain(uint16_t key, std::string_view word) {
  chain_length_ = 1;
  // A chain cannot have more records than the block can hold, so a longer walk means a loop.
  const int64_t most_records = block_.RecordCapacity();
  while (true) {
    if (current_record_.Key() == key && current_record_.Word() == word) return PathEnd::Found;
    const int32_t next = current_record_.Next();
    if (next == 0) return PathEnd::Empty;
    // This only reports the bad link; the load below decides whether the walk goes on.
    if (!block_.RecordOffsetValid(next)) {
      block_.Messages().bad_link.Show("[1] Bad chunk Offset : " + std::to_string(next) + " " +
                                      std::string(word) + " " + std::string(current_record_.Word()));
    }
    if (chain_length_ >= most_records || !LoadCurrentRecord(next)) return PathEnd::Damaged;
    ++chain_length_;
  }
}

// Returns the new record's offset, or 0 on failure. The caller links it into the trie afterwards,
// so until then no slot or chain points at it.
int32_t WordTrie::NewWordRecord(uint16_t key, std::string_view word, int32_t id) {
  const int32_t record_size = block_.Geometry().RecordSize;
  WordRecord record(record_size);
  record.SetWord(key, word);
  const WordRecord::IdArea area = record.WordIds();
  if (area.count > 0) {
    record.SetIdAt(area, 0, id);
    return block_.NewRecord(record);
  }
  // No room for an identifier beside the word: the first one opens a continuation record, so the
  // link field is never taken for an identifier.
  const int32_t offset = block_.NewRecord(record);
  if (offset == 0) return 0;
  WordRecord continuation(record_size);
  continuation.SetIdAt(continuation.ContinuationIds(), 0, id);
  const int32_t continuation_offset = block_.NewRecord(continuation);
  if (continuation_offset == 0) return 0;
  // The one continuation record is both the first and the newest, so link and tail start out
  // equal.
  record.SetLink(continuation_offset);
  record.SetTail(continuation_offset);
  return block_.SaveRecord(offset, record) ? offset : 0;
}

bool WordTrie::CanSplitAfterAppend(size_t word_length) const {
  // `chain_length_` was counted before the append: with a limit of 2, a fourth record triggers a
  // split and a third does not. A word that ends at this depth has no further character to spread
  // the chain by, and the depth limit keeps the new child within what FindPath accepts.
  return chain_length_ > circuit_len_ && static_cast<int64_t>(word_length) > depth_ &&
         depth_ < block_.Geometry().DepthLimit();
}

WordTrie::AddResult WordTrie::AddWord(uint16_t key, std::string_view word, int32_t id) {
  // Identifier 0 marks an unused slot, so it can never be stored as a document.
  if (word.empty() || word.size() > block_.Geometry().LongestWord() || id <= 0) {
    return AddResult::Skipped;
  }
  // At most a word record, its continuation and a split node: refuse before changing anything.
  if (!block_.HasRoom(1, 2)) return AddResult::NoRoom;
  switch (FindPath(word, Mode::Exact)) {
    case PathEnd::Damaged:
      return AddResult::Skipped;
    case PathEnd::Empty: {
      // The record is written before the slot that points at it, so a failed record write leaves
      // the trie as it was.
      const int32_t added = NewWordRecord(key, word, id);
      return added != 0 && block_.SaveSlot(current_node_, current_slot_, added) ? AddResult::Added
                                                                                : AddResult::Skipped;
    }
    case PathEnd::Found:
      break;
  }
  const PathEnd in_chain = FindRecordInChain(key, word);
  if (in_chain == PathEnd::Found) return AddIdToRecord(id);
  if (in_chain == PathEnd::Damaged) return AddResult::Skipped;
  const int32_t added = NewWordRecord(key, word, id);
  if (added == 0) return AddResult::Skipped;
  // FindRecordInChain stopped at the last record, so this appends at the chain's end.
  current_record_.SetNext(added);
  if (!block_.SaveRecord(current_record_offset_, current_record_)) return AddResult::Skipped;
  // The identifier is already stored in the chain here, so the outcome of the split does not alter
  // the result.
  if (CanSplitAfterAppend(word.size())) SplitChain(word);
  return AddResult::Added;
}

WordTrie::AddResult WordTrie::AddWordIds(uint16_t key, std::string_view word,
                                         const std::vector<int32_t>& ids) {
  if (ids.empty()) return AddResult::Added;
  const AddResult first = AddWord(key, word, ids.front());
  if (first != AddResult::Added || ids.size() == 1) return first;
  // Adding may have made the record or split its chain: find it once more.
  if (FindPath(word, Mode::Exact) != PathEnd::Found ||
      FindRecordInChain(key, word) != PathEnd::Found) {
    return AddResult::Skipped;
  }
  for (size_t i = 1; i < ids.size(); ++i) {
    // Any one identifier may need a new continuation record, so room is checked each time.
    // Stopping here leaves the identifiers before `i` stored.
    if (!block_.HasRoom(0, 1)) return AddResult::NoRoom;
    // AddIdToRecord leaves the word record and its offset current, with the tail updated, so the
    // loop needs no new search.
    const AddResult added = AddIdToRecord(ids[i]);
    if (added != AddResult::Added) return added;
  }
  return AddResult::Added;
}

WordTrie::AddResult WordTrie::AddIdToRecord(int32_t id) {
  const int32_t first_offset = current_record_offset_;
  // Only the newest area is scanned: the tail continuation if there is one, otherwise the word
  // record itself. This keeps adding cheap for long lists, and a repeated identifier is recognised
  // only within that area.
  const int32_t tail = current_record_.Tail();
  WordRecord tail_record(block_.Geometry().RecordSize);
  if (tail != 0 && !block_.LoadRecord(tail, tail_record)) return AddResult::Skipped;
  WordRecord& scanned = tail != 0 ? tail_record : current_record_;
  const int32_t scanned_offset = tail != 0 ? tail : first_offset;
  const WordRecord::IdArea area = tail != 0 ? scanned.ContinuationIds() : scanned.WordIds();
  for (int32_t index = 0; index < area.count; ++index) {
    const int32_t present = scanned.IdAt(area, index);
    if (present == id) return AddResult::Added;
    if (present == 0) {
      scanned.SetIdAt(area, index, id);
      return block_.SaveRecord(scanned_offset, scanned) ? AddResult::Added : AddResult::Skipped;
    }
  }
  // The scanned area is full: a new continuation record takes the identifier.
  WordRecord continuation(block_.Geometry().RecordSize);
  continuation.SetIdAt(continuation.ContinuationIds(), 0, id);
  const int32_t added = block_.NewRecord(continuation);
  if (added == 0) return AddResult::Skipped;
  // Without a tail, `scanned` is `current_record_`, so link and tail are set on the same record
  // and saved once below. With a tail, the old tail is saved with its link first, and only then
  // does the word record name the new one.
  scanned.SetLink(added);
  if (tail != 0 && !block_.SaveRecord(scanned_offset, scanned)) return AddResult::Skipped;
  current_record_.SetTail(added);
  return block_.SaveRecord(first_offset, current_record_) ? AddResult::Added : AddResult::Skipped;
}

bool WordTrie::SplitChain(std::string_view word) {
  split_offsets_.clear();
  split_words_.clear();
  // The search is repeated because appending left `current_record_` at the end of the chain, while
  // gathering has to start at its head.
  if (FindPath(word, Mode::Exact) != PathEnd::Found || static_cast<int64_t>(word.size()) <= depth_) {
    return false;
  }
  const int32_t depth = depth_;
  const int32_t parent = current_node_;
  const int parent_slot = current_slot_;
  // Gather the chain, stopping at a repeated offset (a loop) or a bad link.
  const int64_t most_records = block_.RecordCapacity();
  int32_t offset = current_record_offset_;
  while (offset != 0 && static_cast<int64_t>(split_offsets_.size()) < most_records &&
         std::find(split_offsets_.begin(), split_offsets_.end(), offset) == split_offsets_.end()) {
    // The head is already loaded by FindPath, so only later records are read.
    if (offset != current_record_offset_ && !LoadCurrentRecord(offset)) break;
    split_offsets_.push_back(offset);
    // Copied, because the view points into `current_record_`, which the next load overwrites.
    split_words_.emplace_back(current_record_.Word());
    offset = current_record_.Next();
  }
  const int32_t new_node = block_.NewNode();
  if (new_node == 0) return false;
  // From here the chain is reached only through the new node, so RelinkSplitChain has to follow
  // and fill its slots.
  if (!block_.SaveSlot(parent, parent_slot, -new_node)) {
    block_.Messages().split_failed.Show("Reindex: PostIndex");
    return false;
  }
  depth_ = depth + 1;
  return RelinkSplitChain(new_node);
}

// Links the gathered records into one chain per slot of their character at the new depth (each
// keeping the old relative order) and hangs the chains from the new node.
bool WordTrie::RelinkSplitChain(int32_t new_node) {
  // For the chain "car", "cat", "cab", "cat" (under another key) at depth 2, if r, t and b take
  // different slots, each slot gets its first record and only the first "cat" gets a next offset,
  // that of the second.
  const size_t count = split_offsets_.size();
  NodeSlots slots{};
  std::array<int32_t, kNodeSlots> last_in_slot;
  // Index 0 is a real record, so -1 marks a slot without one.
  last_in_slot.fill(-1);
  // Zero is the end of a chain, so the last record of each slot needs no further step.
  std::vector<int32_t> new_next(count, 0);
  for (size_t i = 0; i < count; ++i) {
    const int slot = SlotAtDepth(split_words_[i], static_cast<size_t>(depth_));
    if (last_in_slot[slot] < 0) {
      slots[slot] = split_offsets_[i];
    } else {
      new_next[static_cast<size_t>(last_in_slot[slot])] = split_offsets_[i];
    }
    last_in_slot[slot] = static_cast<int32_t>(i);
  }
  bool written = true;
  for (size_t i = 0; i < count; ++i) {
    if (!LoadCurrentRecord(split_offsets_[i])) {
      written = false;
      continue;
    }
    // Records whose successor stays the same are not written again.
    if (current_record_.Next() == new_next[i]) continue;
    current_record_.SetNext(new_next[i]);
    // The save stands before `written`, so an earlier failure does not keep later records from
    // being saved.
    written = block_.SaveRecord(split_offsets_[i], current_record_) && written;
  }
  current_node_ = new_node;
  return block_.SaveNode(new_node, slots) && written;
}

// Starts from the loaded chain head and reads on after a match, since a group key can match the
// same word under several fields. False means that the chain could not be followed to its end.
bool WordTrie::CollectMatches(uint16_t key, std::string_view term, IdCollector& ids, size_t cut) {
  const int64_t most_records = block_.RecordCapacity();
  for (int64_t walked = 1;; ++walked) {
    const int32_t next = current_record_.Next();
    if (current_record_.HoldsWord() && LookupKeyMatches(current_record_.Key(), key)) {
      std::string_view candidate = current_record_.Word();
      // With term "ca" and cut 2, "cat" is compared as "ca" and matches, while "c" stays as it is
      // and does not.
      if (cut != 0) candidate = candidate.substr(0, cut);
      if (candidate == term) AppendIds(ids);
    }
    if (next == 0) return true;
    if (walked >= most_records || !LoadCurrentRecord(next)) return false;
  }
}

void WordTrie::CollectPrefix(uint16_t key, std::string_view term, IdCollector& ids, int32_t node) {
  struct Frame {
    NodeSlots slots;
    int next_slot = 0;
  };
  // The explicit stack keeps each node's slots and the next slot to try, so a parent resumes where
  // it left off.
  std::vector<Frame> stack(1);
  if (!block_.LoadNode(node, stack.back().slots)) return;
  // Each node is entered once, so damaged links cannot make the walk loop.
  std::unordered_set<int32_t> visited{node};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next_slot == kNodeSlots) {
      stack.pop_back();
      continue;
    }
    // The slot index advances before a child is pushed, because the push may move the frames and
    // invalidate `frame`.
    const int32_t value = frame.slots[static_cast<size_t>(frame.next_slot++)];
    if (value > 0) {
      // A bad chain ends the scan of this node.
      if (!LoadCurrentRecord(value)) {
        stack.pop_back();
        continue;
      }
      CollectMatches(key, term, ids, term.size());
    } else if (value < 0 && value != std::numeric_limits<int32_t>::min() &&
               visited.insert(-value).second) {
      Frame child;
      if (block_.LoadNode(-value, child.slots)) stack.push_back(child);
    }
  }
}

bool WordTrie::AppendIds(IdCollector& ids) {
  const int64_t most_records = block_.RecordCapacity();
  // Continuations are loaded into a record of their own, leaving `current_record_` to the caller's
  // chain walk.
  WordRecord continuation(block_.Geometry().RecordSize);
  const WordRecord* record = &current_record_;
  WordRecord::IdArea area = current_record_.WordIds();
  for (int64_t walked = 1;; ++walked) {
    for (int32_t index = 0; index < area.count; ++index) {
      const int32_t id = record->IdAt(area, index);
      // Slots are filled in order, so the first 0 ends the whole list. A list that fills its last
      // record exactly ends at the link check instead and returns false.
      if (id == 0) return true;
      ids.Add(id);
    }
    const int32_t link = record->Link();
    if (link == 0 || walked >= most_records || !block_.LoadRecord(link, continuation)) return false;
    record = &continuation;
    area = continuation.ContinuationIds();
  }
}

void WordTrie::LookUp(uint16_t key, std::string_view term, bool prefix, IdCollector& ids) {
  if (term.empty()) return;
  if (!prefix) {
    if (FindPath(term, Mode::Exact) == PathEnd::Found) CollectMatches(key, term, ids, 0);
    return;
  }
  if (FindPath(term, Mode::Prefix) != PathEnd::Found) return;
  // The path ended early at a record chain, whose words may differ in their remaining characters,
  // so they are compared up to the term's length. For "ca", a chain in slot 'a' of the node for
  // 'c' gives depth 1 and comes here; a child node gives depth 2 and is walked in full.
  if (depth_ < static_cast<int64_t>(term.size())) {
    CollectMatches(key, term, ids, term.size());
  } else {
    CollectPrefix(key, term, ids, current_node_);
  }
}

}  // namespace qx
