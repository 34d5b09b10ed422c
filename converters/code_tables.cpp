#include "converters/code_tables.h"

namespace qx {
namespace {

constexpr void MapRange(TCodeTable& t, int first, int last, unsigned char to) {
  for (int c = first; c <= last; ++c) t[c] = to;
}

constexpr void MapIdentity(TCodeTable& t, int first, int last) {
  for (int c = first; c <= last; ++c) t[c] = static_cast<unsigned char>(c);
}

// Word's 8-bit text: cell ends become TAB, line, page, section and column breaks CR, field marks
// CR and TAB, hyphens "-", typographic quotes plain ones, the non-breaking space a space; other
// control bytes (pictures, notes, drawn objects) are not text.
constexpr TCodeTable MakeWordTable() {
  TCodeTable t{};
  t[0x07] = 0x09;
  t[0x09] = 0x09;
  t[0x0A] = 0x0A;
  MapRange(t, 0x0B, 0x0E, 0x0D);
  t[0x13] = 0x0D;
  t[0x14] = 0x09;
  t[0x15] = 0x0D;
  t[0x1E] = '-';
  t[0x1F] = '-';
  MapIdentity(t, 0x20, 0xFF);
  t[0x91] = 0x60;
  t[0x92] = 0x27;
  t[0x93] = 0x22;
  t[0x94] = 0x22;
  t[0xA0] = 0x20;
  t[0xAB] = 0x22;
  t[0xBB] = 0x22;
  return t;
}

// DOS 866: the Cyrillic letters move to their Windows-1251 places, Yo becomes Ye, and only TAB,
// LF, CR and printable ASCII survive of the rest.
constexpr TCodeTable MakeDosTable() {
  TCodeTable t{};
  t[0x09] = 0x09;
  t[0x0A] = 0x0A;
  t[0x0D] = 0x0D;
  MapIdentity(t, 0x20, 0x7F);
  for (int c = 0x80; c <= 0xAF; ++c) t[c] = static_cast<unsigned char>(c + 0x40);
  for (int c = 0xE0; c <= 0xEF; ++c) t[c] = static_cast<unsigned char>(c + 0x10);
  t[0xF0] = 0xC5;
  t[0xF1] = 0xC5;
  return t;
}

// Windows-1251 letters only: the Word table below 0x80, the letters from 0xC0, Yo as Ye, the
// quotes and the non-breaking space as in Word text; every other high byte is not text.
constexpr TCodeTable MakeWinLettersTable() {
  constexpr TCodeTable word = MakeWordTable();
  TCodeTable t{};
  for (int c = 0; c < 0x80; ++c) t[c] = word[c];
  t[0x91] = 0x60;
  t[0x92] = 0x27;
  t[0x93] = 0x22;
  t[0x94] = 0x22;
  t[0xAB] = 0x22;
  t[0xBB] = 0x22;
  t[0xA0] = 0x20;
  t[0xA8] = 0xC5;
  t[0xB8] = 0xC5;
  MapIdentity(t, 0xC0, 0xFF);
  return t;
}

// KOI8-R orders its letters by the Latin alphabet. These are the positions, counted from the
// first letter of the Cyrillic alphabet, of the lower-case letters at 0xC0..0xDF; the upper-case
// letters at 0xE0..0xFF follow the same order.
constexpr unsigned char kKoi8LetterOrder[32] = {
    0x1E, 0x00, 0x01, 0x16, 0x04, 0x05, 0x14, 0x03, 0x15, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
    0x0F, 0x1F, 0x10, 0x11, 0x12, 0x13, 0x06, 0x02, 0x1C, 0x1B, 0x07, 0x18, 0x1D, 0x19, 0x17, 0x1A};

// Windows-1251 stand-ins for KOI8-R's pseudo-graphics at 0x80..0xBF: lines become "-", "=" and
// "|", corners and junctions "+", blocks "#" and "_", signs the nearest ASCII or 1251 character.
// The two forms of Yo (0xA3, 0xB3) are letters and are set apart.
constexpr unsigned char kKoi8Graphics[64] = {
    '-', '|', '+', '+',  '+', '+',  '+', '+', '+', '+', '+',  '-', '_',  '#', '|',  '|',   // 80
    '#', '#', '#', '|',  '#', 0xB7, 'V', '~', '<', '>', 0xA0, '|', 0xB0, '2', 0xB7, ':',   // 90
    '=', '|', '+', 0xB8, '+', '+',  '+', '+', '+', '+', '+',  '+', '+',  '+', '+',  '+',   // A0
    '+', '+', '+', 0xA8, '+', '+',  '+', '+', '+', '+', '+',  '+', '+',  '+', '+',  0xA9,  // B0
};

constexpr TCodeTable MakeKoi8Table() {
  TCodeTable t{};
  MapIdentity(t, 0x00, 0x7F);
  for (int i = 0; i < 64; ++i) t[0x80 + i] = kKoi8Graphics[i];
  for (int i = 0; i < 32; ++i) {
    t[0xC0 + i] = static_cast<unsigned char>(0xE0 + kKoi8LetterOrder[i]);
    t[0xE0 + i] = static_cast<unsigned char>(0xC0 + kKoi8LetterOrder[i]);
  }
  return t;
}

constexpr TCodeTable kDosTable = MakeDosTable();
constexpr TCodeTable kWordTable = MakeWordTable();
constexpr TCodeTable kWinLettersTable = MakeWinLettersTable();
constexpr TCodeTable kKoi8Table = MakeKoi8Table();

}  // namespace

const std::array<const TCodeTable*, 4> CodeTables = {&kDosTable, &kWordTable, &kWinLettersTable,
                                                     &kKoi8Table};

}  // namespace qx
