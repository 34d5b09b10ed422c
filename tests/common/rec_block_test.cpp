/*
 * Checks the field list that carries a record's named texts and binary data. One schema of five
 * fields feeds the lookup, constructor and move tests, while the other tests build small blocks or
 * single fields of their own. Lookups give the first matching field or null, and the flag lookup
 * compares the whole flag word. A field's number, group and flags travel apart from its texts:
 * they can come from a schema field, be set later by SetIdentity, or be dropped by CopyFields.
 */
#include "common/rec_block.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qx {
namespace {

// A schema such as a data source describes: fields with names, numbers and flags, no values.
TRecBlock MakeSchema() {
  TRecBlock schema;
  // The constructor used here takes no name or group, so both are set before the block takes
  // ownership of the field.
  auto add = [&schema](const char* name, uint16_t id, uint16_t group, uint16_t flags) {
    auto field = std::make_unique<TRecString>(id, flags, "", "");
    field->Name = name;
    field->Group = group;
    schema.Add(std::move(field));
  };
  add("TXT", 1, 0, RF_INDEXED);
  add("NAME", 2, 0, RF_INDEXED | RF_STORED);
  add("DD", 3, 1, DESCRIPTOR_FIELD);
  add("SD", 4, 1, KEY_FIELD);
  // Differs from the first field only in the case of its name and has the same flag word, so it
  // serves both the case test and the first-match test.
  add("txt", 5, 0, RF_INDEXED);
  return schema;
}

TEST(RecBlockTest, FindsTheFirstFieldByNameFlagWordAndNumber) {
  const TRecBlock schema = MakeSchema();
  ASSERT_NE(schema.FindByName("TXT"), nullptr);
  EXPECT_EQ(schema.FindByName("TXT")->Id, 1);
  EXPECT_EQ(schema.FindByName("txt")->Id, 5);  // names are case-sensitive
  EXPECT_EQ(schema.FindByName("Txt"), nullptr);
  EXPECT_EQ(schema.FindByFlags(DESCRIPTOR_FIELD)->Name, "DD");
  EXPECT_EQ(schema.FindByFlags(KEY_FIELD)->Name, "SD");
  EXPECT_EQ(schema.FindByFlags(RF_INDEXED)->Name, "TXT");  // first of two, exact word only
  EXPECT_EQ(schema.FindByFlags(RF_STORED), nullptr);       // NAME has more bits than that
  EXPECT_EQ(schema.FindById(4)->Name, "SD");
  EXPECT_EQ(schema.FindById(9), nullptr);
}

// Setting one more bit is enough to hide a field from FindByFlags, because the lookup wants an
// equal word and not just the descriptor bits. The field itself stays in the block, and the
// pointer to it stays valid.
TEST(RecBlockTest, DeletedDescriptorNoLongerMatchesTheDescriptorFlagWord) {
  TRecBlock stored;
  stored.Add(std::make_unique<TRecString>(3, DESCRIPTOR_FIELD, "", "A1|10823|/doc/r.txt"));
  TRecString* descriptor = stored.FindByFlags(DESCRIPTOR_FIELD);
  ASSERT_NE(descriptor, nullptr);
  descriptor->Flags |= RF_DELETED;
  EXPECT_EQ(descriptor->Flags, 0x8022);
  EXPECT_EQ(stored.FindByFlags(DESCRIPTOR_FIELD), nullptr);
}

// The empty name, flag word 0 and number 0 are what a field without identity would hold, so null
// results here show that no such field was added.
TEST(RecBlockTest, EmptyBlockFindsNothingAndIgnoresNullFields) {
  TRecBlock block;
  block.Add(nullptr);
  EXPECT_TRUE(block.Items.empty());
  EXPECT_EQ(block.Cursor, 0);
  EXPECT_EQ(block.FindByName(""), nullptr);
  EXPECT_EQ(block.FindByFlags(0), nullptr);
  EXPECT_EQ(block.FindById(0), nullptr);
  // Pushing straight into Items goes around the null check in Add, so a lookup has to skip null
  // entries before it reads a field.
  block.Items.push_back(nullptr);  // a list filled by hand may hold a null entry
  EXPECT_EQ(block.FindById(0), nullptr);
}

TEST(RecBlockTest, ConstructorsTakeIdentityFromTheirSource) {
  const TRecBlock schema = MakeSchema();
  const TRecString term(*schema.FindByName("DD"), "attr", "ab|1|/x");
  EXPECT_EQ(term.Name, "DD");
  EXPECT_EQ(term.Id, 3);
  EXPECT_EQ(term.Group, 1);
  EXPECT_EQ(term.Flags, DESCRIPTOR_FIELD);
  EXPECT_EQ(term.Attribute, "attr");
  EXPECT_EQ(term.Value, "ab|1|/x");
  EXPECT_FALSE(term.Data.has_value());

  // The explicit length is needed because the literal starts with a zero byte and would otherwise
  // become an empty string.
  const TRecString converted("TXT", "text", std::string("\0\1\2", 3));
  EXPECT_EQ(converted.Name, "TXT");
  EXPECT_EQ(converted.Id, 0);
  EXPECT_EQ(converted.Group, 0);
  EXPECT_EQ(converted.Flags, 0);
  EXPECT_EQ(converted.Value, "text");
  ASSERT_TRUE(converted.Data.has_value());
  EXPECT_EQ(converted.DataSize(), 3);

  const TRecString restored(7, RF_STORED | RF_BINARY, "a", "", std::string("xy"));
  EXPECT_EQ(restored.Id, 7);
  EXPECT_EQ(restored.Flags, RF_STORED | RF_BINARY);
  EXPECT_EQ(restored.Group, 0);
  EXPECT_EQ(restored.Name, "");
  EXPECT_EQ(restored.DataSize(), 2);
  // A field without data reports size 0, as an empty one would; only Data.has_value() tells the
  // two apart.
  EXPECT_EQ(TRecString("N", "v").DataSize(), 0);
}

TEST(RecBlockTest, SetIdentityAppliesOnlyWhenNameOrIdMatches) {
  struct Case {
    const char* label;
    uint16_t id;
    const char* name;
    bool applies;
  };
  // The field under test is named "TXT" and has Id 0, so the "same id" case matches through the
  // number 0 although the names differ.
  const Case cases[] = {
      {"same name", 9, "TXT", true},
      {"same id", 0, "OTHER", true},
      {"neither", 9, "OTHER", false},
      {"name differs in case", 9, "txt", false},
  };
  for (const Case& c : cases) {
    TRecString field("TXT", "v");  // Id 0
    field.SetIdentity(c.id, 2, RF_INDEXED, c.name);
    if (c.applies) {
      EXPECT_EQ(field.Id, c.id) << c.label;
      EXPECT_EQ(field.Group, 2) << c.label;
      EXPECT_EQ(field.Flags, RF_INDEXED) << c.label;
    } else {
      EXPECT_EQ(field.Id, 0) << c.label;
      EXPECT_EQ(field.Group, 0) << c.label;
      EXPECT_EQ(field.Flags, 0) << c.label;
    }
    EXPECT_EQ(field.Name, "TXT") << c.label;  // the name itself never changes
  }
}

TEST(RecBlockTest, CopyFieldsKeepsTextsDuplicatesDataAndResetsIdentity) {
  TRecBlock source;
  // Flags, group and attribute all start out non-empty, so that the checks below can see
  // CopyFields reset them.
  auto text = std::make_unique<TRecString>(1, RF_INDEXED | RF_STORED | RF_ATTRIBUTE, "attr", "hello");
  text->Name = "TXT";
  text->Group = 4;
  source.Add(std::move(text));
  auto binary = std::make_unique<TRecString>(2, DESCRIPTOR_FIELD, "", "",
                                             std::string("\xFF\0bin", 5));
  binary->Name = "DD";
  source.Add(std::move(binary));
  // A cursor other than 0 shows that the copy starts at its own beginning and does not take over
  // the source's position.
  source.Cursor = 2;

  TRecBlock copy = TRecBlock::CopyFields(source.Items);
  ASSERT_EQ(copy.Items.size(), 2u);
  EXPECT_EQ(copy.Cursor, 0);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(copy.Items[i]->Name, source.Items[i]->Name);
    EXPECT_EQ(copy.Items[i]->Value, source.Items[i]->Value);
    EXPECT_EQ(copy.Items[i]->Data, source.Items[i]->Data);
    EXPECT_EQ(copy.Items[i]->Id, 0);
    EXPECT_EQ(copy.Items[i]->Group, 0);
    EXPECT_EQ(copy.Items[i]->Flags, 0);
    EXPECT_EQ(copy.Items[i]->Attribute, "");
  }
  EXPECT_EQ(copy.FindByFlags(DESCRIPTOR_FIELD), nullptr);  // a copy is never stored by flag
  EXPECT_FALSE(copy.Items[0]->Data.has_value());

  // The copy owns its own bytes: the source can change or die without touching them.
  source.Items[1]->Data->assign("zz");
  // Clear empties the source's list, so the checks after it read only what the copy holds. Five
  // bytes must remain, the embedded zero included.
  source.Clear();
  EXPECT_EQ(*copy.Items[1]->Data, std::string("\xFF\0bin", 5));
  EXPECT_EQ(copy.Items[1]->DataSize(), 5);
}

// A defaulted move would empty the vector but leave a plain integer as it was, so a Cursor of 0 in
// the source depends on the move resetting it. Code that reuses a moved-from block relies on both.
TEST(RecBlockTest, ClearAndMoveLeaveAnEmptyBlock) {
  TRecBlock block = MakeSchema();
  block.Cursor = 3;
  TRecBlock moved(std::move(block));
  EXPECT_EQ(moved.Items.size(), 5u);
  EXPECT_EQ(moved.Cursor, 3);
  EXPECT_TRUE(block.Items.empty());  // NOLINT(bugprone-use-after-move): documented state
  EXPECT_EQ(block.Cursor, 0);

  // Move assignment into the emptied block must make it fully usable again, with fields and cursor
  // together.
  block = std::move(moved);
  EXPECT_EQ(block.Items.size(), 5u);
  EXPECT_EQ(block.Cursor, 3);

  block.Clear();
  EXPECT_TRUE(block.Items.empty());
  EXPECT_EQ(block.Cursor, 0);
  EXPECT_EQ(block.FindByName("TXT"), nullptr);
}

}  // namespace
}  // namespace qx
