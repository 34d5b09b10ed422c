// The converters of a registered converter library, and their entries in the zone data source's
// converter list, so that registering a plug-in makes the data source use it.
//
// A converter library registers its classes itself (DllRegisterServer): each class key names the
// library file as its InprocServer32 and its ProgID. The converters a library serves are found
// there, each object made by its ProgID and asked for the name it gives itself; the data source's
// list ("Converters" in its settings file, entries "Name|ProgID") gets an entry for each converter
// it does not list yet (by ProgID), behind the entries it has, whose order stays the
// administrator's. Callers: the installation's last step, the window program's "/R" and
// quarrix-cli install-plugin (through TQXFilePack). Single thread; nothing throws except
// allocation. Libraries loaded to ask for names are let go again (FreeUnusedLibraries).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// The name the converter of the ProgID gives itself after Initialize; nothing when no object can
// be made, it is not a converter (ITAbstractConv) or its name is empty.
std::optional<std::string> ConverterName(std::string_view prog_id);

// "Name|ProgID" of each converter whose class the registry serves from the library file (the same
// file, however its path is written), in the registry's order of class keys.
std::vector<std::string> LibraryConverterEntries(const std::string& library_path);

// The ProgID of an entry: the part after its last "|".
std::string_view ConverterEntryProgId(std::string_view entry);

// Appends to the settings file's "Converters" list each entry whose ProgID it lacks, keeping the
// rest of the file; true when the list holds every entry afterwards.
bool AddConverterEntries(const std::string& settings_file, const std::vector<std::string>& entries);

// The zone data source's settings file of the installation whose machine settings are under the
// key: the program folder ("Path"), "/", the first entry of the list "DataSources" and ".ini";
// "" when either is missing.
std::string ZoneDataSourceSettingsFile(std::string_view settings_key);

}  // namespace qx
