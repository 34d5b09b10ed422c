// The zone data source library DS_QX: its class table and the four exported entry points.
// Registration writes the class key (InprocServer32 with this library's path, ThreadingModel
// "Apartment", ProgID) and the ProgID key kZoneDataSourceProgId.
#include "datasource/class_ids.h"
#include "datasource/zone_data_source.h"
#include "platform/com_server.h"

namespace qx {
namespace {

constexpr ComClass kClasses[] = {
    {.clsid = kZoneDataSourceClassId,
     .prog_id = kZoneDataSourceProgId,
     .description = "Quarrix zone data source",
     .factory = ClassFactory<ZoneDataSource>::Make},
};

}  // namespace
}  // namespace qx

QX_COMPONENT_ENTRY_POINTS(qx::kClasses)
