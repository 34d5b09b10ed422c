// Whole-day dates as the zones store them: the number of days since 30 December 1899, so that
// 1 January 1900 is 2 and 6 December 1999 is 36500. Zone files keep this number ("LastUpdate"),
// which makes it part of their on-disk format.
#pragma once

#include <cstdint>

namespace qx {

// The day number of a calendar date (proleptic Gregorian calendar).
int32_t DayNumber(int year, unsigned month, unsigned day);

// The day number of today in the local time zone.
int32_t TodayDayNumber();

}  // namespace qx
