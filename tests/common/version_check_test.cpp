#include "common/version_check.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

TEST(VersionCheckTest, MatchVersionEntry) {
  struct Case {
    const char* entry;
    const char* list;
    bool match;
  };
  const Case cases[] = {
      {"DataSource|1.0.0.1", "DataSource|1.0.0.1", true},     // equal version
      {"DataSource|3.21.1", "DataSource|3.0.0.1", true},      // byte-wise not lower
      {"DataSource|10", "DataSource|1.0.0.1", true},          // "10" sorts after "1.0.0.1"
      {"DataSource|1.0.0.0", "DataSource|1.0.0.1", false},    // lower
      {"DataSource|2", "DataSource|10", true},                // byte-wise, not numeric
      {"DataSource", "DataSource|1.0.0.1", true},             // no bar: version "DataSource"
      {"datasource|9", "DataSource|1.0.0.1", false},          // names are case-sensitive
      {"DataSource|", "DataSource|1.0.0.1", false},           // empty version
      {"|9", "|1", false},                                    // empty name
      {"DataSource|9", "", false},                            // no lines
      {"DataSource|2", "Other|1\r\nDataSource|3\nDataSource|2\rX|0", true},  // any line end
      {"DataSource|2", "Other|1\r\nDataSource|3\n", false},
      {"DataSource|2", "DataSource", false},  // a line without a bar has the version "DataSource"
      {"Kernel|\xE0", "Kernel|z", true},      // bytes compare unsigned
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchVersionEntry(c.entry, c.list), c.match) << c.entry << " / " << c.list;
  }
}

TEST(VersionCheckTest, CheckEnvironmentLooksAtTheSecondLineOnly) {
  const std::string list = "Quarrix|3.21.1\r\nDataSource|1.0.0.1\r\n";
  struct Case {
    std::string environment;
    bool ok;
  };
  const Case cases[] = {
      {"anything\r\nQuarrix|3.21.1", true},
      {"anything\nDataSource|1.0.0.2\nignored", true},
      {"anything\rQuarrix|3.30", true},
      {"Quarrix|3.21.1\r\nQuarrix|3.0", false},  // the first line is not examined
      {"Quarrix|3.21.1", false},                 // fewer than two lines
      {"Quarrix|3.21.1\r\n", false},
      {"", false},
      {"first\r\n\r\nQuarrix|3.21.1", false},  // the second line is empty
  };
  for (const Case& c : cases) EXPECT_EQ(CheckEnvironment(c.environment, list), c.ok) << c.environment;
}

}  // namespace
}  // namespace qx
