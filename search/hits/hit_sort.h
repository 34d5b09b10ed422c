// The sort order of a hit list: by folder (the whole path), by date or by file name, ascending or
// descending. A sort mode is the sort index (kSortFolder, kSortDate, kSortFileName) plus
// kSortDescending. Keys come from the descriptor (common/descriptor.h): the path, the DOS date text
// "year.month.day" of the number's low 16 bits, or the file name part of the path; they are
// compared byte by byte (ordinal, case-sensitive). Hits with equal keys keep their relative order
// in both directions. Pure functions; any descriptor text is accepted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

inline constexpr int32_t kSortFolder = 0;
inline constexpr int32_t kSortDate = 1;
inline constexpr int32_t kSortFileName = 2;
inline constexpr int32_t kSortDescending = 8;

// The sort key of one descriptor for a sort mode (an unknown index sorts by folder).
std::string HitSortKey(std::string_view descriptor, int32_t mode);

// Sorts the descriptors in place by the keys of the mode; a stable sort, so ties keep their order.
void SortHits(std::vector<std::string>& hits, int32_t mode);

}  // namespace qx
