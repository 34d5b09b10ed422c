// DeleteFiles: removes the files of one folder that match a mask, telling the user which file
// could not be deleted.
//
// Regular files only (platform/files.h, DeleteFilesByMask): subfolders are not entered, and
// folders and symbolic links are never deleted. Masks keep their meaning ("*.*" every name,
// "Stor_*.CNK" the storage chunks).
#pragma once

#include <string>
#include <string_view>

#include "engine/result_codes.h"

namespace qx {

// 1 when every matching file is gone (also when none matched or the folder is missing); 0 after
// showing "Can't delete " + path for the first file that could not be deleted.
ResultCode DeleteFiles(const std::string& directory, std::string_view mask);

}  // namespace qx
