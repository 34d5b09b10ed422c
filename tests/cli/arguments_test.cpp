// The command line of quarrix-cli.
#include "cli/arguments.h"

#include <gtest/gtest.h>

namespace qx::cli {
namespace {

// A list option such as --type takes words up to the next option, --page takes just one, and
// --desc takes none. That is why "extra", after the 3, joins "Docs" as a plain word.
TEST(CliArgumentsTest, CommandWordsAndOptions) {
  const Arguments args = ParseArguments(
      {"create", "Docs", "--type", "txt", "html", "--dir", "/a", "--desc", "--page", "3", "extra"});
  EXPECT_EQ(args.Error, "");
  EXPECT_EQ(args.Command, "create");
  EXPECT_EQ(args.Words, (std::vector<std::string>{"Docs", "extra"}));
  EXPECT_EQ(args.Values("type"), (std::vector<std::string>{"txt", "html"}));
  EXPECT_EQ(args.Value("page", ""), "3");
  EXPECT_TRUE(args.Has("desc"));
  EXPECT_FALSE(args.Has("json"));
}

// An option directly after --type is not taken as its value, so the missing value is reported.
TEST(CliArgumentsTest, Errors) {
  EXPECT_EQ(ParseArguments({"search", "--bogus"}).Error, "unknown option --bogus");
  EXPECT_EQ(ParseArguments({"search", "--page"}).Error, "option --page needs a value");
  EXPECT_EQ(ParseArguments({"create", "--type", "--dir", "x"}).Error,
            "option --type needs a value");
  EXPECT_TRUE(ParseArguments({"-h"}).Has("help"));
}

}  // namespace
}  // namespace qx::cli
