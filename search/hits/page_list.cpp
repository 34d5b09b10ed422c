/*
 * Keeps page numbers and two window markers in one list, so that sliding the window means swapping
 * markers with neighbouring pages. Build must run first; Position then moves the markers and
 * VisiblePages reads what lies between them. The markers are negative and cannot collide with page
 * numbers.
 */
#include "search/hits/page_list.h"

#include <algorithm>

namespace qx {

// For 45 hits, 10 per page and 3 links, the entries are -1, 0, 1, 2, -2, 3, 4.
void TPageList::Build(int32_t hits, int32_t docs_on_page, int32_t pages_in_list) {
  Hits = std::max(hits, 0);
  DocsOnPage = std::max(docs_on_page, 1);
  const int32_t window = std::max(pages_in_list, 1);
  PageCount = Hits / DocsOnPage + (Hits % DocsOnPage != 0 ? 1 : 0);
  WindowSize = window < PageCount ? window : PageCount;
  Entries.clear();
  Entries.push_back(kWindowStart);
  for (int32_t page = 0; page < PageCount; ++page) {
    Entries.push_back(page);
    if (page + 1 == WindowSize) Entries.push_back(kWindowEnd);
  }
  // Without pages the loop adds no end marker, yet both markers must exist.
  if (WindowSize == 0) Entries.push_back(kWindowEnd);
}

int32_t TPageList::IndexOf(int32_t entry) const {
  const auto it = std::find(Entries.begin(), Entries.end(), entry);
  return static_cast<int32_t>(it - Entries.begin());
}

void TPageList::MoveMarker(int32_t marker, int32_t step) {
  const int32_t at = IndexOf(marker);
  std::swap(Entries[at], Entries[at + step]);
}

int32_t TPageList::Position(int32_t page) {
  if (PageCount == 0) return 0;
  page = std::clamp(page, 0, PageCount - 1);
  const int32_t last = static_cast<int32_t>(Entries.size()) - 1;
  // Both markers move together, so the window keeps its size. In the example above, page 4 takes
  // two steps and leaves 2, 3, 4 visible.
  while (IndexOf(page) > IndexOf(kWindowEnd) && IndexOf(kWindowEnd) != last) {
    MoveMarker(kWindowEnd, 1);
    MoveMarker(kWindowStart, 1);
  }
  while (IndexOf(page) < IndexOf(kWindowStart) && IndexOf(kWindowStart) != 0) {
    MoveMarker(kWindowStart, -1);
    MoveMarker(kWindowEnd, -1);
  }
  return page;
}

std::vector<int32_t> TPageList::VisiblePages() const {
  const auto first = Entries.begin() + IndexOf(kWindowStart) + 1;
  const auto end = Entries.begin() + IndexOf(kWindowEnd);
  return first < end ? std::vector<int32_t>(first, end) : std::vector<int32_t>{};
}

int32_t TPageList::FirstHit(int32_t page) const {
  // The product is formed in 64 bits, so a large page number cannot overflow before the clamp.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{page} * DocsOnPage, 0, Hits));
}

int32_t TPageList::EndHit(int32_t page) const {
  const int64_t end = int64_t{page} * DocsOnPage + DocsOnPage;
  return static_cast<int32_t>(std::clamp<int64_t>(end, FirstHit(page), Hits));
}

}  // namespace qx
