// The names under which the program's own components are registered: the zone data server and the
// zone data source. The search interface opens them by these names and the installer writes their
// settings under them, so both read the one definition here.
#pragma once

#include <string_view>

namespace qx {

inline constexpr std::string_view kZoneDataServer = "QXDataServer";
inline constexpr std::string_view kZoneDataSource = "DS_QX";

}  // namespace qx
