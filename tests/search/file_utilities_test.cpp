#include "search/file_utilities.h"

#include <sys/stat.h>

#include <string>

#include "tests/support/test_env.h"

namespace qx {
namespace {

class FileUtilities : public test::QuarrixTest {};

TEST_F(FileUtilities, CanOpenOnlyReadableRegularFiles) {
  EXPECT_TRUE(CanOpenFile(env.WriteFile("doc.txt", "text")));
  EXPECT_TRUE(CanOpenFile(env.WriteFile("empty.txt", "")));
  EXPECT_FALSE(CanOpenFile(env.Path("missing.txt")));
  EXPECT_FALSE(CanOpenFile(env.Dir()));
  EXPECT_FALSE(CanOpenFile(""));

  // A FIFO without a writer would block a plain open: it must answer at once.
  const std::string fifo = env.Path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(CanOpenFile(fifo));
}

TEST(IsDrivePath, MeansAnAbsolutePathBelowTheRoot) {
  EXPECT_TRUE(IsDrivePath("/home"));
  EXPECT_TRUE(IsDrivePath("/a"));
  EXPECT_FALSE(IsDrivePath("/"));
  EXPECT_FALSE(IsDrivePath(""));
  EXPECT_FALSE(IsDrivePath("docs/a.txt"));
  EXPECT_FALSE(IsDrivePath("C:\\Docs"));
}

}  // namespace
}  // namespace qx
