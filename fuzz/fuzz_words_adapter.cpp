// The words adapter on arbitrary bytes: dictionary files (settings and word lists) and texts to
// split, normalise, turn into query terms and cut into fragments. The first input byte picks the
// mode; every result is checked against what the adapter promises, and any broken promise aborts.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "common/rec_block.h"
#include "engine/words_adapter.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// A plain write: the atomic replace of the platform layer syncs to disk, far too slow per input.
void WriteFile(const std::string& folder, const char* name, std::string_view content) {
  std::ofstream(qx::JoinPath(folder, name), std::ios::binary | std::ios::trunc)
      .write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A private temporary folder for the dictionaries, removed when the run ends.
struct TemporaryFolder {
  TemporaryFolder() {
    path = (std::filesystem::temp_directory_path() / "quarrix-fuzz-XXXXXX").string();
    Require(mkdtemp(path.data()) != nullptr);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

const std::string& DictionaryFolder() {
  static const TemporaryFolder folder;
  return folder.path;
}

// A fixed small dictionary: short limits so that cutting and the wildcard are reached often.
qx::TWordsAdapter& FixedAdapter() {
  static qx::TWordsAdapter adapter = [] {
    const std::string folder = qx::JoinPath(DictionaryFolder(), "fixed");
    qx::MakeDirectories(folder);
    WriteFile(folder, "Dict.ini", "[Dictionary]\nMinWordLen=2\nMaxWordLen=9\nAllowDelimiters=-\n");
    WriteFile(folder, "wrdstop.wrd", "the\nand\n");
    WriteFile(folder, "wrdexept.wrd", "bus\n");
    WriteFile(folder, "wrdend.wrd", "s\nes\ning\n");
    return qx::TWordsAdapter(folder);
  }();
  return adapter;
}

void CheckSplitting(qx::TWordsAdapter& adapter, std::string_view text, uint16_t flags) {
  adapter.SetText(text);
  size_t calls = 0;
  for (int32_t length; (length = adapter.NextWord(flags)) > 0;) {
    Require(++calls <= text.size());
    Require(adapter.Position() <= adapter.TextSize());
    const size_t limit = (flags & qx::RF_SINGLE_TERM) ? 300 : static_cast<size_t>(adapter.MaxWordLen());
    Require(adapter.Word().size() <= limit);
    Require(adapter.Word().size() <= static_cast<size_t>(length));
    // The word as stored runs up to its terminating zero: none inside, one right after it.
    const std::string_view word = adapter.Word();
    Require(word.find('\0') == std::string_view::npos && word.data()[word.size()] == '\0');
    Require(text.find(word) != std::string_view::npos);
  }
}

void CheckWords(const qx::TWordsAdapter& adapter, std::string_view text) {
  const std::string form = adapter.Normalize(text);
  Require(form.size() <= text.size() && form == qx::AnsiUpperCase(form));
  bool prefix = false;
  const std::string term = adapter.PrepareQueryWord(text, prefix);
  Require(term.size() <= text.size() + adapter.WildChar().size());
  size_t piece_bytes = 0;
  for (const std::string& piece : adapter.QueryWordPieces(text)) {
    Require(!piece.empty() && piece.find('\0') == std::string::npos);
    piece_bytes += piece.size();
  }
  Require(piece_bytes <= text.size());
}

void CheckFragment(const qx::TWordsAdapter& adapter, std::string_view input) {
  if (input.size() < 3) return;
  const int32_t start = static_cast<int8_t>(input[0]);
  const int32_t length = static_cast<unsigned char>(input[1]) * 4;
  const std::string_view text = input.substr(2);
  int32_t end = -1;
  int32_t first_word = -1;
  const int32_t fragment = adapter.FindFragment(text, start, input[0] & 1, end, first_word, length);
  Require(fragment >= 0 && static_cast<size_t>(fragment) <= text.size());
  Require(first_word >= 0 && static_cast<size_t>(first_word) <= text.size());
  Require(end >= 0);
}

// The input becomes the settings file and the endings of a fresh dictionary.
void CheckLoading(std::string_view input) {
  const std::string folder = qx::JoinPath(DictionaryFolder(), "loaded");
  qx::MakeDirectories(folder);
  WriteFile(folder, "Dict.ini", "[Dictionary]\n" + std::string(input));
  WriteFile(folder, "wrdend.wrd", input);
  qx::TWordsAdapter adapter(folder);
  Require(adapter.MaxWordLen() >= 1 && adapter.MaxWordLen() <= 300);
  Require(adapter.MinWordLen() >= 1 && adapter.MinWordLen() <= adapter.MaxWordLen());
  CheckSplitting(adapter, input, 0);
  CheckWords(adapter, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  qx::TWordsAdapter& adapter = FixedAdapter();
  switch (data[0] % 4) {
    case 0: CheckLoading(input); break;
    case 1: CheckSplitting(adapter, input, qx::RF_SINGLE_TERM); break;
    case 2: CheckFragment(adapter, input); break;
    default:
      CheckSplitting(adapter, input, 0);
      CheckWords(adapter, input);
      break;
  }
  return 0;
}
