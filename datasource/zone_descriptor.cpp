/*
 * Packs a file's modification time into one number and joins it with converter name and path into
 * a descriptor.
 */
#include "datasource/zone_descriptor.h"

namespace qx {
namespace {

constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;

}  // namespace

int32_t DosTimeStamp(std::time_t moment) {
  std::tm local{};
  // A failed conversion leaves the year at 1900, which the next test turns into the earliest date.
  if (!localtime_r(&moment, &local)) local = std::tm{};
  int year = local.tm_year + 1900;
  if (year < kFirstDosYear) {
    local = std::tm{};
    year = kFirstDosYear;
    // A cleared tm has day 0, but DOS days start at 1.
    local.tm_mday = 1;
  } else if (year > kLastDosYear) {
    year = kLastDosYear;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 59;
  }
  // For 2024-03-15 this is 44 << 9 | 3 << 5 | 15 = 22639.
  const uint32_t date = static_cast<uint32_t>((year - kFirstDosYear) << 9 |
                                              (local.tm_mon + 1) << 5 | local.tm_mday);
  // A leap second (tm_sec 60) would overflow the five bits of the two-second count.
  const int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
  // 13:45:30 gives 13 << 11 | 45 << 5 | 15 = 28079. From 16:00 on the top bit is set, and the
  // stamp is negative.
  const uint32_t time =
      static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | seconds / 2);
  return static_cast<int32_t>(time << 16 | date);
}

std::string MakeZoneDescriptor(std::string_view converter, int32_t stamp, std::string_view path) {
  std::string descriptor(converter);
  descriptor += '|';
  descriptor += std::to_string(stamp);
  descriptor += '|';
  descriptor += path;
  return descriptor;
}

}  // namespace qx
