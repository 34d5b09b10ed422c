/*
 * Parses zone texts written out as literals, one full and several at the edges, and compares the
 * resulting lists. Bars part a text into file types, folders and excluded folders, with CRLF
 * between entries.
 */
#include "datasource/zone_text.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(ZoneTextTest, SplitsTheThreeListsAndTheFileTypes) {
  // The blank line and the line break before each bar add no entries, so the folders come out as
  // exactly two.
  const auto zone = ParseZoneText(
      "TxtConv.TXT\r\nMSWordConv.DOC\nUniConv\r\n\r\nX.\r\n|/home/a\r\n/home/b\r\n|/home/a/old\r\n");
  ASSERT_TRUE(zone);
  ASSERT_EQ(zone->FileTypes.size(), 2u);  // "UniConv" names no extension, "X." an empty one
  EXPECT_EQ(zone->FileTypes[0].Converter, "TxtConv");
  EXPECT_EQ(zone->FileTypes[0].Extension, ".TXT");
  EXPECT_EQ(zone->FileTypes[1].Converter, "MSWordConv");
  EXPECT_EQ(zone->FileTypes[1].Extension, ".DOC");
  EXPECT_EQ(zone->Folders, (std::vector<std::string>{"/home/a", "/home/b"}));
  EXPECT_EQ(zone->ExcludedFolders, (std::vector<std::string>{"/home/a/old"}));
}

TEST(ZoneTextTest, EmptyListsAndMissingBars) {
  const auto empty = ParseZoneText("||");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->FileTypes.empty());
  EXPECT_TRUE(empty->Folders.empty());
  EXPECT_TRUE(empty->ExcludedFolders.empty());
  // Everything after the second bar belongs to the excluded folders.
  EXPECT_EQ(ParseZoneText("a.b|c|d|e")->ExcludedFolders, (std::vector<std::string>{"d|e"}));
  // Without two bars the parse yields no value, unlike "||", which gives three empty lists.
  EXPECT_FALSE(ParseZoneText(""));
  EXPECT_FALSE(ParseZoneText("TxtConv.TXT|/home"));
}

}  // namespace
}  // namespace qx
