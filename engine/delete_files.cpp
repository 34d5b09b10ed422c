/*
 * Turns the platform's mask deletion into a result code, with a message box naming the file that
 * failed.
 */
#include "engine/delete_files.h"

#include "platform/files.h"
#include "platform/messages.h"

namespace qx {

ResultCode DeleteFiles(const std::string& directory, std::string_view mask) {
  std::string failed;
  if (DeleteFilesByMask(directory, mask, &failed) == DeleteResult::Ok) return QX_OK;
  ShowMessageBox("Can't delete " + failed);
  return QX_FAILED;
}

}  // namespace qx
