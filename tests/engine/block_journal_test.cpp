/*
 * Writes a set of entries to a journal, reads them back and compares file, offset and bytes, then
 * alters copies of the journal one at a time and expects the reader to report each as Damaged.
 */
#include "engine/block_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace qx {
namespace {

// The i / 7 term shifts the pattern as it runs, so it does not simply repeat every 256 bytes and a
// misplaced stretch shows; Bytes(1, 1) is the single byte 17.
std::string Bytes(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 17 + i / 7) & 0xFF);
  return bytes;
}

class BlockJournalTest : public test::QuarrixTest {};

// Entries of every size, odd ones and ones larger than the writer's buffer among them, read back
// whole; a change anywhere in the file, or a cut, makes it damaged.
TEST_F(BlockJournalTest, WhatIsWrittenReadsBackAndAnyDamageIsSeen) {
  const std::vector<std::string> contents = {Bytes(1, 1), Bytes(7, 2), Bytes(13, 3),
                                             Bytes((size_t{3} << 20) + 5, 4), Bytes(40, 5),
                                             Bytes((size_t{1} << 20) - 3, 6)};
  std::vector<JournalEntry> written;
  for (size_t i = 0; i < contents.size(); ++i) {
    // Files alternate 0, 1 and offsets run 64, 4160, 8256; ranges may overlap, as no block file is
    // written here.
    written.push_back({static_cast<uint32_t>(i % 2), static_cast<int64_t>(64 + i * 4096),
                       contents[i]});
  }
  const std::string path = env.Path("Block_0.JNL");
  ASSERT_TRUE(BlockJournal::Write(path, written));

  std::string buffer;
  std::vector<JournalEntry> read;
  ASSERT_EQ(BlockJournal::Read(path, buffer, read), BlockJournal::State::Complete);
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].file, written[i].file);
    EXPECT_EQ(read[i].offset, written[i].offset);
    EXPECT_EQ(read[i].bytes, written[i].bytes) << i;
  }

  const std::string whole = test::TestEnvironment::ReadFile(path);
  for (const size_t at : {size_t{9}, whole.size() / 3, whole.size() - 13}) {
    std::string changed = whole;
    // Flipping a bit guarantees a different byte, and each round starts from the whole file, so
    // changes do not add up.
    changed[at] ^= 0x01;
    env.WriteFile("Block_0.JNL", changed);
    EXPECT_EQ(BlockJournal::Read(path, buffer, read), BlockJournal::State::Damaged) << at;
  }
  env.WriteFile("Block_0.JNL", whole.substr(0, whole.size() - 1));
  EXPECT_EQ(BlockJournal::Read(path, buffer, read), BlockJournal::State::Damaged);
}

}  // namespace
}  // namespace qx
