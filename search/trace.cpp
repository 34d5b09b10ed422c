/*
 * Appends one line per call to the file an environment variable names, opening it anew each time
 * and keeping no state.
 */
#include "search/trace.h"

#include <fstream>
#include <string>

#include "platform/system_info.h"

namespace qx {

void Trace(std::string_view text) {
  const std::string path = GetEnv("QUARRIX_TRACE");
  if (path.empty()) return;
  std::ofstream file(path, std::ios::binary | std::ios::app);
  if (!file) return;
  std::string line(text);
  line += '\n';
  file.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace qx
