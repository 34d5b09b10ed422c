/*
 * Checks the 256-entry tables that converters use to turn one source byte into one Windows-1251
 * byte or a plain sign, with 0 for many bytes that have no counterpart. Expected values are
 * written as byte ranges and expanded by ExpectTable, or computed by a fixed offset where letters
 * move as a block. The KOI8 table is checked by a sample word and by counting its results.
 */
#include "converters/code_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace qx {
namespace {

// Both ends are inclusive.
struct TableRange {
  int first;
  int last;
  int entry;  // -1: the byte itself
};

// Checks bytes first..last of the table against the ranges; a later range overrides an earlier one,
// and every byte checked must be covered by some range.
void ExpectTable(const TCodeTable& table, const std::vector<TableRange>& ranges, int first = 0,
                 int last = 255) {
  // -2 marks a byte that no range covers. It can't be confused with -1, which is replaced by the
  // byte itself when the ranges are expanded.
  std::vector<int> expected(256, -2);
  for (const TableRange& r : ranges)
    for (int c = r.first; c <= r.last; ++c) expected[c] = r.entry < 0 ? c : r.entry;
  for (int c = first; c <= last; ++c) {
    ASSERT_NE(expected[c], -2) << "no expectation for byte 0x" << std::hex << c;
    EXPECT_EQ(table[c], expected[c]) << "byte 0x" << std::hex << c;
  }
}

TEST(CodeTablesTest, WordTableMapsEveryByteAsDocumented) {
  ExpectTable(*CodeTables[kWordCodeTable],
              {{0x00, 0x06, 0},    {0x07, 0x07, 0x09}, {0x08, 0x08, 0},    {0x09, 0x09, 0x09},
               {0x0A, 0x0A, 0x0A}, {0x0B, 0x0E, 0x0D}, {0x0F, 0x12, 0},    {0x13, 0x13, 0x0D},
               {0x14, 0x14, 0x09}, {0x15, 0x15, 0x0D}, {0x16, 0x1D, 0},    {0x1E, 0x1F, 0x2D},
               {0x20, 0x90, -1},   {0x91, 0x91, 0x60}, {0x92, 0x92, 0x27}, {0x93, 0x94, 0x22},
               {0x95, 0x9F, -1},   {0xA0, 0xA0, 0x20}, {0xA1, 0xAA, -1},   {0xAB, 0xAB, 0x22},
               {0xAC, 0xBA, -1},   {0xBB, 0xBB, 0x22}, {0xBC, 0xFF, -1}});
}

// Two blocks of letters move by fixed distances: 0x80 to 0xAF go up by 0x40 to 0xC0 to 0xEF, and
// 0xE0 to 0xEF go up by 0x10 to 0xF0 to 0xFF.
TEST(CodeTablesTest, DosTableMovesCyrillicLettersToWindowsPlaces) {
  const TCodeTable& dos = *CodeTables[kDosCodeTable];
  ExpectTable(
      dos,
      {{0x00, 0xFF, 0}, {0x09, 0x0A, -1}, {0x0D, 0x0D, -1}, {0x20, 0x7F, -1}, {0xF0, 0xF1, 0xC5}},
      0x00, 0x7F);
  // Only 0xB0 to 0xDF are compared in this call; the ranges from 0xF0 up are compared by the next
  // one.
  ExpectTable(dos, {{0xB0, 0xDF, 0}, {0xF0, 0xF1, 0xC5}, {0xF2, 0xFF, 0}}, 0xB0, 0xDF);
  ExpectTable(dos, {{0xF0, 0xF1, 0xC5}, {0xF2, 0xFF, 0}}, 0xF0, 0xFF);
  for (int c = 0x80; c <= 0xAF; ++c) EXPECT_EQ(dos[c], c + 0x40) << c;
  for (int c = 0xE0; c <= 0xEF; ++c) EXPECT_EQ(dos[c], c + 0x10) << c;
}

TEST(CodeTablesTest, WinLettersTableKeepsLettersAndPlainSigns) {
  const TCodeTable& word = *CodeTables[kWordCodeTable];
  const TCodeTable& letters = *CodeTables[kWinLettersCodeTable];
  // The lower half is compared with the word table itself, so a change to one table's first 128
  // entries must be made in the other as well.
  for (int c = 0; c < 0x80; ++c) EXPECT_EQ(letters[c], word[c]) << c;
  // The first range sets the whole block to 0 and the later ones override single bytes, so their
  // order matters.
  ExpectTable(letters,
              {{0x80, 0xBF, 0},
               {0x91, 0x91, 0x60},
               {0x92, 0x92, 0x27},
               {0x93, 0x94, 0x22},
               {0xAB, 0xAB, 0x22},
               {0xBB, 0xBB, 0x22},
               {0xA0, 0xA0, 0x20},
               {0xA8, 0xA8, 0xC5},
               {0xB8, 0xB8, 0xC5},
               {0xC0, 0xFF, -1}},
              0x80, 0xFF);
}

TEST(CodeTablesTest, Koi8TableGivesWindowsLetters) {
  const TCodeTable& koi8 = *CodeTables[kKoi8CodeTable];
  for (int c = 0; c < 0x80; ++c) EXPECT_EQ(koi8[c], c);
  // KOI8-R "\xF0\xD2\xC9\xD7\xC5\xD4" is the word Privet: upper-case P, then lower-case letters.
  const unsigned char koi8_word[] = {0xF0, 0xD2, 0xC9, 0xD7, 0xC5, 0xD4};
  const unsigned char win_word[] = {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(koi8[koi8_word[i]], win_word[i]) << i;
  EXPECT_EQ(koi8[0xC1], 0xE0);  // a
  EXPECT_EQ(koi8[0xFF], 0xDA);  // hard sign
  EXPECT_EQ(koi8[0xA3], 0xB8);  // yo
  EXPECT_EQ(koi8[0xB3], 0xA8);  // Yo
  // Every letter appears once; pseudo-graphics become signs, never letters or zero.
  std::vector<int> seen(256);
  // 64 source bytes and 64 letters, each letter seen once, make a one-to-one mapping: none is lost
  // or doubled.
  for (int c = 0xC0; c <= 0xFF; ++c) ++seen[koi8[c]];
  for (int c = 0xC0; c <= 0xFF; ++c) EXPECT_EQ(seen[c], 1) << c;
  for (int c = 0x80; c <= 0xBF; ++c) {
    if (c == 0xA3 || c == 0xB3) continue;
    EXPECT_NE(koi8[c], 0) << c;
    EXPECT_LT(koi8[c], 0xC0) << c;
  }
  EXPECT_EQ(koi8[0x80], '-');
  EXPECT_EQ(koi8[0x8A], '+');
}

}  // namespace
}  // namespace qx
