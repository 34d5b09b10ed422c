/*
 * Runs small sh and printf commands through RunAndCapture and SpawnDetached and judges them by the
 * captured output or by files they leave in the test folder.
 */
#include "platform/shell.h"

#include <chrono>
#include <thread>

#include "tests/support/test_env.h"

namespace qx::test {
namespace {

class ShellTest : public QuarrixTest {};

TEST_F(ShellTest, RunAndCaptureReturnsOutputOnlyForASuccessfulRun) {
  EXPECT_EQ(RunAndCapture({"sh", "-c", "printf 'a b'"}), "a b");
  // The second argument limits the output: ten digits with a limit of 4 give "1234", and the run
  // still counts as successful.
  EXPECT_EQ(RunAndCapture({"sh", "-c", "printf 1234567890"}, 4), "1234");
  EXPECT_EQ(RunAndCapture({"sh", "-c", "exit 3"}), std::nullopt);
  EXPECT_EQ(RunAndCapture({"no-such-program-here"}), std::nullopt);
  EXPECT_EQ(RunAndCapture({}), std::nullopt);
}

TEST_F(ShellTest, ArgumentsReachTheProgramUnchangedAndNeverThroughAShell) {
  const std::string odd = "x; touch " + env.Path("injected") + " $(id) 'q\"";
  EXPECT_EQ(RunAndCapture({"printf", "%s", odd}), odd);
  EXPECT_FALSE(TestEnvironment::ReadFile(env.Path("injected")).size() > 0);
}

TEST_F(ShellTest, SpawnDetachedStartsTheProgramAndReturnsAtOnce) {
  const std::string marker = env.Path("started");
  ASSERT_TRUE(SpawnDetached({"sh", "-c", "echo done > \"$0\"", marker}));
  // The detached program writes its file at some later time, so this looks up to 500 times, 10 ms
  // apart.
  for (int i = 0; i < 500 && TestEnvironment::ReadFile(marker).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(TestEnvironment::ReadFile(marker), "done\n");
  EXPECT_FALSE(SpawnDetached({"no-such-program-here"}));
  EXPECT_FALSE(ShellOpen(""));
}

}  // namespace
}  // namespace qx::test
