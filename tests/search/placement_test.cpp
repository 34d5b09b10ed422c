/*
 * Checks how four comma-separated numbers turn into a placement and back, and which registry root
 * supplies a stored one. A table drives the parser through good and damaged text, and small tests
 * cover the size check and the formatter. The last test fills the machine root before the user
 * root, so each read shows which of them wins.
 */
#include "search/placement.h"

#include <string>

#include "search/settings_registry.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

struct ParseCase {
  const char* text;
  Placement expected;
};

class PlacementParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PlacementParse, TakesTheLeadingNumberOfEachPart) {
  EXPECT_EQ(ParsePlacement(GetParam().text), GetParam().expected);
}

// Parts that are missing or do not start with a number give 0, and a fifth part is ignored.
// Numbers beyond int stop at its limits. The lowest one is written as a difference because
// 2147483648 does not fit in an int.
INSTANTIATE_TEST_SUITE_P(
    Table, PlacementParse,
    ::testing::Values(ParseCase{"10,20,0,300", {10, 20, 0, 300}},
                      ParseCase{"garbage", {0, 0, 0, 0}},
                      ParseCase{" 10 , 20 ,\t30 , 40 ", {10, 20, 30, 40}},
                      ParseCase{"12px,7abc,x,5", {12, 7, 0, 5}},
                      ParseCase{"-5,-6,100,200", {-5, -6, 100, 200}},
                      ParseCase{"1,2", {1, 2, 0, 0}},
                      ParseCase{"1,2,3,4,5", {1, 2, 3, 4}},
                      ParseCase{",,,", {0, 0, 0, 0}},
                      ParseCase{"", {0, 0, 0, 0}},
                      ParseCase{"99999999999,-99999999999,1,1",
                                {2147483647, -2147483647 - 1, 1, 1}}));

TEST(Placement, SizeNeedsWidthAndHeight) {
  EXPECT_FALSE(ParsePlacement("10,20,0,300").HasSize());
  EXPECT_FALSE(ParsePlacement("10,20,300,0").HasSize());
  EXPECT_TRUE(ParsePlacement("10,20,300,200").HasSize());
}

TEST(Placement, FormatHasNoSpaces) {
  EXPECT_EQ(FormatPlacement({-4, 0, 640, 480}), "-4,0,640,480");
}

class PlacementStore : public test::QuarrixTest {
 protected:
  const std::string key = std::string(SettingsKey) + "\\Config\\Common";
};

TEST_F(PlacementStore, UserValueFirstThenMachineValueElseNothing) {
  EXPECT_EQ(ReadPlacement(key, "FMain"), std::nullopt);

  RegWriteStr(RegRoot::LocalMachine, key, "FMain", "1,2,3,4");
  EXPECT_EQ(ReadPlacement(key, "FMain"), (Placement{1, 2, 3, 4}));

  // The machine value stays stored, so reading the new numbers proves precedence, not replacement.
  ASSERT_TRUE(WritePlacement(key, "FMain", {50, 60, 700, 500}));
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, "FMain"), "50,60,700,500");
  EXPECT_EQ(ReadPlacement(key, "FMain"), (Placement{50, 60, 700, 500}));
}

}  // namespace
}  // namespace qx
