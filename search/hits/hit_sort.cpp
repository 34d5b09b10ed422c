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
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(hits.size());
  for (std::string& hit : hits) keyed.emplace_back(HitSortKey(hit, mode), std::move(hit));
  const bool descending = (mode & kSortDescending) != 0;
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
    return descending ? b.first < a.first : a.first < b.first;
  });
  for (size_t i = 0; i < hits.size(); ++i) hits[i] = std::move(keyed[i].second);
}

}  // namespace qx
