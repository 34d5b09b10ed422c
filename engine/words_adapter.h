// TWordsAdapter: the dictionary of the index engine.
//
// It splits a field's text into words, turns each word into the form under which it is indexed
// (upper case, stop words dropped, the longest listed ending stripped), prepares query words the
// same way (a trailing wildcard asks for a prefix search) and finds sentence-bounded fragments of a
// text for extracts. The word index data server owns one adapter and uses it both when indexing
// and when searching; the results browser borrows the same object to find and mark words.
//
// Everything comes from a dictionary folder: "wrdstop.wrd" (stop words), "wrdexept.wrd" (words
// never stemmed), "wrdend.wrd" (endings), one entry per line, and "Dict.ini" section "Dictionary"
// (limits and character classes). Every file is optional: construction never fails, a missing
// file leaves its list empty or its settings at their defaults. Settings and lists never change
// after construction. All texts are ANSI bytes; comparisons are byte comparisons of the texts
// upper-cased with the code page table.
//
// `SetText` borrows the caller's buffer: the caller keeps it alive while words are taken from it.
// Not thread-safe (the current text and word are state of the object).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_set.h"

namespace qx {

class TWordsAdapter {
 public:
  // Size of the `Word` buffer and the most characters word splitting collects at once.
  static constexpr int32_t kWordBufferSize = 310;
  static constexpr int32_t kMaxCollected = 300;

  // Character classes returned by `CharClass`.
  static constexpr int kLetter = 0;     // kept in a word
  static constexpr int kDelimiter = 1;  // kept inside a word, never at its end
  static constexpr int kSeparator = 2;  // ends a word

  // Loads the word files and "Dict.ini" of a dictionary folder. A relative folder is taken
  // relative to the program folder (the folder of the running executable).
  explicit TWordsAdapter(std::string_view dictionary_folder);

  // Starts splitting a new text from its first character. The text is borrowed, not copied.
  void SetText(std::string_view text);

  // 0 (kLetter): A-Z, a-z, 0-9, 0xC0-0xFF and the characters of "AllowSymbols";
  // 1 (kDelimiter): the characters of "AllowDelimiters" that are not letters;
  // 2 (kSeparator): everything else. "AllowDelimiters" wins over "AllowSymbols".
  int CharClass(char c) const { return classes_[static_cast<unsigned char>(c)]; }

  // Takes the next word of the text into `Word` and returns its length before it was cut to
  // `MaxWordLen` (0 when the text holds no more words). With RF_SINGLE_TERM in `flags` the whole
  // text is one term (its first 300 characters are kept, uncut). Words shorter than `MinWordLen`
  // are skipped, except the last one of the text. An e-mail address ("@", and "." after it) is one
  // word; a trailing delimiter is dropped; a zero byte ends a long enough word and discards a short
  // one; a run of exactly 299 characters is discarded. Never copies the text and never allocates.
  int32_t NextWord(uint16_t flags);

  // The index form of a word: upper case, "" for a stop word, otherwise the longest listed ending
  // stripped as long as three characters remain (never for an exception or a word under four).
  std::string Normalize(std::string_view word) const;

  // The term to look up for a query word: "" when it is shorter than `MinWordLen` (prefix left
  // as it was). A word longer than `MaxWordLen` is cut to `MaxWordLen` - 2 characters plus the
  // wildcard. A word holding `WildChar` gives its characters before the first wildcard (not
  // normalised) with prefix set to true; any other word gives `Normalize` with prefix false.
  std::string PrepareQueryWord(std::string_view word, bool& prefix) const;

  // The words a query word stands for, as splitting a document's text finds them: a query word
  // typed with quotes, brackets or other separators ("\"keeper\"", "report.docx", "e-mail")
  // gives the words around them, which is what the index holds. The wildcard stays in the word it
  // ends ("serializ*"); an e-mail address stays one word; a trailing delimiter is dropped. A plain
  // word gives itself; a word of separators alone gives none.
  std::vector<std::string> QueryWordPieces(std::string_view word) const;

  // Splits "name:rest" at its first ":" (rest at most 10000 characters) and returns true; returns
  // false and leaves both outputs untouched when the text holds no ":".
  static bool SplitField(std::string_view text, std::string& field_name, std::string& rest);

  // Finds a fragment of `text` for an extract, scanning at most `length` characters from `start`.
  // Positions are 1-based. Returns the fragment's start (in sentence mode the first word after a
  // sentence boundary, else the first whole word; 0 when the scan found none); `end` receives the
  // fragment's end and `first_word` the first word that follows a separator (0 when none). A
  // start below 1 counts as 1; a start beyond the text scans nothing and gives `end` = start.
  int32_t FindFragment(std::string_view text, int32_t start, bool sentence_mode, int32_t& end,
                       int32_t& first_word, int32_t length) const;

  // The dictionary folder (made absolute), the three lists (upper case, sorted by bytes).
  const std::string& DictPath() const { return dict_path_; }
  const std::vector<std::string>& StopWords() const { return stop_words_; }
  const std::vector<std::string>& Exceptions() const { return exceptions_; }
  const std::vector<std::string>& Endings() const { return endings_; }

  // The text being split and the index of its next character (0-based).
  const char* Text() const { return text_; }
  int32_t TextSize() const { return text_size_; }
  int32_t Position() const { return position_; }

  // Settings of "Dict.ini": MaxWordLen in 1..300 (default 20), MinWordLen in 1..MaxWordLen
  // (default 20), Flags (default 0, kept only), WildChar (default "*"), AllowDelimiters and
  // AllowSymbols (default "").
  int32_t MaxWordLen() const { return max_word_len_; }
  int32_t MinWordLen() const { return min_word_len_; }
  int32_t DictFlags() const { return dict_flags_; }
  const std::string& WildChar() const { return wild_char_; }
  const std::string& AllowDelimiters() const { return allow_delimiters_; }
  const std::string& AllowSymbols() const { return allow_symbols_; }
  int32_t DelimiterCount() const { return delimiter_count_; }
  int32_t SymbolCount() const { return symbol_count_; }

  // The word of the last `NextWord` as stored (cut to `MaxWordLen`), up to its terminating zero.
  std::string_view Word() const;
  // The length `NextWord` returned last.
  int32_t WordLength() const { return word_length_; }

 private:
  void LoadSettings(const std::string& ini_path);
  void BuildClassTable();
  int32_t TakeWholeText();
  int32_t CollectWord();
  // The length of a word (upper case) without its longest listed ending; the word's own length
  // when no ending may be stripped.
  size_t StemLength(std::string_view word) const;

  using WordSet = TextSet;

  std::string dict_path_;
  std::vector<std::string> stop_words_;
  std::vector<std::string> exceptions_;
  std::vector<std::string> endings_;
  // The same lists as sets: membership is tested for every word indexed, so it is a hash lookup.
  WordSet stop_word_set_;
  WordSet exception_set_;
  WordSet ending_set_;
  size_t longest_ending_ = 0;

  const char* text_ = nullptr;
  int32_t text_size_ = 0;
  int32_t position_ = 0;

  int32_t max_word_len_ = 0;
  int32_t min_word_len_ = 0;
  int32_t dict_flags_ = 0;
  std::string wild_char_;
  std::string allow_delimiters_;
  std::string allow_symbols_;
  int32_t delimiter_count_ = 0;
  int32_t symbol_count_ = 0;

  std::array<char, kWordBufferSize> word_{};
  int32_t word_length_ = 0;
  int32_t word_size_ = 0;  // of the word as stored: up to its terminating zero

  // Class of every byte, and the bytes that can never start a word (separators other than "@",
  // and the zero byte), skipped in one run between words.
  std::array<uint8_t, 256> classes_{};
  std::array<bool, 256> skipped_between_words_{};
};

}  // namespace qx
