/*
 * Answers two yes-or-no questions about paths, one from the file system, one from the text alone.
 */
#include "search/file_utilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

bool CanOpenFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st{};
  // Asking the open descriptor judges the very file that was opened.
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  return regular;
}

bool IsDrivePath(std::string_view text) { return text.size() > 1 && text.front() == '/'; }

}  // namespace qx
