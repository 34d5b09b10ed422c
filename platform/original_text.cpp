#include "platform/original_text.h"

#include <cstring>

#include "platform/codepage.h"

namespace qx {
namespace {

constexpr size_t kLongestFolded = 3;  // AppendAnsiOf never folds to more bytes
constexpr size_t kLongestHex = 6;     // U+10FFFF

// The code point written in upper-case hexadecimal digits; false for anything else, a surrogate
// or a value beyond U+10FFFF.
bool ParseCodePoint(std::string_view hex, char32_t& cp) {
  // Six digits at most keep cp within 24 bits, so the multiplication below cannot overflow.
  if (hex.empty() || hex.size() > kLongestHex) return false;
  cp = 0;
  for (const char c : hex) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1);
    if (digit < 0) return false;
    cp = cp * 16 + static_cast<char32_t>(digit);
  }
  return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// The marked character at text[at] (a mark): its original in UTF-8, its folded bytes and the
// length of the whole sequence; false when the sequence is not well formed.
bool ReadMarkedCharacter(std::string_view text, size_t at, std::string& original,
                         std::string_view& folded, size_t& length) {
  // The sequence is mark, hex digits, mark, folded bytes, mark. With marks at 0, 3 and 5, the
  // digits are bytes 1 and 2, the folded byte is 4 and length is 6.
  const size_t second = text.find(kOriginalMark, at + 1);
  char32_t cp = 0;
  if (second == std::string_view::npos ||
      !ParseCodePoint(text.substr(at + 1, second - at - 1), cp)) {
    return false;
  }
  original.clear();
  AppendUtf8(cp, original);
  const size_t third = text.find(kOriginalMark, second + 1);
  if (third == std::string_view::npos || third - second - 1 > kLongestFolded) return false;
  folded = text.substr(second + 1, third - second - 1);
  length = third - at + 1;
  return true;
}

// Least significant byte first, whatever the machine's byte order: 258 is written as 2, 1, 0, 0.
void PutU32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

bool GetU32(std::string_view bytes, size_t& at, uint32_t& value) {
  // Needs at <= bytes.size(), or the subtraction would wrap; at moves only on success.
  if (bytes.size() - at < 4) return false;
  value = 0;
  for (int i = 0; i < 4; ++i) {
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  at += 4;
  return true;
}

}  // namespace

bool HasOriginalMarks(std::string_view text) {
  return text.find(kOriginalMark) != std::string_view::npos;
}

void TakeOriginalsInPlace(std::string& text, TOriginals& originals) {
  // The plain text is never longer than the marked text before it, so it is written over it:
  // `out` never passes `at`, and a folded form is read from its mark before anything lands there.
  size_t out = 0;
  size_t at = 0;
  std::string original;
  while (at < text.size()) {
    const std::string_view marked(text);
    const size_t mark = marked.find(kOriginalMark, at);
    const size_t plain = (mark == std::string_view::npos ? text.size() : mark) - at;
    if (out != at) std::memmove(text.data() + out, text.data() + at, plain);
    out += plain;
    if (mark == std::string_view::npos) break;
    std::string_view folded;
    size_t length = 0;
    if (!ReadMarkedCharacter(marked, mark, original, folded, length)) {
      at = mark + 1;  // a stray byte of the page's undefined place: nothing
      continue;
    }
    const auto pos = static_cast<int32_t>(out);
    if (!originals.empty() && originals.back().Pos + originals.back().Len == pos) {
      originals.back().Len += static_cast<int32_t>(folded.size());
      originals.back().Utf8 += original;
    } else {
      originals.push_back({pos, static_cast<int32_t>(folded.size()), original});
    }
    std::memmove(text.data() + out, folded.data(), folded.size());
    out += folded.size();
    at = mark + length;
  }
  text.resize(out);
}

std::string TakeOriginals(std::string_view marked, TOriginals& originals) {
  std::string text(marked);
  TakeOriginalsInPlace(text, originals);
  return text;
}

std::string EncodeOriginals(const TOriginals& originals) {
  std::string out;
  for (const TOriginal& original : originals) {
    PutU32(out, static_cast<uint32_t>(original.Pos));
    PutU32(out, static_cast<uint32_t>(original.Len));
    PutU32(out, static_cast<uint32_t>(original.Utf8.size()));
    out += original.Utf8;
  }
  return out;
}

TOriginals DecodeOriginals(std::string_view bytes) {
  TOriginals originals;
  size_t at = 0;
  int64_t end_of_last = 0;
  while (at < bytes.size()) {
    uint32_t pos = 0;
    uint32_t len = 0;
    uint32_t size = 0;
    // Comparing len with what is left above pos keeps pos + len inside int32_t; the earlier test
    // of pos keeps that subtraction from wrapping.
    if (!GetU32(bytes, at, pos) || !GetU32(bytes, at, len) || !GetU32(bytes, at, size) ||
        bytes.size() - at < size || pos > INT32_MAX || len > INT32_MAX - pos ||
        static_cast<int64_t>(pos) < end_of_last) {
      break;
    }
    originals.push_back({static_cast<int32_t>(pos), static_cast<int32_t>(len),
                         std::string(bytes.substr(at, size))});
    at += size;
    end_of_last = static_cast<int64_t>(pos) + len;
  }
  return originals;
}

TOriginals OriginalsWithin(const TOriginals& originals, size_t from, size_t length) {
  TOriginals within;
  for (const TOriginal& original : originals) {
    const auto pos = static_cast<size_t>(original.Pos);
    // An empty span on either edge counts as inside, so two adjoining cuts both keep it.
    if (pos < from || pos + static_cast<size_t>(original.Len) > from + length) continue;
    within.push_back({static_cast<int32_t>(pos - from), original.Len, original.Utf8});
  }
  return within;
}

std::string DisplayUtf8(std::string_view ansi, const TOriginals& originals) {
  std::string out;
  size_t at = 0;
  for (const TOriginal& original : originals) {
    const auto pos = static_cast<size_t>(original.Pos);
    // A span that overlaps an earlier one or runs past the text is skipped without moving at, so
    // uncovered bytes still go through the code page.
    if (pos < at || pos + static_cast<size_t>(original.Len) > ansi.size()) continue;
    out += AnsiToUtf8(ansi.substr(at, pos - at));
    out += original.Utf8;
    at = pos + static_cast<size_t>(original.Len);
  }
  return out + AnsiToUtf8(ansi.substr(at));
}

}  // namespace qx
