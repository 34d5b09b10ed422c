/*
 * Unpacks a 16-bit date by shifts and masks into dotted text.
 */
#include "common/dos_date.h"

#include <cstdio>

namespace qx {

std::string FormatDosDate(uint16_t dos_date) {
  // 0x2A67 >> 9 is 21, giving 2001.
  const int year = (dos_date >> 9) + 1980;
  const int month = (dos_date >> 5) & 15;
  const int day = dos_date & 31;
  char text[16];  // at most "2107.15.31"
  std::snprintf(text, sizeof text, "%d.%02d.%02d", year, month, day);
  return text;
}

}  // namespace qx
