// TConverterInfo: the description of a converter, and the base of the engine's provider classes.
//
// Converters fill it for the plug-in list (program id, name, title, extensions, version, flags);
// storage, databases, data servers and the kernel inherit it so that every provider can be
// described the same way. Plain data, copied freely.
#pragma once

#include <cstdint>
#include <string>

namespace qx {

struct TConverterInfo {
  std::string ProgId;
  std::string Name;
  std::string Title;
  std::string Extensions;
  std::string Version;
  int32_t Flags = 0;
};

}  // namespace qx
