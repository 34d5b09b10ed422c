/*
 * Answers questions about the process from the kernel, the password database and the environment,
 * with a fallback value in place of an error. GetEnv makes unset and empty variables look alike,
 * and the expansion and the settings folders build on that.
 */
#include "platform/system_info.h"

#include <pwd.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "platform/files.h"

namespace qx {

std::string UserName() {
  const long size_hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  // getpwuid_r puts the entry's strings into this buffer, so the name is copied out before it
  // goes. The size hint may be -1, hence the fixed size.
  std::string buffer(size_hint > 0 ? static_cast<size_t>(size_hint) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return found->pw_name;
  return GetEnv("USER");
}

int UsableProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return 1;
  return std::max(CPU_COUNT(&allowed), 1);
}

uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The sum is made in 64 bits and then cut to 32, so it wraps after about 49.7 days; unsigned
  // subtraction still gives the right interval across one wrap.
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 +
                               static_cast<uint64_t>(now.tv_nsec) / 1000000);
}

std::string GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? value : "";
}

// Values are inserted as they are and not expanded again. With HOME=/u, "%HOME%/x%" gives "/u/x";
// "%%" names an empty variable and vanishes.
std::string ExpandEnvironment(std::string_view text) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t open = text.find('%', pos);
    if (open == std::string_view::npos) break;
    out.append(text, pos, open - pos);
    const size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) {
      pos = open + 1;  // a lone "%" is dropped
      break;
    }
    out += GetEnv(text.substr(open + 1, close - open - 1));
    pos = close + 1;
  }
  out.append(text.substr(std::min(pos, text.size())));
  return out;
}

std::string ExecutableFolder() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return ".";
  // readlink writes no terminating null, so its count sets the length.
  path.resize(static_cast<size_t>(n));
  return FileFolderPart(path);
}

namespace {

std::string XdgHome(const char* variable, const char* fallback_below_home) {
  const std::string set = GetEnv(variable);
  // A relative value is ignored like an unset one, as the XDG base directory rules ask.
  if (!set.empty() && set[0] == '/') return set;
  std::string home = GetEnv("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(geteuid())) home = pw->pw_dir;
  }
  return JoinPath(home, fallback_below_home);
}

}  // namespace

std::string ConfigHome() { return XdgHome("XDG_CONFIG_HOME", ".config"); }
std::string DataHome() { return XdgHome("XDG_DATA_HOME", ".local/share"); }

}  // namespace qx
