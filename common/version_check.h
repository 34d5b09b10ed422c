// Version checks of a caller's environment against a converter's list of supported versions.
//
// A version entry is "name|version", for example "DataSource|1.0.0.1"; a version list holds one
// entry per line. Versions compare as byte strings (not number by number), so "3.21.1" is not
// lower than "3.0.0.1" and "10" is not lower than "1.0.0.1". Lines end at CR, LF or CR LF. Any
// bytes are accepted; both functions are pure.
#pragma once

#include <string_view>

namespace qx {

// True when some line of the list has the entry's name (letter case counts) and a version not
// higher than the entry's. An entry without a bar is name and version at once. An empty list,
// name or version gives false.
bool MatchVersionEntry(std::string_view entry, std::string_view version_list);

// MatchVersionEntry of the environment's second line against the list; false when the
// environment has fewer than two lines. The first line is not examined.
bool CheckEnvironment(std::string_view environment, std::string_view version_list);

}  // namespace qx
