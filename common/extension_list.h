// Extension lists of converters: upper-case extensions with their dot, separated by "|"
// (".DOC|.DOT"), as a converter's information record carries them. Pure function, callable from
// any module.
#pragma once

#include <string_view>

namespace qx {

// True when one item of the list equals the extension, letter case aside ("" is never held
// unless the list has an empty item).
bool ExtensionListHolds(std::string_view list, std::string_view extension);

}  // namespace qx
