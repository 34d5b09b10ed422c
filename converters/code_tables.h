// The converter library's four byte-to-byte code tables.
//
// Each table maps every byte to a text byte, or to 0 when the byte is not text. `CodeTables`
// selects them by index: 0 DOS code page 866 to Windows-1251, 1 the Word table (the only one a
// conversion uses: DecodeWordText reads every 8-bit byte of a Word document through it), 2 the
// letters of Windows-1251 alone, 3 KOI8-R to Windows-1251. The tables are constant data, fixed
// at compile time and safe to read from anywhere.
#pragma once

#include <array>

namespace qx {

using TCodeTable = std::array<unsigned char, 256>;

inline constexpr int kDosCodeTable = 0;
inline constexpr int kWordCodeTable = 1;
inline constexpr int kWinLettersCodeTable = 2;
inline constexpr int kKoi8CodeTable = 3;

extern const std::array<const TCodeTable*, 4> CodeTables;

}  // namespace qx
