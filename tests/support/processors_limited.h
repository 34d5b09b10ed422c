// ProcessorsLimited: while it lives, the calling thread (and every process or thread it starts)
// may run on at most `count` of the processors it could use before, as taskset would limit a
// program. The zone data source chooses its conversion workers from these processors, so a test
// runs it without workers (1) and with them (2 or more). Available() says how many the thread
// could use before; a limit above that leaves the thread as it was.
#pragma once

#include <sched.h>

namespace qx::test {

class ProcessorsLimited {
 public:
  explicit ProcessorsLimited(int count);
  ~ProcessorsLimited();
  ProcessorsLimited(const ProcessorsLimited&) = delete;
  ProcessorsLimited& operator=(const ProcessorsLimited&) = delete;

  int Available() const { return CPU_COUNT(&previous_); }

 private:
  cpu_set_t previous_{};
};

}  // namespace qx::test
