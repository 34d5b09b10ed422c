/*
 * Narrows the calling thread to its first `count` usable processors on construction and puts the
 * saved set back on destruction.
 */
#include "tests/support/processors_limited.h"

namespace qx::test {

ProcessorsLimited::ProcessorsLimited(int count) {
  CPU_ZERO(&previous_);
  if (sched_getaffinity(0, sizeof(previous_), &previous_) != 0) return;
  cpu_set_t limited;
  CPU_ZERO(&limited);
  for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < count; ++cpu) {
    if (!CPU_ISSET(cpu, &previous_)) continue;
    CPU_SET(cpu, &limited);
    ++kept;
  }
  sched_setaffinity(0, sizeof(limited), &limited);
}

ProcessorsLimited::~ProcessorsLimited() {
  // An empty saved set means the query failed, so there is nothing to restore.
  if (CPU_COUNT(&previous_) > 0) sched_setaffinity(0, sizeof(previous_), &previous_);
}

}  // namespace qx::test
