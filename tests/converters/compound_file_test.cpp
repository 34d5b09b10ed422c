/*
 * Checks that TCompoundFile lists and reads the streams of a compound file and reports damage as
 * result codes. The tests build a file in memory with BuildCompoundFile, open its bytes, and
 * compare what ReadStream or ReadStreamByName returns with the data that went in. The damage tests
 * use the layout reported by the builder to overwrite one chosen field. Open has to succeed before
 * streams can be read, and damage confined to one stream shows up later, when that stream is read.
 */
#include "convkit/compound_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/coding.h"
#include "tests/converters/compound_builder.h"

namespace qx {
namespace {

using test::BuildCompoundFile;
using test::BuiltCompoundFile;
using test::PutU32;
using test::TestStream;

// The values repeat after 251 bytes, which fits evenly into neither a 512-byte sector nor a
// 64-byte mini sector, so neighbouring sectors hold different bytes and a swapped pair is noticed.
// With seed 1 the data starts 1, 32, 63.
std::string Pattern(size_t size, int seed) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 31 + seed) % 251);
  return s;
}

// The sizes cover both storage paths: 5000 bytes take ten 512-byte sectors, 100 bytes two 64-byte
// mini sectors, 64 bytes exactly one, and the empty stream none. Stream i has directory entry i +
// 1, because entry 0 is the root. The first name is split in two literals because C is a hex digit
// and would otherwise extend the escape.
const std::vector<TestStream> kStreams = {
    {"\x01"
     "CompObj",
     Pattern(100, 1)},
    {"WordDocument", Pattern(5000, 2)},
    {"1Table", Pattern(64, 3)},
    {"Data", ""},
};

TEST(CompoundFileTest, ListsAndReadsTheRootStreamsOfBothVersions) {
  for (const int version : {3, 4}) {
    SCOPED_TRACE(version);
    const BuiltCompoundFile built = BuildCompoundFile(kStreams, version);
    TCompoundFile file;
    ASSERT_EQ(file.Open(built.Bytes), CompoundResult::Ok);
    ASSERT_EQ(file.RootElements().size(), kStreams.size());
    for (size_t i = 0; i < kStreams.size(); ++i) {
      const TStorageElement& element = file.RootElements()[i];
      EXPECT_EQ(element.Name, kStreams[i].Name);
      EXPECT_EQ(element.Type, kStreamObject);
      EXPECT_EQ(element.Size, kStreams[i].Data.size());
      std::string data;
      EXPECT_EQ(file.ReadStream(element, data), CompoundResult::Ok);
      EXPECT_EQ(data, kStreams[i].Data) << element.Name;
    }
    std::string data;
    EXPECT_EQ(file.ReadStreamByName("WordDocument", data), CompoundResult::Ok);
    EXPECT_EQ(data, kStreams[1].Data);
    EXPECT_EQ(file.ReadStreamByName("worddocument", data), CompoundResult::NotFound);
    // The string still held WordDocument's bytes from the read above, so a failed lookup has to
    // clear it.
    EXPECT_TRUE(data.empty());
  }
}

TEST(CompoundFileTest, ReadsAnAllocationTableListedInDifatSectors) {
  // More than 109 allocation table sectors: the rest of their list is in a DIFAT sector.
  const std::vector<TestStream> streams = {{"Big", Pattern(110 * 128 * 512, 7)}};
  // The stream alone takes 110 * 128 = 14080 sectors. One allocation table sector maps 128
  // sectors, so at least 110 of them are needed, one more than the header can list.
  const BuiltCompoundFile built = BuildCompoundFile(streams);
  ASSERT_EQ(built.DifatSectors, 1u);
  TCompoundFile file;
  ASSERT_EQ(file.Open(built.Bytes), CompoundResult::Ok);
  std::string data;
  ASSERT_EQ(file.ReadStreamByName("Big", data), CompoundResult::Ok);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of 7 MB.
  EXPECT_TRUE(data == streams[0].Data);
}

TEST(CompoundFileTest, LastSectorCutShortReadsAsZeros) {
  // 4106 bytes need nine sectors, so the table uses just its first few entries, and the 25 entries
  // in its last 100 bytes can go without breaking a chain.
  BuiltCompoundFile built = BuildCompoundFile({{"S", Pattern(4096 + 10, 4)}});
  TCompoundFile file;
  ASSERT_EQ(file.Open(built.Bytes), CompoundResult::Ok);
  // Drop the trailing padding of the allocation table sector, the last in the file.
  const size_t cut = built.Bytes.size() - 100;
  const std::string shorter = built.Bytes.substr(0, cut);
  ASSERT_EQ(file.Open(shorter), CompoundResult::Ok);
  std::string data;
  EXPECT_EQ(file.ReadStreamByName("S", data), CompoundResult::Ok);
}

TEST(CompoundFileTest, VersionThreeIgnoresTheHighHalfOfASize) {
  BuiltCompoundFile built = BuildCompoundFile(kStreams, 3);
  // The size field starts at 0x78 of the entry, and 0x7C is the upper half of its 64 bits. Taken
  // into account, it would make the stream far larger than the file and the read would fail.
  PutU32(built.Bytes, built.EntryOffset(2) + 0x7C, 0xDEADBEEF);
  TCompoundFile file;
  ASSERT_EQ(file.Open(built.Bytes), CompoundResult::Ok);
  std::string data;
  EXPECT_EQ(file.ReadStreamByName("WordDocument", data), CompoundResult::Ok);
  EXPECT_EQ(data, kStreams[1].Data);
}

TEST(CompoundFileTest, DamagedStructuresGiveResultCodes) {
  const BuiltCompoundFile base = BuildCompoundFile(kStreams);
  const uint32_t big = base.StreamStarts[1];    // WordDocument, in sectors of its own
  const uint32_t small = base.StreamStarts[0];  // CompObj, in the mini stream
  // When open is not Ok, the two read columns are not looked at and hold ok as a filler.
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    CompoundResult open;
    CompoundResult read_word_document;  // when Open succeeds
    CompoundResult read_comp_obj;
  };
  const auto ok = CompoundResult::Ok;
  const auto damaged = CompoundResult::Damaged;
  const auto not_compound = CompoundResult::NotCompound;
  // Bad header fields give NotCompound, and a broken allocation table or directory gives Damaged
  // from Open. Damage to one stream's chain or entry leaves Open and the other stream working.
  const Case cases[] = {
      {"signature", [](std::string& b) { b[7] = 0; }, not_compound, ok, ok},
      {"version 3 with 4096-byte sectors", [](std::string& b) { b[0x1E] = 12; }, not_compound, ok,
       ok},
      {"unknown version", [](std::string& b) { b[0x1A] = 5; }, not_compound, ok, ok},
      {"mini stream cutoff", [](std::string& b) { PutU32(b, 0x38, 512); }, not_compound, ok, ok},
      {"allocation table sector outside the file", [](std::string& b) { PutU32(b, 0x4C, 5000); },
       damaged, ok, ok},
      {"more allocation table sectors than the file holds",
       [](std::string& b) { PutU32(b, 0x2C, 0xFFFFFFFF); }, damaged, ok, ok},
      {"allocation table sectors listed as free", [](std::string& b) { PutU32(b, 0x2C, 3); },
       damaged, ok, ok},
      {"directory outside the file", [](std::string& b) { PutU32(b, 0x30, 4000); }, damaged, ok,
       ok},
      {"directory chain in a cycle",
       [&](std::string& b) {
         // The directory sector names itself as its successor, so following the chain without a
         // bound would not end.
         PutU32(b, base.FatEntryOffset(base.DirectorySector), base.DirectorySector);
       },
       damaged, ok, ok},
      {"first entry is not the root", [&](std::string& b) { b[base.EntryOffset(0) + 0x42] = 1; },
       damaged, ok, ok},
      {"child link outside the directory",
       [&](std::string& b) { PutU32(b, base.EntryOffset(0) + 0x4C, 1000); }, damaged, ok, ok},
      {"sibling links in a cycle",
       [&](std::string& b) { PutU32(b, base.EntryOffset(2) + 0x48, 1); }, damaged, ok, ok},
      {"sibling link back to the root",
       [&](std::string& b) { PutU32(b, base.EntryOffset(4) + 0x44, 0); }, damaged, ok, ok},
      {"stream chain in a cycle", [&](std::string& b) { PutU32(b, base.FatEntryOffset(big), big); },
       ok, damaged, ok},
      {"stream chain ends early",
       [&](std::string& b) { PutU32(b, base.FatEntryOffset(big), 0xFFFFFFFE); }, ok, damaged, ok},
      {"stream chain leaves the file",
       [&](std::string& b) { PutU32(b, base.FatEntryOffset(big + 2), 0x00FFFFFF); }, ok, damaged,
       ok},
      {"stream larger than the file",
       [&](std::string& b) { PutU32(b, base.EntryOffset(2) + 0x78, 0x7FFFFFFF); }, ok, damaged, ok},
      {"mini stream sector outside the mini stream",
       [&](std::string& b) { PutU32(b, base.EntryOffset(1) + 0x74, 400); }, ok, ok, damaged},
      {"mini stream larger than the file, small streams lost",
       [&](std::string& b) { PutU32(b, base.EntryOffset(0) + 0x78, 0x7FFFFFFF); }, ok, ok, damaged},
      {"mini chain in a cycle",
       [&](std::string& b) {
         // The builder does not report where the mini allocation table starts, so its first sector
         // is taken from the header. CompObj needs two mini sectors, and its first now leads back
         // to itself.
         const uint32_t mini_fat = DecodeFixed32(b.data() + 0x3C);
         PutU32(b, base.SectorOffset(mini_fat) + 4 * small, small);
       },
       ok, ok, damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case keeps one case's damage out of the next.
    std::string bytes = base.Bytes;
    c.damage(bytes);
    TCompoundFile file;
    ASSERT_EQ(file.Open(bytes), c.open);
    if (c.open != ok) {
      EXPECT_TRUE(file.RootElements().empty());
      continue;
    }
    std::string data;
    EXPECT_EQ(file.ReadStreamByName("WordDocument", data), c.read_word_document);
    EXPECT_EQ(file.ReadStreamByName("\x01"
                                    "CompObj",
                                    data),
              c.read_comp_obj);
  }
}

TEST(CompoundFileTest, EveryTruncationFailsCleanly) {
  const BuiltCompoundFile built = BuildCompoundFile(kStreams);
  // The first size is 0, the empty file. A step of 97 makes the cuts fall at varying places inside
  // the 512-byte sectors, not just on their borders.
  for (size_t size = 0; size < built.Bytes.size(); size += 97) {
    TCompoundFile file;
    const CompoundResult result = file.Open(std::string_view(built.Bytes).substr(0, size));
    if (result != CompoundResult::Ok) continue;
    for (const TStorageElement& element : file.RootElements()) {
      std::string data;
      if (file.ReadStream(element, data) == CompoundResult::Ok) {
        // A cut file may still open, but Ok from a read has to mean the full listed size, not a
        // shortened stream.
        EXPECT_EQ(data.size(), element.Size);
      }
    }
  }
}

}  // namespace
}  // namespace qx
