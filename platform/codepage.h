// The system's ANSI code page: Windows-1251, owned by this module alone.
//
// Every text inside the engine (document texts, words, queries, dictionary files, dates) is a
// string of ANSI bytes. This module upper-cases them with the code page's own table (never the C
// library: this system has no cp1251 locale), maps bytes to and from Unicode, and recodes DOS 866,
// UTF-16LE and UTF-8 texts to ANSI one character at a time, "?" standing for what the code page
// cannot hold (no transliteration). All functions are pure and may be called from any module.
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

// The ANSI byte of a code point, or '?' when the page cannot hold it.
unsigned char UnicodeToAnsi(char32_t cp);

// A DOS code page 866 text recoded to ANSI ("?" for box drawing and other signs without a place).
std::string OemToAnsi(std::string_view oem);

// UTF-16LE bytes recoded to ANSI: one byte per UTF-16 unit, a surrogate pair giving one "?".
// An odd last byte is ignored.
std::string Utf16LeToAnsi(std::string_view bytes);

// UTF-8 recoded to ANSI. A byte that does not start a valid UTF-8 sequence is taken as an ANSI
// byte as it stands, so a text that only looks like UTF-8 in places loses nothing.
std::string Utf8ToAnsi(std::string_view utf8);

// True when the text is well-formed UTF-8 holding at least one multi-byte sequence.
bool LooksLikeUtf8(std::string_view bytes);

// ANSI recoded to UTF-8 (for terminals, paths and the windows' edge).
std::string AnsiToUtf8(std::string_view ansi);

}  // namespace qx
