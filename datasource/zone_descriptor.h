// The descriptors that the zone data source hands out: converter name "|" stamp "|" path.
//
// The stamp is a signed 32-bit decimal number: the DOS time of the file's last modification in
// the high 16 bits and its DOS date in the low 16 bits, both in local time. The low 16 bits are
// the DOS date that the "DATE" field and the results browser read from a descriptor; the time in
// the high bits makes a same-day edit give a new descriptor, so the file is indexed again. DOS
// dates hold the years 1980 to 2107: an earlier moment counts as 1980-01-01 00:00:00, a later one
// as 2107-12-31 23:59:58.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace qx {

// (DOS time << 16) | DOS date of the moment in local time, as the signed number it is written as.
int32_t DosTimeStamp(std::time_t moment);

// "converter|stamp|path".
std::string MakeZoneDescriptor(std::string_view converter, int32_t stamp, std::string_view path);

}  // namespace qx
