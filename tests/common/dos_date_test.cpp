/*
 * Checks that a packed 16-bit date, holding years since 1980 in seven bits, the month in four and
 * the day in five, prints as dotted text.
 */
#include "common/dos_date.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(DosDateTest, FormatsYearMonthAndDayWithoutRangeCheck) {
  struct Case {
    uint16_t date;
    const char* text;
  };
  // 0x2A67 is (21 << 9) | (3 << 5) | 7, so the year is 1980 + 21. Zero shows that month 0 and day
  // 0 are printed too.
  const Case cases[] = {
      {0, "1980.00.00"},
      {0x2A67, "2001.03.07"},
      {(44 << 9) | (12 << 5) | 31, "2024.12.31"},
      {0xFFFF, "2107.15.31"},  // month 15, day 31: written as they stand
      {(1 << 9) | (1 << 5) | 1, "1981.01.01"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDosDate(c.date), c.text) << c.date;
}

}  // namespace
}  // namespace qx
