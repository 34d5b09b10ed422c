#include "datasource/zone_descriptor.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "common/descriptor.h"
#include "common/dos_date.h"
#include "tests/platform/scoped_env.h"

namespace qx {
namespace {

class ZoneDescriptorTest : public ::testing::Test {
 protected:
  void SetUp() override { tzset(); }
  void TearDown() override { tzset(); }

  static std::time_t Utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm moment{};
    moment.tm_year = year - 1900;
    moment.tm_mon = month - 1;
    moment.tm_mday = day;
    moment.tm_hour = hour;
    moment.tm_min = minute;
    moment.tm_sec = second;
    return timegm(&moment);
  }

  test::ScopedEnv utc_{"TZ", "UTC"};
};

TEST_F(ZoneDescriptorTest, StampHoldsDosTimeAboveDosDate) {
  struct Case {
    std::time_t moment;
    uint32_t stamp;
  };
  const Case cases[] = {
      // 2001-03-07: date 0x2A67; 13:45:30 -> 13 << 11 | 45 << 5 | 15.
      {Utc(2001, 3, 7, 13, 45, 30), 0x6DAF2A67},
      // From 16:00 on the high bit is set and the number is negative.
      {Utc(2001, 3, 7, 17, 0, 1), 0x88002A67},
      // Before 1980 and after 2107 the moment is clamped to the ends of the DOS range.
      {Utc(1970, 1, 1, 12, 0, 0), 0x00000021},
      {Utc(2200, 6, 1, 0, 0, 0), 0xBF7DFF9F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(DosTimeStamp(c.moment)), c.stamp) << c.moment;
  }
}

TEST_F(ZoneDescriptorTest, UsesLocalTime) {
  const test::ScopedEnv east("TZ", "UTC-3");
  tzset();
  // 23:00 UTC on March 6th is 02:00 on March 7th three hours east.
  EXPECT_EQ(static_cast<uint32_t>(DosTimeStamp(Utc(2001, 3, 6, 23, 0, 0))), 0x10002A67u);
}

TEST_F(ZoneDescriptorTest, DescriptorParsesBackWithItsDate) {
  const int32_t stamp = DosTimeStamp(Utc(2001, 3, 7, 17, 0, 1));
  const std::string descriptor = MakeZoneDescriptor("TxtConv", stamp, "/docs/a b.txt");
  EXPECT_EQ(descriptor, "TxtConv|" + std::to_string(stamp) + "|/docs/a b.txt");
  const DescriptorParts parts = ParseDescriptor(descriptor);
  EXPECT_EQ(parts.FirstToken, "TxtConv");
  EXPECT_EQ(parts.Number, stamp);
  EXPECT_EQ(parts.Path, "/docs/a b.txt");
  EXPECT_EQ(FormatDosDate(static_cast<uint16_t>(parts.Number)), "2001.03.07");
}

}  // namespace
}  // namespace qx
