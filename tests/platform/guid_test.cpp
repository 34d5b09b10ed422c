#include "platform/guid.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "platform/com_types.h"

namespace qx {
namespace {

constexpr GUID kSample{
    0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
constexpr const char* kSampleText = "{12345678-9ABC-DEF0-0123-456789ABCDEF}";

TEST(GuidTest, FormatsFieldsInTheirWrittenOrder) {
  EXPECT_EQ(FormatGuid(kSample), kSampleText);
  EXPECT_EQ(FormatGuid(GUID{}), "{00000000-0000-0000-0000-000000000000}");
  EXPECT_EQ(FormatGuid(IID_IUnknown), "{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(FormatGuid(IID_IClassFactory), "{00000001-0000-0000-C000-000000000046}");
  EXPECT_EQ(FormatGuid(IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
}

TEST(GuidTest, ParsesWhatItFormatsInEitherLetterCase) {
  GUID parsed;
  ASSERT_TRUE(ParseGuid(kSampleText, parsed));
  EXPECT_EQ(parsed, kSample);
  GUID lower;
  ASSERT_TRUE(ParseGuid("{12345678-9abc-def0-0123-456789abcdef}", lower));
  EXPECT_EQ(lower, kSample);
  EXPECT_NE(kSample, IID_IUnknown);
}

TEST(GuidTest, RefusesAnythingButTheExactForm) {
  const std::string with_nul = std::string("{12345678-9ABC-DEF0-0123-456789ABCDE") + '\0' + "}";
  const char* const cases[] = {
      "",
      "{}",
      "12345678-9ABC-DEF0-0123-456789ABCDEF",     // no braces
      "{12345678-9ABC-DEF0-0123-456789ABCDEF",    // no closing brace
      "{12345678-9ABC-DEF0-0123-456789ABCDEF}x",  // trailing byte
      " {12345678-9ABC-DEF0-0123-456789ABCDEF}",  // leading space
      "{12345678-9ABC-DEF0-0123456789ABCDEF0}",   // last hyphen missing
      "{1234567-89ABC-DEF0-0123-456789ABCDEF}",   // hyphen moved
      "{12345678-9ABC-DEF0-0123-456789ABCDEG}",   // not a hex digit
      "{+2345678-9ABC-DEF0-0123-456789ABCDEF}",   // sign where a digit belongs
      "{ 2345678-9ABC-DEF0-0123-456789ABCDEF}",   // space where a digit belongs
      "{0x345678-9ABC-DEF0-0123-456789ABCDEF}",   // prefix where digits belong
  };
  for (std::string_view text : cases) {
    GUID out = kSample;
    EXPECT_FALSE(ParseGuid(text, out)) << text;
    EXPECT_EQ(out, kSample) << text;
  }
  GUID out = kSample;
  EXPECT_FALSE(ParseGuid(with_nul, out));
}

// Every byte at every position: the text parses exactly when a hex digit stands where a digit
// belongs, and what it parses to formats back to the text in upper case.
TEST(GuidTest, EverySingleByteChangeIsJudgedExactly) {
  const std::string valid = kSampleText;
  const auto is_hex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  };
  for (size_t position = 0; position < valid.size(); ++position) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string text = valid;
      text[position] = static_cast<char>(byte);
      const bool digit_place = is_hex(valid[position]);
      const bool expected = text == valid || (digit_place && is_hex(text[position]));
      GUID out;
      ASSERT_EQ(ParseGuid(text, out), expected) << "position " << position << " byte " << byte;
      if (expected) {
        EXPECT_EQ(FormatGuid(out), AnsiUpperCase(text));
      }
    }
  }
}

}  // namespace
}  // namespace qx
