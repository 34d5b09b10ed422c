// WordTrie: the character trie of one index block, with the operations that add a word occurrence
// and collect the documents of an exact word or of a prefix.
//
// Nodes live in the block's index file, chains of word records in its chunk file
// (engine/index_format.h, engine/word_record.h); all access goes through the IndexBlock, which
// refuses damaged offsets. A chain hanging from slot s of a node at depth D holds words whose
// characters 0..D have the slots of the path (index D that of s); slot 0 holds the words that end
// at the node. Because several bytes share a slot, chains always compare whole words, and so
// lookups are exact. A chain longer than the "CircuitLen" setting is split into a new node, except
// below nodes at the block's depth limit (MaxWordLen - 1), where chains simply grow.
//
// Key matching: a record belongs to one field key (Group * 256 + Id). A word is added to the record
// of exactly its key. A lookup with a key whose low byte is 0 matches every record of the key's
// group; any other key must be equal.
//
// Every walk is bounded: a chain or continuation walk stops after as many steps as the chunk file
// has records, a descent after the deepest level a block can have, and a prefix scan visits each
// node once; a damaged file ends the walk with its messages shown once per operation.
// The trie borrows the block, which must stay open while the trie is used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/id_collector.h"
#include "engine/index_block.h"
#include "engine/word_record.h"

namespace qx {

class WordTrie {
 public:
  enum class Mode { Exact, Prefix };
  // How a descent or a chain walk ended.
  enum class PathEnd {
    Empty,    // an empty slot (FindPath), or no record of that key and word (FindRecordInChain)
    Found,    // a chain's first record, a node where a prefix ends, or the searched record
    Damaged,  // a bad offset or a loop: nothing may be written on the strength of this walk
  };
  enum class AddResult {
    Added,    // the identifier is in the word's list (also when it already was)
    Skipped,  // nothing added: a damaged path or chain, or a failed write
    NoRoom,   // nothing changed: the block would pass its offset limit
  };

  WordTrie(IndexBlock& block, int32_t circuit_len);

  // Descends along the word. Found: at a chain, its first record loaded; in prefix mode also at
  // the node where the word ends (Depth() >= its length). Empty: the path ends in an empty slot,
  // which CurrentNodeOffset() and CurrentSlot() name.
  PathEnd FindPath(std::string_view word, Mode mode);
  // Walks the chain from the current record for the record of exactly `key` and `word`. Found: it
  // is current. Empty: the last record of the chain is current and ChainLength() counts them.
  PathEnd FindRecordInChain(uint16_t key, std::string_view word);
  // Adds a document to the list of `word` under `key`. Words longer than the block's records can
  // hold must be cut by the caller (BlockGeometry::LongestWord).
  AddResult AddWord(uint16_t key, std::string_view word, int32_t id);
  // Adds documents (in increasing order) to the list of `word` under `key`: the first as AddWord
  // does, the others to the record found then, without walking the trie again for each.
  AddResult AddWordIds(uint16_t key, std::string_view word, const std::vector<int32_t>& ids);
  // Appends an identifier to the list of the current word record (nothing when it is the newest).
  AddResult AddIdToRecord(int32_t id);
  // Moves the chain of `word` (longer than the depth of its node) under a new node, grouping its
  // records by the slot of their next character. False when nothing was changed.
  bool SplitChain(std::string_view word);

  // Appends the identifiers of the chain's records, from the current one, whose key matches and
  // whose word (cut to `cut` characters when `cut` is not 0) equals the term. False when a bad
  // offset ended the walk.
  bool CollectMatches(uint16_t key, std::string_view term, IdCollector& ids, size_t cut);
  // Collects, from every chain below `node`, the words that start with the term.
  void CollectPrefix(uint16_t key, std::string_view term, IdCollector& ids, int32_t node);
  // Appends the identifiers of the current word record, then of its continuation records. True
  // when the list ended with an unused slot.
  bool AppendIds(IdCollector& ids);
  // The documents of an exact term, or of every word that starts with a prefix term.
  void LookUp(uint16_t key, std::string_view term, bool prefix, IdCollector& ids);

  // Working state left by the last operation.
  int32_t Depth() const { return depth_; }
  int32_t ChainLength() const { return chain_length_; }
  int32_t CurrentNodeOffset() const { return current_node_; }
  int CurrentSlot() const { return current_slot_; }
  int32_t CurrentRecordOffset() const { return current_record_offset_; }
  const WordRecord& CurrentRecord() const { return current_record_; }

 private:
  bool LoadCurrentRecord(int32_t offset);
  int32_t NewWordRecord(uint16_t key, std::string_view word, int32_t id);
  bool CanSplitAfterAppend(size_t word_length) const;
  bool RelinkSplitChain(int32_t new_node);

  IndexBlock& block_;
  int32_t circuit_len_;
  int32_t depth_ = 0;
  int32_t chain_length_ = 0;
  int32_t current_node_ = 0;
  int current_slot_ = 0;
  int32_t current_record_offset_ = 0;
  WordRecord current_record_;
  std::vector<int32_t> split_offsets_;
  std::vector<std::string> split_words_;
};

}  // namespace qx
