/*
 * Runs one table of texts through ParseInt32 and compares each result with the expected optional,
 * where nullopt stands for a refused text.
 */
#include "platform/number.h"

#include <gtest/gtest.h>

#include <optional>

namespace qx {
namespace {

TEST(NumberTest, ParsesStrictDecimalIntegers) {
  const struct {
    const char* text;
    // The whole text must be a number in range: "2147483647" parses, one more gives nullopt
    // instead of wrapping, and "12abc" does not yield 12.
    std::optional<int32_t> value;
  } cases[] = {
      {"0", 0},
      {"7", 7},
      {"+7", 7},
      {"-7", -7},
      {"-0", 0},
      {"0042", 42},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {" 7", std::nullopt},
      {"7 ", std::nullopt},
      {"12abc", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt32(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace qx
