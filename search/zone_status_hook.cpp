#include "search/zone_status_hook.h"

#include <utility>

namespace qx {
namespace {

ZoneStatusHook& InstalledHook() {
  static ZoneStatusHook hook;
  return hook;
}

}  // namespace

ZoneStatusHook SetZoneStatusHook(ZoneStatusHook hook) {
  return std::exchange(InstalledHook(), std::move(hook));
}

void ShowZoneStatus(std::string_view name, std::string_view mode) {
  // A copy, so a hook that replaces itself while it runs stays alive until it returns.
  const ZoneStatusHook hook = InstalledHook();
  if (hook) hook(name, mode);
}

}  // namespace qx
