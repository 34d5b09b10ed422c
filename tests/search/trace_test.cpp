#include "search/trace.h"

#include <stdlib.h>

#include <string>

#include "platform/files.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

class TraceTest : public test::QuarrixTest {
 protected:
  ~TraceTest() override { unsetenv("QUARRIX_TRACE"); }
};

TEST_F(TraceTest, WritesNothingWithoutTheVariable) {
  unsetenv("QUARRIX_TRACE");
  Trace("qxKernel::IndexData open database OK!");
  setenv("QUARRIX_TRACE", "", 1);
  Trace("Close query: si_qx->Busy");
  // Nothing may appear anywhere, in particular not a file named by an empty path.
  EXPECT_FALSE(FileExists(env.Path("trace.log")));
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
