// The fixed identity of the zone data source library DS_QX: its class and ProgID, and the data
// source contract it tells its converters about. The installer writes the ProgID into the data
// source's settings file ("DS_QX.ini", [DataSource] Object), and the engine creates the data
// source by it. These values must never change.
#pragma once

#include <string_view>

#include "platform/guid.h"

namespace qx {

inline constexpr CLSID kZoneDataSourceClassId{
    0x6E2B7C94, 0x51A3, 0x4F0D, {0x9C, 0x3E, 0x27, 0xB1, 0x8D, 0x46, 0xA5, 0x0F}};
inline constexpr const char* kZoneDataSourceProgId = "DS_QX.TZoneDataSource";

// The second line of the environment text each converter is initialised with (the first line
// identifies the calling program); the Word and HTML converters refuse every document without it.
inline constexpr std::string_view kDataSourceContract = "DataSource|1.0.0.1";

}  // namespace qx
