/*
 * Converts calendar dates to day numbers by shifting the count of days since 1970.
 */
#include "search/day_number.h"

#include <chrono>
#include <ctime>

namespace qx {
namespace {

// Days from 30 December 1899 to 1 January 1970.
constexpr int32_t kUnixEpochDayNumber = 25569;

}  // namespace

int32_t DayNumber(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  const sys_days date{year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                     std::chrono::day{day}}};
  // 6 December 1999 is day 10931 from 1970, and 10931 + 25569 = 36500.
  return static_cast<int32_t>(date.time_since_epoch().count()) + kUnixEpochDayNumber;
}

int32_t TodayDayNumber() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
  return DayNumber(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                   static_cast<unsigned>(local.tm_mday));
}

}  // namespace qx
