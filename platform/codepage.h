// The system's ANSI code page: Windows-1251, owned by this module alone.
//
// Every text inside the engine (document texts, words, queries, dictionary files, dates) is a
// string of ANSI bytes. This module upper-cases them with the code page's own table (never the C
// library: this system has no cp1251 locale), maps bytes to and from Unicode, and recodes DOS 866,
// UTF-16LE and UTF-8 texts to ANSI. Unicode text enters the page through AppendAnsiOf alone, which
// folds what the page lacks: accented Latin letters to their base letters, other characters to a
// blank, so no word is broken by a character the page cannot hold. All functions are pure and may
// be called from any module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// The upper-case form of one ANSI byte (a-z, Cyrillic and the other cased letters of the page).
unsigned char AnsiUpperChar(unsigned char c);

// The text upper-cased byte by byte with AnsiUpperChar; the length never changes.
std::string AnsiUpperCase(std::string_view text);
void AnsiUpperCaseInPlace(std::string& text);

// Locale comparison of ANSI texts: byte comparison of the upper-cased texts (<0, 0, >0).
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);

// The Unicode code point of an ANSI byte. The one byte the page leaves undefined (0x98) maps to
// U+0098 so that every byte survives a round trip.
char32_t AnsiToUnicode(unsigned char c);

// The ANSI byte of a code point, or '?' when the page cannot hold it. Exact, one byte per
// character: for the edges where positions must line up. Text goes through AppendAnsiOf.
unsigned char UnicodeToAnsi(char32_t cp);

// Appends the code page's form of one code point to `out`:
// - a character the page holds: its byte (Cyrillic, ASCII, the typographic marks of the page);
// - a letter the page lacks: its base letter or letters, without accents, letter case kept
//   (u-umlaut -> u, sharp s -> ss, ae ligature -> ae, thorn -> th, L-stroke -> L, fi ligature ->
//   fi, fullwidth and mathematical Latin letters -> their ASCII letter);
// - a digit or punctuation mark the page lacks: its ASCII stand-in (superscript two -> 2,
//   hyphen and minus signs -> "-", prime -> "'");
// - a combining mark: nothing, except that it makes the Cyrillic letter before it the composed
//   letter of the page (U+0438 U+0306 -> the byte of U+0439); invisible joiners: nothing;
// - anything else (Greek, CJK, symbols, emoji, values beyond U+10FFFF): one blank, a separator.
// Never appends "?" for a character it cannot place, and never more than three bytes.
//
// With FoldedOriginal::Mark a character that is folded or becomes a blank (not one the page holds
// or composes) also leaves its original for the view: kOriginalMark, the code point in upper-case
// hexadecimal digits, kOriginalMark, its folded bytes, kOriginalMark. Converters write their text so, and
// TakeOriginals (platform/original_text.h) turns it into the plain text and the originals before
// any word is indexed.
enum class FoldedOriginal { Drop, Mark };
inline constexpr char kOriginalMark = static_cast<char>(0x98);  // the byte the page leaves undefined
void AppendAnsiOf(char32_t cp, std::string& out, FoldedOriginal original = FoldedOriginal::Drop);

// A DOS code page 866 text recoded to ANSI ("?" for box drawing and other signs without a place).
std::string OemToAnsi(std::string_view oem);

// UTF-16LE bytes recoded to ANSI through AppendAnsiOf; a surrogate pair is one character, a lone
// surrogate a blank. An odd last byte is ignored.
std::string Utf16LeToAnsi(std::string_view bytes,
                          FoldedOriginal original = FoldedOriginal::Drop);

// What becomes of a byte that does not start a valid UTF-8 sequence (overlong forms, encoded
// surrogates, values beyond U+10FFFF and cut sequences included).
enum class InvalidUtf8 {
  KeepAsAnsi,  // taken as the ANSI byte it is: a text that only looks like UTF-8 loses nothing
  Blank,       // a separator: a stray byte in a UTF-8 document makes no letter
};

// UTF-8 recoded to ANSI through AppendAnsiOf.
std::string Utf8ToAnsi(std::string_view utf8, InvalidUtf8 invalid = InvalidUtf8::KeepAsAnsi,
                       FoldedOriginal original = FoldedOriginal::Drop);

// The UTF-8 form of a code point up to U+10FFFF.
void AppendUtf8(char32_t cp, std::string& out);

// True when the text is well-formed UTF-8 holding at least one multi-byte sequence.
bool LooksLikeUtf8(std::string_view bytes);

// The sequences of a text read as UTF-8: a valid sequence or an invalid byte counts one each.
struct Utf8Census {
  size_t Sequences = 0;
  size_t MultiByte = 0;  // valid sequences of two bytes or more
  size_t Invalid = 0;    // bytes that start no valid sequence
};
Utf8Census CountUtf8(std::string_view bytes);

// ANSI recoded to UTF-8 (for terminals, paths and the windows' edge).
std::string AnsiToUtf8(std::string_view ansi);

}  // namespace qx
