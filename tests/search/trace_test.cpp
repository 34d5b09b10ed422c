#include "search/trace.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

class TraceTest : public test::QuarrixTest {
 protected:
  ~TraceTest() override { unsetenv("QUARRIX_TRACE"); }
};

// Without a file named, nothing is written anywhere: run in an empty working folder, which a
// default file (a "trace.log" beside the program's working folder) would show up in.
TEST_F(TraceTest, WritesNothingWithoutTheVariable) {
  const std::string folder = env.Path("working");
  std::filesystem::create_directories(folder);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  unsetenv("QUARRIX_TRACE");
  Trace("qxKernel::IndexData open database OK!");
  setenv("QUARRIX_TRACE", "", 1);
  Trace("Close query: si_qx->Busy");
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(TraceTest, AppendsLinesToTheNamedFile) {
  const std::string log = env.WriteFile("trace.log", "earlier\n");
  setenv("QUARRIX_TRACE", log.c_str(), 1);
  Trace("qxKernel::IndexData open database OK!");
  Trace("Close query: si_qx->Busy");
  EXPECT_EQ(test::TestEnvironment::ReadFile(log),
            "earlier\nqxKernel::IndexData open database OK!\nClose query: si_qx->Busy\n");
}

TEST_F(TraceTest, UnwritablePathIsIgnored) {
  setenv("QUARRIX_TRACE", env.Path("no/such/folder/trace.log").c_str(), 1);
  Trace("lost");
  EXPECT_FALSE(DirectoryExists(env.Path("no")));
}

}  // namespace
}  // namespace qx
