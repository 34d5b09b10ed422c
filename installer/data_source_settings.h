// The settings file of the zone data source, "<program folder>/DS_QX.ini": section [DataSource]
// "Object" names the data source's class (kZoneDataSourceProgId), and section [Converters] lists
// the converters it uses as "Name|ProgID" (an ini string list).
//
// The five converters of QXConv come first, in a fixed order, each under the name it gives itself
// (asked from the registered library); entries of other converter libraries stay behind them, and
// the plug-in entries given (search/plugin_converters.h) that the list lacks are added at its
// end. The rest of the file is kept. Running it again changes nothing. QXConv must be registered
// first.
#pragma once

#include <string>
#include <vector>

namespace qx {

// False when a converter cannot be made (the library is not registered or broken) or the file
// cannot be written; the file is left as it was then.
bool WriteDataSourceSettings(const std::string& program_folder,
                             const std::vector<std::string>& plugin_entries);

}  // namespace qx
