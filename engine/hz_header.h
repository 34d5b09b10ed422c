// The 256-byte header that starts every storage file (the storage index and each chunk): the magic
// "HZ", four zero bytes, the u32 creation time in seconds since 1970 UTC at offset 6, zeros
// elsewhere (a chunk keeps its full mark at offset 10). Part of the on-disk format.
#pragma once

#include <array>
#include <cstdint>

namespace qx {

inline constexpr int64_t kHzHeaderSize = 256;
using HzHeader = std::array<char, kHzHeaderSize>;

// A fresh header stamped with the current time.
HzHeader MakeHzHeader();
bool HasHzMagic(const HzHeader& header);

}  // namespace qx
