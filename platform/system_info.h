// Facts about the process and its user: login name, monotonic tick count, environment, folders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// The login name of the process owner ("" when it cannot be found).
std::string UserName();

// The processors the calling thread may run on (its affinity mask: taskset and cgroup cpusets
// narrow it), at least 1.
int UsableProcessors();

// Milliseconds of the monotonic clock (wraps like the original 32-bit tick count).
uint32_t TickCount();

// An environment variable's value, "" when unset.
std::string GetEnv(std::string_view name);

// Replaces each %NAME% pair by the value of the environment variable NAME (unset gives ""). A lone
// "%" without a closing partner is dropped and the rest of the text stays.
std::string ExpandEnvironment(std::string_view text);

// The folder of the running executable (from /proc/self/exe), without a trailing "/".
std::string ExecutableFolder();

// $XDG_CONFIG_HOME (else ~/.config) and $XDG_DATA_HOME (else ~/.local/share).
std::string ConfigHome();
std::string DataHome();

}  // namespace qx
