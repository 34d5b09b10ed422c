// The date text of a document: its DOS date (the low 16 bits of a descriptor's number) written
// as "year.month.day". Shared by the converters' "DATE" field and the results browser.
#pragma once

#include <cstdint>
#include <string>

namespace qx {

// Bits 15-9 are the year minus 1980, bits 8-5 the month, bits 4-0 the day; month and day get two
// digits. There is no range check: 0 gives "1980.00.00", 0x2A67 gives "2001.03.07".
std::string FormatDosDate(uint16_t dos_date);

}  // namespace qx
