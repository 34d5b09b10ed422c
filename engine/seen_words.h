// SeenWords: the distinct words of one text so far, telling the first occurrence of a word from
// its repeats while a document's terms are collected.
//
// The words are copied back to back into one buffer and found through an open-addressing table of
// their positions, so once the table has grown to the text's vocabulary, taking a word allocates
// nothing (a node-based set costs an allocation and a second hash per new word). Clear costs
// nothing per slot (the table's slots carry the number of the text they were filled for) and keeps
// the room for the next text, except the room an exceptionally large text made, which goes. Words
// are bytes compared exactly. Not thread-safe; Insert throws only on allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class SeenWords {
 public:
  // True when `word` is new since the last Clear (it is taken then), false for a repeat.
  bool Insert(std::string_view word);
  void Clear();
  size_t Count() const { return count_; }

 private:
  struct Slot {
    uint32_t Text = 0;  // the text it holds a word of: empty unless that is text_
    uint32_t Hash = 0;  // the word's hash, cut to 32 bits: most other words differ there
    uint32_t Offset = 0;
    uint32_t Length = 0;
  };

  std::string_view WordOf(const Slot& slot) const;
  bool Used(const Slot& slot) const { return slot.Text == text_; }
  // The slot that holds `word`, or the unused slot where it belongs.
  Slot& Find(std::string_view word, uint32_t hash);
  void Grow();

  std::string words_;
  std::vector<Slot> slots_;  // a power of two, at most half full
  uint32_t text_ = 1;        // the number of the current text; never 0, the number of no text
  size_t count_ = 0;
  bool empty_word_seen_ = false;
};

}  // namespace qx
