#include "engine/words_adapter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "common/rec_block.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/system_info.h"

namespace qx {
namespace {

constexpr std::string_view kSection = "Dictionary";
constexpr int32_t kDefaultMaxWordLen = 20;
constexpr int32_t kDefaultMinWordLen = 20;
constexpr std::string_view kDefaultWildChar = "*";
// Index forms keep at least this many characters; shorter words are never stemmed.
constexpr size_t kStemFloor = 3;

std::string ResolveDictionaryFolder(std::string_view folder) {
  if (!folder.empty() && folder.front() == '/') return std::string(folder);
  if (folder.empty()) return ExecutableFolder();
  return JoinPath(ExecutableFolder(), folder);
}

// One entry per line (CR LF, LF or CR), blanks around an entry ignored, empty lines skipped; the
// entries upper-cased and sorted by bytes for binary search. A missing file gives an empty list.
std::vector<std::string> LoadWordList(const std::string& path) {
  std::string content;
  std::vector<std::string> list;
  if (!ReadWholeFile(path, content)) return list;
  size_t line_start = 0;
  while (line_start < content.size()) {
    size_t line_end = content.find_first_of("\r\n", line_start);
    if (line_end == std::string::npos) line_end = content.size();
    std::string_view entry(content.data() + line_start, line_end - line_start);
    const size_t first = entry.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
      entry = entry.substr(first, entry.find_last_not_of(" \t") - first + 1);
      list.push_back(AnsiUpperCase(entry));
    }
    line_start = line_end + 1;
  }
  std::sort(list.begin(), list.end());
  return list;
}


bool IsPlainLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0xC0;
}

}  // namespace

TWordsAdapter::TWordsAdapter(std::string_view dictionary_folder)
    : dict_path_(ResolveDictionaryFolder(dictionary_folder)),
      stop_words_(LoadWordList(JoinPath(dict_path_, "wrdstop.wrd"))),
      exceptions_(LoadWordList(JoinPath(dict_path_, "wrdexept.wrd"))),
      endings_(LoadWordList(JoinPath(dict_path_, "wrdend.wrd"))),
      stop_word_set_(stop_words_.begin(), stop_words_.end()),
      exception_set_(exceptions_.begin(), exceptions_.end()),
      ending_set_(endings_.begin(), endings_.end()) {
  for (const std::string& ending : endings_) longest_ending_ = std::max(longest_ending_, ending.size());
  LoadSettings(JoinPath(dict_path_, "Dict.ini"));
  BuildClassTable();
}

void TWordsAdapter::LoadSettings(const std::string& ini_path) {
  IniFile ini(ini_path);
  ini.Load();  // an unreadable file reads as an empty one: every setting keeps its default
  // The word buffer holds at most 300 characters, and a minimum above the maximum would only
  // admit words that are then cut.
  max_word_len_ = std::clamp(ini.ReadInteger(kSection, "MaxWordLen", kDefaultMaxWordLen), 1,
                             kMaxCollected);
  min_word_len_ = std::clamp(ini.ReadInteger(kSection, "MinWordLen", kDefaultMinWordLen), 1,
                             max_word_len_);
  dict_flags_ = ini.ReadInteger(kSection, "Flags", 0);
  wild_char_ = ini.ReadString(kSection, "WildChar", kDefaultWildChar);
  allow_delimiters_ = ini.ReadString(kSection, "AllowDelimiters");
  allow_symbols_ = ini.ReadString(kSection, "AllowSymbols");
  delimiter_count_ = static_cast<int32_t>(allow_delimiters_.size());
  symbol_count_ = static_cast<int32_t>(allow_symbols_.size());
}

void TWordsAdapter::BuildClassTable() {
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    const char as_char = static_cast<char>(c);
    if (IsPlainLetter(c)) {
      classes_[i] = kLetter;
    } else if (allow_delimiters_.find(as_char) != std::string::npos) {
      classes_[i] = kDelimiter;
    } else if (allow_symbols_.find(as_char) != std::string::npos) {
      classes_[i] = kLetter;
    } else {
      classes_[i] = kSeparator;
    }
    // At the start of a word a separator ends an empty word and a zero byte discards nothing, so
    // both are skipped; "@" alone starts a word (it opens an e-mail address).
    skipped_between_words_[i] = c == 0 || (classes_[i] == kSeparator && c != '@');
  }
}

void TWordsAdapter::SetText(std::string_view text) {
  text_ = text.data();
  text_size_ = static_cast<int32_t>(
      std::min<size_t>(text.size(), std::numeric_limits<int32_t>::max()));
  position_ = 0;
}

std::string_view TWordsAdapter::Word() const {
  return std::string_view(word_.data(), static_cast<size_t>(word_size_));
}

int32_t TWordsAdapter::NextWord(uint16_t flags) {
  word_[0] = '\0';
  word_size_ = 0;
  if (flags & RF_SINGLE_TERM) return TakeWholeText();
  int32_t length = 0;
  while (length < min_word_len_ && position_ < text_size_) length = CollectWord();
  word_[max_word_len_] = '\0';
  word_length_ = length;
  word_size_ = std::min(length, max_word_len_);  // a split word holds no zero byte
  return length;
}

int32_t TWordsAdapter::TakeWholeText() {
  if (position_ == text_size_) return word_length_ = 0;
  const int32_t kept = std::min(text_size_, kMaxCollected);
  std::memcpy(word_.data(), text_, static_cast<size_t>(kept));
  word_[kept] = '\0';
  word_size_ = static_cast<int32_t>(strnlen(word_.data(), static_cast<size_t>(kept)));
  position_ = text_size_;
  return word_length_ = text_size_;
}

// One attempt of word splitting from the current position: collects up to 300 characters and
// leaves the word, zero-terminated, in the buffer.
int32_t TWordsAdapter::CollectWord() {
  const auto* text = reinterpret_cast<const unsigned char*>(text_);
  int32_t pos = position_;
  while (pos < text_size_ && skipped_between_words_[text[pos]]) ++pos;

  int32_t length = 0;
  bool in_mail_address = false;
  uint8_t last_class = kSeparator;
  while (length < kMaxCollected && pos < text_size_) {
    const unsigned char c = text[pos++];
    if (c == 0) {
      if (length >= min_word_len_) break;
      // A zero byte cuts binary noise out of the text: a short run before it is no word, and
      // what follows starts afresh (no e-mail address carries over).
      length = 0;
      in_mail_address = false;
      continue;
    }
    const uint8_t char_class = classes_[c];
    if (char_class == kSeparator) {
      if (c != '@' && !(c == '.' && in_mail_address)) break;
      in_mail_address = true;
    }
    word_[length++] = static_cast<char>(c);
    last_class = char_class;
  }
  position_ = pos;

  if (length > 0 && last_class != kLetter) --length;
  word_[length] = '\0';
  if (length == kMaxCollected - 1) {  // a run that long is taken for noise, not a word
    length = 0;
    word_[0] = '\0';
  }
  return length;
}

std::string TWordsAdapter::Normalize(std::string_view word) const {
  std::string form = AnsiUpperCase(word);
  if (stop_word_set_.contains(form)) return {};
  const size_t stem = StemLength(form);
  // The exception list is consulted only for a word that would lose an ending.
  if (stem < form.size() && !exception_set_.contains(form)) form.resize(stem);
  return form;
}

size_t TWordsAdapter::StemLength(std::string_view word) const {
  const size_t length = word.size();
  if (length <= kStemFloor) return length;
  // Stems are tried from the shortest up, so the first listed ending found is the longest one.
  const size_t shortest_stem =
      length > kStemFloor + longest_ending_ ? length - longest_ending_ : kStemFloor;
  for (size_t stem = shortest_stem; stem < length; ++stem) {
    if (ending_set_.contains(word.substr(stem))) return stem;
  }
  return length;
}

std::string TWordsAdapter::PrepareQueryWord(std::string_view word, bool& prefix) const {
  std::string term = AnsiUpperCase(word);
  if (term.size() < static_cast<size_t>(min_word_len_)) return {};
  if (term.size() > static_cast<size_t>(max_word_len_)) {
    term.resize(static_cast<size_t>(std::max(max_word_len_ - 2, 0)));
    term += wild_char_;
  }
  prefix = false;
  const size_t wildcard = wild_char_.empty() ? std::string::npos : term.find(wild_char_);
  if (wildcard != std::string::npos) {
    prefix = true;
    term.resize(wildcard);
    return term;
  }
  return Normalize(term);
}

std::vector<std::string> TWordsAdapter::QueryWordPieces(std::string_view word) const {
  std::vector<std::string> pieces;
  std::string piece;
  bool in_mail_address = false;
  bool ends_in_letter = false;
  const auto end_piece = [&] {
    if (!piece.empty() && !ends_in_letter) piece.pop_back();  // a trailing delimiter
    if (!piece.empty()) pieces.push_back(std::move(piece));
    piece.clear();
    in_mail_address = false;
    ends_in_letter = false;
  };
  for (size_t at = 0; at < word.size();) {
    if (!wild_char_.empty() && word.substr(at).starts_with(wild_char_)) {
      // The wildcard ends a prefix; it counts as a letter so that no trailing rule drops it.
      piece += wild_char_;
      at += wild_char_.size();
      ends_in_letter = true;
      continue;
    }
    const char c = word[at++];
    const int char_class = CharClass(c);
    if (c == 0 || (char_class == kSeparator && c != '@' && !(c == '.' && in_mail_address))) {
      end_piece();
      continue;
    }
    if (char_class == kSeparator) in_mail_address = true;
    piece += c;
    ends_in_letter = char_class == kLetter;
  }
  end_piece();
  return pieces;
}

bool TWordsAdapter::SplitField(std::string_view text, std::string& field_name, std::string& rest) {
  constexpr size_t kMaxRest = 10000;
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  field_name = text.substr(0, colon);
  rest = text.substr(colon + 1, kMaxRest);
  return true;
}

int32_t TWordsAdapter::FindFragment(std::string_view text, int32_t start, bool sentence_mode,
                                    int32_t& end, int32_t& first_word, int32_t length) const {
  // Outside sentence mode the scan ends at the first boundary this far past the first word.
  constexpr int64_t kMaxBoundaryDistance = 6;
  end = 0;
  first_word = 0;
  int64_t sentence_start = 0;
  int64_t last_boundary = 0;
  start = std::max(start, 1);
  const auto text_length = static_cast<int64_t>(
      std::min<size_t>(text.size(), std::numeric_limits<int32_t>::max()));
  const int64_t limit = std::min(int64_t{start} + length, text_length);
  // Positions are 1-based: the character at position p is text[p - 1].
  auto class_at = [&](int64_t p) { return CharClass(text[static_cast<size_t>(p - 1)]); };

  bool boundary_pending = start == 1;
  bool separator_seen = start == 1;
  int64_t pos = start;
  for (; pos < limit; ++pos) {
    const char c = text[static_cast<size_t>(pos - 1)];
    if (class_at(pos) == kSeparator) {
      separator_seen = true;
      if (c == '\r' || c == '\n' || c == '!' || c == '?' || c == ';') {
        boundary_pending = true;
      } else if (c == '.' && pos + 1 < limit && class_at(pos + 1) == kSeparator) {
        boundary_pending = true;
      }
      continue;
    }
    if (first_word == 0 && separator_seen) first_word = static_cast<int32_t>(pos);
    end = static_cast<int32_t>(pos + 1);
    if (boundary_pending) {
      boundary_pending = false;
      if (sentence_mode && sentence_start == 0) sentence_start = pos;
      last_boundary = pos;
      if (!sentence_mode && last_boundary - first_word > kMaxBoundaryDistance) break;
    }
    separator_seen = false;
  }

  if (sentence_start == 0) sentence_start = first_word;
  if (end == 0) end = static_cast<int32_t>(pos);
  if (last_boundary > sentence_start) end = static_cast<int32_t>(last_boundary);
  return static_cast<int32_t>(sentence_start);
}

}  // namespace qx
