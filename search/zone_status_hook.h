// The status display hook of zone jobs. The search interface reports through ShowZoneStatus what a
// job does, and the front that owns the process installs what the display does with it (the main
// window's status bar and gauge, the terminal front's progress line). Without a hook nothing is
// shown.
//
// ShowZoneStatus (name, mode): mode kZoneStatusOn when a job on the zone starts (the gauge is
// switched on), kZoneStatusOff when it ends, "" to show the zone's status, and any other text for
// one processed document, with an empty name and the document's path as mode. The hook may process
// window events; it is called on the user-interface thread only.
#pragma once

#include <functional>
#include <string_view>

namespace qx {

inline constexpr std::string_view kZoneStatusOn = "on";
inline constexpr std::string_view kZoneStatusOff = "off";

using ZoneStatusHook = std::function<void(std::string_view name, std::string_view mode)>;

// Installs a hook and returns the one it replaces (an empty function means none).
ZoneStatusHook SetZoneStatusHook(ZoneStatusHook hook);

void ShowZoneStatus(std::string_view name, std::string_view mode);

}  // namespace qx
