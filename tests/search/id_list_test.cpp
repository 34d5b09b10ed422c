/*
 * Tests union, intersection and subtraction of identifier lists, and the bounds-checked read
 * IDListAt. Order and duplicates matter throughout, so results are compared as whole sequences and
 * not as sets. A table covers the rules one by one, a large case checks order at scale, and random
 * lists are compared with slow reference versions that state the same rules by linear search.
 */
#include "common/id_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace qx {
namespace {

using Ids = std::vector<uint32_t>;

enum class Op { Union, Intersect, Subtract };

struct SetCase {
  const char* name;
  Op op;
  Ids target;
  Ids other;
  Ids expected;
};

class IdListOperations : public ::testing::TestWithParam<SetCase> {};

void Apply(Op op, TIDList& target, const TIDList& other) {
  switch (op) {
    case Op::Union: IDListUnion(target, other); break;
    case Op::Intersect: IDListIntersect(target, other); break;
    case Op::Subtract: IDListSubtract(target, other); break;
  }
}

TEST_P(IdListOperations, KeepTheOrderOfTheSurvivingList) {
  const SetCase& c = GetParam();
  TIDList target = TIDList(c.target);
  Apply(c.op, target, TIDList(c.other));
  EXPECT_EQ(target.Items(), c.expected);
}

// Each row holds a name, the operation, the target, the other list and the result. Duplicates
// follow different rules: union adds a new identifier once but leaves repeats already in the
// target, intersection keeps every repeat of a match, and subtraction takes away one occurrence
// per entry. {4, 7, 4, 4} minus {4, 4} therefore leaves {7, 4}.
const SetCase kSetCases[] = {
    {"UnionAppendsNewInSourceOrder", Op::Union, {5, 3, 9}, {7, 3, 1, 5, 2}, {5, 3, 9, 7, 1, 2}},
    {"UnionAddsSourceDuplicatesOnce", Op::Union, {4}, {8, 8, 4, 6, 8, 6}, {4, 8, 6}},
    {"UnionIntoEmptyCopiesWithoutDuplicates", Op::Union, {}, {3, 1, 3, 2, 1}, {3, 1, 2}},
    {"UnionOfEmptySourceChangesNothing", Op::Union, {2, 2, 1}, {}, {2, 2, 1}},
    {"IntersectKeepsTargetOrder", Op::Intersect, {9, 1, 7, 3, 5}, {5, 3, 4, 9}, {9, 3, 5}},
    {"IntersectWithEmptyEmpties", Op::Intersect, {1, 2, 3}, {}, {}},
    {"IntersectKeepsTargetDuplicates", Op::Intersect, {2, 6, 2}, {2}, {2, 2}},
    {"IntersectOfEmptyTarget", Op::Intersect, {}, {1, 2}, {}},
    {"SubtractRemovesFirstOccurrence", Op::Subtract, {4, 7, 4, 1}, {4, 9}, {7, 4, 1}},
    {"SubtractRepeatedRemovesAsManyOccurrences", Op::Subtract, {4, 7, 4, 4}, {4, 4}, {7, 4}},
    {"SubtractKeepsTargetOrder", Op::Subtract, {8, 6, 4, 2}, {6, 2}, {8, 4}},
    {"SubtractEmptyChangesNothing", Op::Subtract, {3, 1}, {}, {3, 1}},
};

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
std::string CaseName(const ::testing::TestParamInfo<SetCase>& param_info) {
  return param_info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, IdListOperations, ::testing::ValuesIn(kSetCases), CaseName);

TEST(IdList, OperationsWithItselfAsTheOtherList) {
  TIDList united{3, 1, 3};
  IDListUnion(united, united);
  EXPECT_EQ(united.Items(), (Ids{3, 1, 3}));

  TIDList intersected{4, 2, 8};
  IDListIntersect(intersected, intersected);
  EXPECT_EQ(intersected.Items(), (Ids{4, 2, 8}));

  TIDList subtracted{4, 2, 4};
  // Each entry strikes out one occurrence, so both 4s go only if the other list is read in full
  // while the same list is being changed.
  IDListSubtract(subtracted, subtracted);
  EXPECT_EQ(subtracted.Count(), 0u);
}

TEST(IdList, LargeListsKeepTheirOrder) {
  // Overlapping halves of a million identifiers, in descending order so that no sort can pass.
  constexpr uint32_t kCount = 1'000'000;
  TIDList target;
  TIDList source;
  for (uint32_t i = kCount; i >= 1; --i) target.Add(i);
  // Runs from 1,500,000 down to 500,001, so 500,001 to 1,000,000 is in both lists. The union
  // appends 1,500,000 down to 1,000,001 after the target's own entries.
  for (uint32_t i = kCount + kCount / 2; i > kCount / 2; --i) source.Add(i);

  TIDList united = target;
  IDListUnion(united, source);
  ASSERT_EQ(united.Count(), kCount + kCount / 2);
  EXPECT_EQ(united[0], kCount);
  EXPECT_EQ(united[kCount], kCount + kCount / 2);
  EXPECT_EQ(united[united.Count() - 1], kCount + 1);

  IDListIntersect(target, source);
  ASSERT_EQ(target.Count(), kCount / 2);
  EXPECT_EQ(target[0], kCount);
  EXPECT_EQ(target[target.Count() - 1], kCount / 2 + 1);
}

// The operations written out the slow, obvious way (linear searches, strike out with 0, pack), as
// a reference for random lists full of duplicates, hash collisions and struck-out zeros.
Ids Packed(Ids ids) {
  // Zero means struck out, so zeros already in the input vanish here as well. ReferenceUnion does
  // not pack and keeps them.
  std::erase(ids, 0u);
  return ids;
}

Ids ReferenceUnion(Ids target, const Ids& source) {
  for (const uint32_t id : source) {
    // Searches the growing target, so a repeated source entry finds its first copy and is not
    // added again.
    if (std::find(target.begin(), target.end(), id) == target.end()) target.push_back(id);
  }
  return target;
}

Ids ReferenceIntersect(Ids target, const Ids& other) {
  for (uint32_t& id : target) {
    if (std::find(other.begin(), other.end(), id) == other.end()) id = 0;
  }
  return Packed(target);
}

Ids ReferenceSubtract(Ids target, const Ids& other) {
  for (const uint32_t id : other) {
    // Finds the first occurrence still left, since earlier ones have been overwritten with 0.
    const auto found = std::find(target.begin(), target.end(), id);
    if (found != target.end()) *found = 0;
  }
  return Packed(target);
}

TEST(IdList, MatchesTheLinearSearchDefinitionOnRandomLists) {
  std::mt19937 random(20240601);
  // The range 0 to 4 forces many duplicates and zeros, 50 mixes hits and misses, and 4000000000
  // gives mostly distinct values, many of them above the signed 32-bit limit.
  for (const uint32_t range : {4u, 50u, 4000000000u}) {
    std::uniform_int_distribution<uint32_t> pick(0, range);
    std::uniform_int_distribution<std::size_t> length(0, 300);
    for (int round = 0; round < 200; ++round) {
      Ids a(length(random));
      Ids b(length(random));
      for (uint32_t& id : a) id = pick(random);
      for (uint32_t& id : b) id = pick(random);
      SCOPED_TRACE(::testing::Message() << "range " << range << " round " << round);

      TIDList target = TIDList(a);
      IDListUnion(target, TIDList(b));
      ASSERT_EQ(target.Items(), ReferenceUnion(a, b));
      // The target is rebuilt before each operation because the previous one changed it in place.
      target = TIDList(a);
      IDListIntersect(target, TIDList(b));
      ASSERT_EQ(target.Items(), ReferenceIntersect(a, b));
      target = TIDList(a);
      IDListSubtract(target, TIDList(b));
      ASSERT_EQ(target.Items(), ReferenceSubtract(a, b));
    }
  }
}

class IdListAt : public test::QuarrixTest {};

TEST_F(IdListAt, ReadsEntriesAndReportsIndexAtCountOnce) {
  const TIDList list{11, 22, 33};
  MessageOnce once;
  EXPECT_EQ(IDListAt(list, 0, &once), 11u);
  EXPECT_EQ(IDListAt(list, 2, &once), 33u);
  EXPECT_TRUE(env.Messages().empty());

  // The index equal to Count is the first one out of bounds. Both bad reads return 0 but share one
  // MessageOnce, so only the first shows the message.
  EXPECT_EQ(IDListAt(list, list.Count(), &once), 0u);
  EXPECT_EQ(IDListAt(list, list.Count() + 5, &once), 0u);
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].text, "TIDList:: Index out of bounds !");
  EXPECT_EQ(list.Items(), (Ids{11, 22, 33}));
}

TEST_F(IdListAt, WithoutMessageOnceReportsEveryTime) {
  const TIDList empty;
  EXPECT_EQ(IDListAt(empty, 0), 0u);
  EXPECT_EQ(IDListAt(empty, 0), 0u);
  EXPECT_EQ(env.Messages().size(), 2u);
}

}  // namespace
}  // namespace qx
