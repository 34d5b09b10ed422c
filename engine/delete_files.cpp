/*
 * Passes the work to DeleteFilesByMask and turns its result into 1, or a message and 0.
 */
#include "engine/delete_files.h"

#include "platform/files.h"
#include "platform/messages.h"

namespace qx {

int DeleteFiles(const std::string& directory, std::string_view mask) {
  std::string failed;
  if (DeleteFilesByMask(directory, mask, &failed) == DeleteResult::Ok) return 1;
  ShowMessageBox("Can't delete " + failed);
  return 0;
}

}  // namespace qx
