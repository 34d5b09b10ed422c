#include "platform/codepage.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/codepage_fold_table.h"

namespace qx {
namespace {

// Windows-1251, bytes 0x80..0xBF (0xC0..0xFF are U+0410..U+044F in order).
constexpr std::array<char16_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// DOS 866, bytes 0xB0..0xDF are box drawing and block signs (no place in 1251),
// 0xF0..0xFF the signs below; 0x80..0xAF and 0xE0..0xEF are U+0410..U+044F.
constexpr std::array<char16_t, 16> kCp866Tail = {
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// Starts from the identity, so digits, signs and letters without a listed capital map to
// themselves. The ranges a..z and 0xE0..0xFF have their capitals 32 below.
std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  for (int c = 0xE0; c <= 0xFF; ++c) t[c] = static_cast<unsigned char>(c - 32);
  // Letters whose capital is not 32 below: 0xB8 maps to 0xA8, 16 lower, while 0xBE and 0xBD are
  // neighbours.
  constexpr std::pair<unsigned char, unsigned char> kPairs[] = {
      {0xB8, 0xA8}, {0x83, 0x81}, {0x90, 0x80}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D},
      {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xB3, 0xB2}, {0xB4, 0xA5}, {0xBA, 0xAA},
      {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF}};
  for (auto [lower, upper] : kPairs) t[lower] = upper;
  return t;
}

const std::array<unsigned char, 256> kUpper = MakeUpperTable();

// Code points of 0x80..0xBF sorted for binary search on the way back.
std::array<std::pair<char16_t, unsigned char>, 64> MakeReverseHigh() {
  std::array<std::pair<char16_t, unsigned char>, 64> r{};
  for (int i = 0; i < 64; ++i) r[i] = {kCp1251High[i], static_cast<unsigned char>(0x80 + i)};
  // Byte order is not code point order (0x201A stands before 0x0453), and lower_bound in
  // UnicodeToAnsi needs ascending code points.
  std::sort(r.begin(), r.end());
  return r;
}

const std::array<std::pair<char16_t, unsigned char>, 64> kReverseHigh = MakeReverseHigh();

// The Cyrillic letters are split around the box drawing: 0xAF gives U+043F and the next letter,
// U+0440, is at 0xE0.
char32_t OemToUnicode(unsigned char c) {
  if (c < 0x80) return c;
  if (c <= 0xAF) return 0x0410 + (c - 0x80);
  // One code point stands for all 48 bytes; UnicodeToAnsi has no byte for it, so OemToAnsi writes
  // '?'.
  if (c <= 0xDF) return 0x2500;  // box drawing: no place in the ANSI page
  if (c <= 0xEF) return 0x0440 + (c - 0xE0);
  return kCp866Tail[c - 0xF0];
}

// The number of bytes below 0x80 from text[pos] on: each is a character of its own, the same in
// UTF-8 and ANSI, so such a run is copied or counted whole. Eight bytes are tested at a time.
size_t AsciiRunLength(std::string_view text, size_t pos) {
  size_t end = pos;
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  for (uint64_t word = 0; end + sizeof word <= text.size(); end += sizeof word) {
    std::memcpy(&word, text.data() + end, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
  return end - pos;
}

// Decodes one UTF-8 sequence at text[pos]; returns its length, 0 when it is not valid.
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& cp) {
  // `pos` must lie inside the text. On a 0 return `cp` may hold a partial value and must not be
  // used.
  const auto b0 = static_cast<unsigned char>(text[pos]);
  size_t len;
  char32_t min;
  if (b0 < 0x80) { cp = b0; return 1; }
  // `min` is the smallest code point that needs this length; the last check uses it to refuse
  // overlong forms.
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  else return 0;
  // A sequence cut off by the end of the text is invalid, and the loop below may not read past the
  // end.
  if (pos + len > text.size()) return 0;
  for (size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: 0xD0 0x96 gives 0x10, then (0x10 << 6) | 0x16 = 0x416.
    cp = (cp << 6) | (b & 0x3F);
  }
  // 0xC0 0x80 decodes to 0, below the minimum 0x80 for two bytes, and is refused, as are
  // surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

// The inverse of DecodeUtf8: 0x20AC becomes 0xE2 0x82 0xAC. The caller answers for `cp` being a
// valid code point, as no range is tested here.
void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

unsigned char AnsiUpperChar(unsigned char c) { return kUpper[c]; }

void AnsiUpperCaseInPlace(std::string& text) {
  // Eight ASCII bytes at a time: the table maps a-z to A-Z and leaves every other byte below 0x80
  // as it is, which is clearing bit 0x20 of the bytes from 'a' to 'z'. Adding to a byte below 0x80
  // never carries into the next one.
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighBits = 0x80 * kOnes;
  size_t i = 0;
  for (uint64_t word = 0; i + sizeof word <= text.size(); i += sizeof word) {
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & kHighBits) != 0) {
      for (size_t k = i; k < i + sizeof word; ++k) {
        text[k] = static_cast<char>(kUpper[static_cast<unsigned char>(text[k])]);
      }
      continue;
    }
    const uint64_t from_a = word + (0x80 - 'a') * kOnes;     // high bit: byte >= 'a'
    const uint64_t past_z = word + (0x80 - 'z' - 1) * kOnes;  // high bit: byte > 'z'
    const uint64_t lower = from_a & ~past_z & kHighBits;
    word ^= lower >> 2;
    std::memcpy(text.data() + i, &word, sizeof word);
  }
  for (; i < text.size(); ++i) {
    text[i] = static_cast<char>(kUpper[static_cast<unsigned char>(text[i])]);
  }
}

std::string AnsiUpperCase(std::string_view text) {
  std::string out(text);
  AnsiUpperCaseInPlace(out);
  return out;
}

// Orders by upper-cased 1251 byte, not by alphabet: 0xA8 sorts before 0xC0. If one text is a
// prefix of the other, the shorter comes first. Only the sign of the result has meaning.
int AnsiCompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = kUpper[static_cast<unsigned char>(a[i])];
    const int cb = kUpper[static_cast<unsigned char>(b[i])];
    if (ca != cb) return ca - cb;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool AnsiSameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

char32_t AnsiToUnicode(unsigned char c) {
  if (c < 0x80) return c;
  if (c < 0xC0) return kCp1251High[c - 0x80];
  return 0x0410 + (c - 0xC0);
}

// '?' is both the byte of a question mark and the answer for "not in the page"; a caller that must
// tell them apart compares `cp` too, as AppendAnsiOf does.
unsigned char UnicodeToAnsi(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(0xC0 + (cp - 0x0410));
  // The page has no character beyond 16 bits, so past this point the narrowing to char16_t loses
  // nothing.
  if (cp > 0xFFFF) return '?';
  // Byte 0 sorts before every real byte, so the search lands on the entry with this code point,
  // not behind it.
  const auto it = std::lower_bound(kReverseHigh.begin(), kReverseHigh.end(),
                                   std::pair<char16_t, unsigned char>{static_cast<char16_t>(cp), 0});
  if (it != kReverseHigh.end() && it->first == cp) return it->second;
  return '?';
}

namespace {

// The composition of the ANSI letter at the end of `out` with a combining mark, when the page has
// the composed letter; true when `out` was changed.
bool ComposeWithLastLetter(char32_t mark, std::string& out) {
  // A mark with no letter before it is left to the fold table.
  if (out.empty()) return false;
  const auto base = static_cast<unsigned char>(out.back());
  for (size_t i = 0; i < kMarkCompositionsSize; ++i) {
    const TMarkComposition& c = kMarkCompositions[i];
    if (c.Base == base && c.Mark == mark) {
      out.back() = static_cast<char>(c.Composed);
      return true;
    }
  }
  return false;
}

// The binary search relies on kFoldTable being sorted by ascending CodePoint; an entry out of
// order could be missed.
const TFoldEntry* FindFoldEntry(char32_t cp) {
  const TFoldEntry* end = kFoldTable + kFoldTableSize;
  const TFoldEntry* it = std::lower_bound(
      kFoldTable, end, cp, [](const TFoldEntry& e, char32_t key) { return e.CodePoint < key; });
  return it != end && it->CodePoint == cp ? it : nullptr;
}

}  // namespace

void AppendAnsiOf(char32_t cp, std::string& out, FoldedOriginal original) {
  const unsigned char exact = UnicodeToAnsi(cp);
  // A real question mark is an exact match; any other code point that yields '?' has no byte and
  // goes on to the fallbacks.
  if (exact != '?' || cp == U'?') {
    out.push_back(static_cast<char>(exact));
    return;
  }
  // Composition replaces the last byte and appends nothing, so it must come before folding, which
  // would add text for the mark.
  if (ComposeWithLastLetter(cp, out)) return;
  const TFoldEntry* entry = FindFoldEntry(cp);
  const std::string_view folded = entry ? std::string_view(entry->Ansi) : std::string_view(" ");
  // Surrogates and values beyond Unicode are no characters: a blank with nothing to show.
  const bool character = cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  if (original == FoldedOriginal::Drop || !character) {
    out += folded;
    return;
  }
  // The code point in hex: UTF-8 continuation bytes could hold the mark's own value.
  char hex[9];
  // Only characters up to 0x10FFFF get here, so six digits and the terminator fit. U+00E9 is
  // written as mark, "E9", mark, folded text, mark.
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(cp));
  out.push_back(kOriginalMark);
  out += hex;
  out.push_back(kOriginalMark);
  out += folded;
  out.push_back(kOriginalMark);
}

std::string OemToAnsi(std::string_view oem) {
  // Each byte gives exactly one byte, so the length is kept; the fold table is not used here.
  std::string out(oem.size(), '\0');
  for (size_t i = 0; i < oem.size(); ++i)
    out[i] = static_cast<char>(UnicodeToAnsi(OemToUnicode(static_cast<unsigned char>(oem[i]))));
  return out;
}

std::string Utf16LeToAnsi(std::string_view bytes, FoldedOriginal original) {
  // The unsigned casts keep bytes from 0x80 up from being sign-extended into the other half.
  // Callers make sure that i + 1 is in range.
  const auto unit_at = [&bytes](size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) |
                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
  };
  std::string out;
  out.reserve(bytes.size() / 2);
  // An odd last byte is not a whole unit and is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t cp = unit_at(i);
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t next = unit_at(i + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {  // the pair is one character
        // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of 2 below, with
        // the loop's own, passes all four bytes.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
        i += 2;
      }
    }
    AppendAnsiOf(cp, out, original);  // a lone surrogate has no entry: a blank
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8, InvalidUtf8 invalid, FoldedOriginal original) {
  std::string out;
  // The marks of folded characters can make the text a little longer than its bytes: room for
  // them spares doubling the buffer of a large text for its last few marks.
  out.reserve(utf8.size() + utf8.size() / 16);
  for (size_t i = 0; i < utf8.size();) {
    if (const size_t ascii = AsciiRunLength(utf8, i); ascii > 0) {
      out.append(utf8.substr(i, ascii));
      i += ascii;
      continue;
    }
    char32_t cp;
    const size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0) {
      out.push_back(invalid == InvalidUtf8::KeepAsAnsi ? utf8[i] : ' ');
      ++i;
      continue;
    }
    AppendAnsiOf(cp, out, original);
    i += len;
  }
  return out;
}

Utf8Census CountUtf8(std::string_view bytes) {
  Utf8Census census;
  for (size_t i = 0; i < bytes.size(); ++census.Sequences) {
    if (const size_t ascii = AsciiRunLength(bytes, i); ascii > 1) {
      census.Sequences += ascii - 1;  // the loop counts the last one
      i += ascii;
      continue;
    }
    char32_t cp;
    const size_t len = DecodeUtf8(bytes, i, cp);
    if (len == 0) ++census.Invalid;
    if (len > 1) ++census.MultiByte;
    i += len == 0 ? 1 : len;
  }
  return census;
}

bool LooksLikeUtf8(std::string_view bytes) {
  const Utf8Census census = CountUtf8(bytes);
  // Plain ASCII and empty input give false: without a multi-byte sequence nothing tells UTF-8 from
  // the ANSI page.
  return census.Invalid == 0 && census.MultiByte > 0;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  // Two bytes suffice for a Cyrillic letter; signs such as U+20AC take three, and then the string
  // may grow past the reserve.
  out.reserve(ansi.size() * 2);
  for (char ch : ansi) AppendUtf8(AnsiToUnicode(static_cast<unsigned char>(ch)), out);
  return out;
}

}  // namespace qx
