/*
 * Passes a check's answer out of a child process through its exit code.
 */
#include "tests/support/unprivileged_child.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace qx::test {

namespace {
constexpr uid_t kNobody = 65534;
}  // namespace

// The group goes first: without root's user id, setgid would fail.
bool GiveUpRoot() { return geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0); }

void ExpectInUnprivilegedChild(const std::function<bool()>& check) {
  EXPECT_EXIT(
      {
        if (!GiveUpRoot()) _exit(2);
        _exit(check() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace qx::test
