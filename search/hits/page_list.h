// TPageList: the pager of the results, a list of page numbers (from 0) with a sliding window of
// visible page links marked by kWindowStart before its first and kWindowEnd after its last page.
//
// Build makes the list for a number of hits, the hits per page and the most links shown at once;
// Position moves the window until a page lies inside it and answers the page to show. Values below
// 1 for the page size or the window count as 1. Plain value type; no failure modes.
#pragma once

#include <cstdint>
#include <vector>

namespace qx {

class TPageList {
 public:
  static constexpr int32_t kWindowStart = -1;
  static constexpr int32_t kWindowEnd = -2;

  void Build(int32_t hits, int32_t docs_on_page, int32_t pages_in_list);
  // Slides the window one page at a time until `page` (clamped to the pages that exist) is
  // visible, and returns that page; 0 when there are no pages.
  int32_t Position(int32_t page);

  // The page numbers between the markers, in order.
  std::vector<int32_t> VisiblePages() const;
  // "<<Prev" is shown unless the page is the first, "Next>>" unless it is the last.
  bool PrevVisible(int32_t page) const { return page > 0; }
  bool NextVisible(int32_t page) const { return page < PageCount - 1; }
  // The hit indices [first, last) of a page; empty beyond the hits.
  int32_t FirstHit(int32_t page) const;
  int32_t EndHit(int32_t page) const;

  std::vector<int32_t> Entries;  // page numbers and the two markers
  int32_t PageCount = 0;
  int32_t WindowSize = 0;
  int32_t Hits = 0;
  int32_t DocsOnPage = 1;

 private:
  int32_t IndexOf(int32_t entry) const;
  void MoveMarker(int32_t marker, int32_t step);
};

}  // namespace qx
