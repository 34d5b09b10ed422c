/*
 * Compares the items of a bar-separated list in turn, without copying them.
 */
#include "common/extension_list.h"

#include "platform/codepage.h"

namespace qx {

bool ExtensionListHolds(std::string_view list, std::string_view extension) {
  while (true) {
    const size_t bar = list.find('|');
    // Without a bar, npos makes substr take the whole rest.
    if (AnsiSameText(list.substr(0, bar), extension)) return true;
    if (bar == std::string_view::npos) return false;
    list.remove_prefix(bar + 1);
  }
}

}  // namespace qx
