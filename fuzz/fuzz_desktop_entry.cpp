// Arbitrary bytes as a desktop file: parsing never fails on them, and the command of an entry
// either is refused (empty argument vector) or starts with the file's path in one of its
// arguments, never split and never lost. The bytes are also taken as an Exec value directly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop_entries.h"

namespace {

const std::string kPath = "/tmp/a b;$(x)%f.txt";

void RequirePathPassed(std::string_view exec) {
  const std::vector<std::string> argv = qx::ExecArguments(exec, kPath);
  if (argv.empty()) return;
  for (const std::string& argument : argv) {
    if (argument.find(kPath) != std::string::npos) return;
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const std::optional<qx::DesktopEntry> entry = qx::ParseDesktopEntry(text)) {
    RequirePathPassed(entry->Exec);
  }
  RequirePathPassed(text);
  return 0;
}
