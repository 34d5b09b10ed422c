#include "search/hits/hit_sort.h"

#include <algorithm>
#include <utility>

#include "common/descriptor.h"
#include "common/dos_date.h"
#include "platform/files.h"

namespace qx {

std::string HitSortKey(std::string_view descriptor, int32_t mode) {
  switch (mode & ~kSortDescending) {
    case kSortDate: {
      const int32_t number = ParseDescriptor(descriptor).Number;
      return FormatDosDate(static_cast<uint16_t>(number & 0xFFFF));
    }
    case kSortFileName: return FileNamePart(DescriptorPath(descriptor));
    default: return std::string(DescriptorPath(descriptor));
  }
}

void SortHits(std::vector<std::string>& hits, int32_t mode) {
  // The keys of the folder and name sorts are parts of the descriptors themselves; only dates are
  // made. Positions are sorted, then the descriptors moved once into their places.
  const int32_t index = mode & ~kSortDescending;
  std::vector<std::string> dates;
  std::vector<std::string_view> keys;
  keys.reserve(hits.size());
  if (index == kSortDate) {
    dates.reserve(hits.size());
    for (const std::string& hit : hits) dates.push_back(HitSortKey(hit, mode));
    keys.assign(dates.begin(), dates.end());
  } else {
    for (const std::string& hit : hits) {
      const std::string_view path = DescriptorPath(hit);
      const size_t slash = index == kSortFileName ? path.rfind('/') : std::string_view::npos;
      keys.push_back(slash == std::string_view::npos ? path : path.substr(slash + 1));
    }
  }
  const bool descending = (mode & kSortDescending) != 0;
  const auto before = [descending](std::string_view a, std::string_view b) {
    return descending ? b < a : a < b;
  };
  // Hits often come in order already (a zone's documents are indexed in folder order).
  if (std::is_sorted(keys.begin(), keys.end(), before)) return;
  std::vector<size_t> order(hits.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return before(keys[a], keys[b]); });
  std::vector<std::string> sorted;
  sorted.reserve(hits.size());
  for (const size_t position : order) sorted.push_back(std::move(hits[position]));
  hits = std::move(sorted);
}

}  // namespace qx
