#include "engine/pending_items.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "engine/index_format.h"

namespace qx {
namespace {

constexpr int32_t kItem = 40;

int64_t ItemOffset(int64_t item) { return kBlockHeaderSize + item * kItem; }

// What the file holds under an item that is not pending yet.
std::string FileItem(int64_t offset) { return std::string(kItem, static_cast<char>(offset & 0x7F)); }

// Appends and changes in any order, adjacent or scattered, and runs that fill up: every item reads
// back as a plain map of items says, Holds agrees, and the runs handed to a commit are in file
// order, do not overlap, join up only adjacent items and carry exactly the pending bytes.
TEST(PendingItemsTest, RunsHoldWhatAMapOfItemsHolds) {
  std::mt19937 random(7);
  PendingItems pending;
  pending.Reset(kItem);
  std::map<int64_t, std::string> model;
  // Mostly items appended one after another (a growing file), some changes of earlier items and
  // some far away, so runs are extended, started before and after others, and filled to their end.
  const int64_t most_items = 2 * static_cast<int64_t>(PendingItems::kRunBytes) / kItem + 500;
  int64_t next_append = 0;
  for (int step = 0; step < 20000; ++step) {
    const unsigned kind = random() % 10;
    if (kind < 6 && next_append < most_items) {
      const int64_t offset = ItemOffset(next_append++);
      const std::string content(kItem, static_cast<char>('a' + step % 26));
      pending.Append(offset, content.data());
      model[offset] = content;
      continue;
    }
    const int64_t offset = ItemOffset(static_cast<int64_t>(random() % (most_items + 200)));
    const int64_t within = static_cast<int64_t>(random() % (kItem - 4));
    const char change[4] = {'W', static_cast<char>(step), 'X', 'Y'};
    ASSERT_TRUE(pending.Write(offset + within, change, sizeof change, [](int64_t start, char* out) {
      const std::string item = FileItem(start);
      item.copy(out, item.size());
      return true;
    }));
    std::string& item = model.try_emplace(offset, FileItem(offset)).first->second;
    item.replace(static_cast<size_t>(within), sizeof change, change, sizeof change);
  }

  int64_t bytes = 0;
  for (const auto& [offset, content] : model) {
    ASSERT_TRUE(pending.Holds(offset + 3));
    std::string read(kItem, '\0');
    pending.Read(offset, read.data(), kItem);
    ASSERT_EQ(read, content) << offset;
    bytes += kItem;
  }
  EXPECT_FALSE(pending.Holds(ItemOffset(most_items + 300)));
  EXPECT_EQ(pending.Bytes(), bytes);

  std::map<int64_t, std::string> from_runs;
  int64_t run_end = 0;
  pending.ForEachRun([&](int64_t offset, const char* data, int64_t size) {
    EXPECT_GE(offset, run_end);
    EXPECT_EQ(size % kItem, 0);
    EXPECT_LE(size, static_cast<int64_t>(PendingItems::kRunBytes));
    for (int64_t at = 0; at < size; at += kItem) {
      from_runs[offset + at] = std::string(data + at, kItem);
    }
    run_end = offset + size;
  });
  EXPECT_EQ(from_runs, model);

  pending.Clear();
  EXPECT_TRUE(pending.Empty());
  EXPECT_EQ(pending.Bytes(), 0);
  EXPECT_FALSE(pending.Holds(ItemOffset(0)));
}

// An item whose file bytes cannot be read is not made pending.
TEST(PendingItemsTest, AWriteWhoseItemCannotBeLoadedChangesNothing) {
  PendingItems pending;
  pending.Reset(kItem);
  const char change[2] = {'x', 'y'};
  EXPECT_FALSE(pending.Write(ItemOffset(3), change, 2, [](int64_t, char*) { return false; }));
  EXPECT_TRUE(pending.Empty());
  EXPECT_FALSE(pending.Holds(ItemOffset(3)));
}

}  // namespace
}  // namespace qx
