/*
 * Drives a storage through real files in a temporary folder: small helpers build blocks of fields,
 * which are stored and read back through TStorage or as raw bytes. A stored document becomes a
 * chain of records in the Stor_N chunk files, its index entry gives the place where that chain
 * starts, and database.ini lists the chunks. Tests that compare or alter file contents first close
 * the storage or let it go out of scope, then go on with a new TStorage on the same folder.
 * Refusals and damage are checked by return value together with Status.
 */
#include "engine/storage.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "common/coding.h"
#include "engine/result_codes.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

// Takes the value before the attribute, the reverse of the TRecString constructor it forwards to,
// so that a call can leave the attribute out.
std::unique_ptr<TRecString> Field(uint16_t id, uint16_t flags, std::string value,
                                  std::string attribute = {},
                                  std::optional<std::string> data = std::nullopt) {
  return std::make_unique<TRecString>(id, flags, std::move(attribute), std::move(value),
                                      std::move(data));
}

// One stored field is enough for StoreDocument to accept a block. Without an attribute its record
// takes 18 header bytes plus the text and a closing zero, so "A1|1|/a" occupies 18 + 8 = 26 bytes;
// the offsets in the damage cases rest on this.
TRecBlock DescriptorBlock(const std::string& descriptor) {
  TRecBlock block;
  block.Add(Field(1, DESCRIPTOR_FIELD, descriptor));
  return block;
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a signed char of 0x80 or more would shift to a negative index into digits.
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::vector<std::string> Values(const TRecBlock& block) {
  std::vector<std::string> values;
  for (const auto& field : block.Items) values.push_back(field->Value);
  return values;
}

class StorageTest : public test::QuarrixTest {
 protected:
  // A storage made anew in the temporary folder and opened for writing.
  std::unique_ptr<TStorage> MakeStorage(uint32_t chunk_limit = TChunk::kSizeLimit) {
    auto storage = std::make_unique<TStorage>(env.Dir(), chunk_limit);
    // Two opens are needed: the first makes the files, the second opens them for use. EXPECT
    // stands here since the ASSERT macros return without a value and do not compile in a function
    // that returns one.
    EXPECT_EQ(storage->Open(TStorage::kOpenCreate), 1);
    EXPECT_EQ(storage->Open(0), 1);
    return storage;
  }

  std::string FileBytes(const std::string& name) { return env.ReadFile(env.Path(name)); }
};

TEST_F(StorageTest, WritesTheRecordAndIndexLayoutsByteForByte) {
  auto storage = MakeStorage();
  TRecBlock block;
  block.Add(Field(1, RF_STORED | RF_ATTRIBUTE, "v1", "at"));
  block.Add(Field(2, RF_INDEXED, "not stored"));
  block.Add(Field(3, RF_STORED, "", {}, std::string("\x01\x02\x03", 3)));
  ASSERT_EQ(storage->StoreDocument(block), 1u);
  ASSERT_EQ(storage->Close(), 1);

  const std::string chunk = FileBytes("Stor_0.CNK");
  // 256 header bytes, then 18 + 3 + 3 = 24 for the first record and 18 + 0 + 3 = 21 for the binary
  // one, whose bytes get no closing zero. Field 2 lacks RF_STORED and leaves no record.
  ASSERT_EQ(chunk.size(), 301u);
  EXPECT_EQ(chunk.substr(0, 2), "HZ");
  EXPECT_EQ(Hex(chunk.substr(2, 4)), "00 00 00 00");
  EXPECT_NE(DecodeFixed32(chunk.data() + 6), 0u) << "creation time";
  EXPECT_EQ(chunk.substr(10, 246), std::string(246, '\0'));
  // id, flags, next chunk, next offset, attribute length, value length, attribute, value
  EXPECT_EQ(Hex(chunk.substr(256, 24)),
            "01 00 06 00 00 00 18 01 00 00 03 00 00 00 03 00 00 00 61 74 00 76 31 00");
  // the binary record ends the chain: RF_BINARY added, next offset 0, raw bytes
  EXPECT_EQ(Hex(chunk.substr(280)),
            "03 00 0A 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00 01 02 03");

  const std::string index = FileBytes("index");
  ASSERT_EQ(index.size(), 262u);
  EXPECT_EQ(index.substr(0, 2), "HZ");
  // One 6-byte entry follows the header: the chunk number in two bytes, then the offset in four.
  // Here that is chunk 0, offset 0x100 = 256, right behind the chunk's header.
  EXPECT_EQ(Hex(index.substr(256)), "00 00 00 01 00 00");

  IniFile ini(env.Path("database.ini"));
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.ReadString("Storage", "Alias"), "Storage");
  EXPECT_EQ(ini.ReadString("Storage", "Default"), env.Dir());
  EXPECT_EQ(ini.ReadInteger("Storage", "Count", -1), 1);
  EXPECT_EQ(ini.ReadString("Storage", "Data0"), env.Path("Stor_0.CNK"));
}

TEST_F(StorageTest, HandsOutIdentifiersInOrderAndReadsThemBackAfterReopening) {
  auto storage = MakeStorage();
  for (uint32_t i = 1; i <= 3; ++i) {
    TRecBlock block = DescriptorBlock("A1|" + std::to_string(i) + "|/docs/file" + std::to_string(i));
    EXPECT_EQ(storage->StoreDocument(block), i);
  }
  ASSERT_EQ(storage->Close(), 1);

  TStorage reopened(env.Dir());
  ASSERT_EQ(reopened.Open(0), 1);
  EXPECT_EQ(reopened.DocumentCount(), 3u);
  for (uint32_t i = 1; i <= 3; ++i) {
    TRecBlock block;
    ASSERT_EQ(reopened.ReadDocument(i, block), 1);
    ASSERT_NE(block.FindByFlags(DESCRIPTOR_FIELD), nullptr);
    EXPECT_EQ(block.FindByFlags(DESCRIPTOR_FIELD)->Value, "A1|" + std::to_string(i) + "|/docs/file" + std::to_string(i));
  }
  TRecBlock next = DescriptorBlock("A1|4|/docs/file4");
  // Numbering goes on from what the files hold: a new TStorage that finds three documents
  // continues with 4.
  EXPECT_EQ(reopened.StoreDocument(next), 4u);
}

TEST_F(StorageTest, RemovedDocumentStillReadsWithTheDeletedFlagWord) {
  auto storage = MakeStorage();
  TRecBlock first = DescriptorBlock("A1|1|/a");
  TRecBlock second = DescriptorBlock("A1|2|/b");
  storage->StoreDocument(first);
  storage->StoreDocument(second);
  ASSERT_EQ(storage->MarkRemoved(1), 1);

  TRecBlock removed;
  ASSERT_EQ(storage->ReadDocument(1, removed), 1);
  EXPECT_EQ(removed.FindByFlags(DESCRIPTOR_FIELD), nullptr);
  // Removal leaves the record and its value in place and changes the flag word, so a lookup for
  // DESCRIPTOR_FIELD no longer matches it while 0x8022 does.
  ASSERT_NE(removed.FindByFlags(0x8022), nullptr);
  EXPECT_EQ(removed.FindByFlags(0x8022)->Value, "A1|1|/a");
  TRecBlock kept;
  ASSERT_EQ(storage->ReadDocument(2, kept), 1);
  EXPECT_NE(kept.FindByFlags(DESCRIPTOR_FIELD), nullptr);
}

// Reads go through a window of the file's bytes: what was read before a change must not hide it.
TEST_F(StorageTest, ReadsAfterAChangeShowTheChangeNotTheBytesReadBefore) {
  auto storage = MakeStorage();
  const auto descriptor_of = [&](uint32_t id) {
    TRecBlock block;
    if (storage->ReadDocument(id, block) != 1) return std::string("unreadable");
    const TRecString* live = block.FindByFlags(DESCRIPTOR_FIELD);
    return live ? live->Value : "removed " + block.FindByFlags(0x8022)->Value;
  };
  for (const char* path : {"/a", "/b", "/c"}) {
    TRecBlock block = DescriptorBlock(std::string("A1|1|") + path);
    ASSERT_NE(storage->StoreDocument(block), 0u);
  }
  // This read must come before MarkRemoved: it brings the bytes of document 2 into the window, so
  // the next read would still show the old flag word if the window were left as it was.
  EXPECT_EQ(descriptor_of(2), "A1|1|/b");
  ASSERT_EQ(storage->MarkRemoved(2), 1);
  EXPECT_EQ(descriptor_of(2), "removed A1|1|/b");
  TRecBlock fourth = DescriptorBlock("A1|1|/d");
  ASSERT_EQ(storage->StoreDocument(fourth), 4u);
  // A value larger than the window is read from the file directly.
  TRecBlock large = DescriptorBlock("A1|1|/" + std::string(100000, 'x'));
  ASSERT_EQ(storage->StoreDocument(large), 5u);
  EXPECT_EQ(descriptor_of(4), "A1|1|/d");
  EXPECT_EQ(descriptor_of(5), "A1|1|/" + std::string(100000, 'x'));
  EXPECT_EQ(descriptor_of(1), "A1|1|/a");
  EXPECT_EQ(descriptor_of(3), "A1|1|/c");
  EXPECT_EQ(descriptor_of(6), "unreadable");
}

TEST_F(StorageTest, DocumentCrossingChunksReadsBackWholeAndInOrder) {
  // The filler's record takes 18 + 301 = 319 bytes and ends at 575. Four records of 18 + 121 = 139
  // bytes need 556 more, and even an empty chunk would reach 256 + 556 = 812, so the document has
  // to spread over chunks.
  auto storage = MakeStorage(/*chunk_limit=*/700);
  TRecBlock filler = DescriptorBlock(std::string(300, 'f'));
  ASSERT_EQ(storage->StoreDocument(filler), 1u);
  TRecBlock block;
  for (int i = 0; i < 4; ++i) block.Add(Field(static_cast<uint16_t>(i + 1), RF_STORED, std::string(120, static_cast<char>('a' + i))));
  ASSERT_EQ(storage->StoreDocument(block), 2u);
  EXPECT_GE(storage->ChunkCount, 2);
  ASSERT_EQ(storage->Close(), 1);

  TStorage reopened(env.Dir(), 700);
  ASSERT_EQ(reopened.Open(0), 1);
  TRecBlock read;
  ASSERT_EQ(reopened.ReadDocument(2, read), 1);
  ASSERT_EQ(read.Items.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(read.Items[i]->Id, i + 1);
    EXPECT_EQ(read.Items[i]->Value, std::string(120, static_cast<char>('a' + i)));
  }
  TRecBlock first;
  ASSERT_EQ(reopened.ReadDocument(1, first), 1);
  EXPECT_EQ(Values(first), std::vector<std::string>{std::string(300, 'f')});
}

// ReadDescriptor gives what ReadDocument and the descriptor's flag word give: the first live
// descriptor field, after other fields, across chunks; nothing for a removed document, one
// without a descriptor field or an unknown identifier.
TEST_F(StorageTest, ReadDescriptorAgreesWithReadingTheWholeDocument) {
  // The plain document ends at 256 + 30 = 286. Field 7 of the next one takes 18 + 10 + 401 = 429
  // bytes and would end at 715, over the limit of 700, so a change of chunk lies before the
  // descriptor to be found.
  auto storage = MakeStorage(/*chunk_limit=*/700);
  TRecBlock plain = DescriptorBlock("A1|1|/plain");
  TRecBlock crossing;
  crossing.Add(Field(7, RF_STORED | RF_ATTRIBUTE, std::string(400, 'n'), "attribute"));
  // Starts with a zero byte, so passing over this field has to go by its stored length and not by
  // a search for a closing zero.
  crossing.Add(Field(8, RF_STORED | RF_BINARY, std::string(), {}, std::string("\0\1\2", 3)));
  crossing.Add(Field(1, DESCRIPTOR_FIELD, "A1|2|/crossing", "kept"));
  crossing.Add(Field(2, DESCRIPTOR_FIELD, "A1|3|/second descriptor"));
  TRecBlock removed = DescriptorBlock("A1|4|/removed");
  TRecBlock none;
  none.Add(Field(7, RF_STORED, "no descriptor"));
  for (TRecBlock* block : {&plain, &crossing, &removed, &none}) {
    ASSERT_NE(storage->StoreDocument(*block), 0u);
  }
  ASSERT_EQ(storage->MarkRemoved(3), QX_OK);
  EXPECT_GE(storage->ChunkCount, 2);

  // Document 2 gives the first of its two descriptors, 3 is removed, 4 has no descriptor field,
  // and 5 is one past the last number handed out.
  const std::vector<std::string> expected = {"A1|1|/plain", "A1|2|/crossing", "none", "none",
                                             "none"};
  for (uint32_t id = 1; id <= expected.size(); ++id) {
    TRecBlock whole;
    const TRecString* field =
        storage->ReadDocument(id, whole) == QX_OK ? whole.FindByFlags(DESCRIPTOR_FIELD) : nullptr;
    EXPECT_EQ(field ? field->Value : "none", expected[id - 1]) << id;
    std::string descriptor;
    const bool read = storage->ReadDescriptor(id, descriptor) == QX_OK;
    EXPECT_EQ(read ? descriptor : "none", expected[id - 1]) << id;
  }
}

TEST_F(StorageTest, RefusesBlocksWithoutStoredFieldsAndUnknownIdentifiers) {
  auto storage = MakeStorage();
  TRecBlock empty;
  EXPECT_EQ(storage->StoreDocument(empty), 0u);
  EXPECT_EQ(storage->Status, QX_FAILED);
  TRecBlock unstored;
  unstored.Add(Field(1, RF_INDEXED, "words only"));
  EXPECT_EQ(storage->StoreDocument(unstored), 0u);
  TRecBlock stored = DescriptorBlock("A1|1|/a");
  // Getting 1 here shows that the two refused blocks used up no identifier.
  ASSERT_EQ(storage->StoreDocument(stored), 1u);

  for (uint32_t id : {0u, 2u, 0xFFFFFFFFu}) {
    TRecBlock block;
    EXPECT_EQ(storage->ReadDocument(id, block), 0) << id;
    EXPECT_EQ(storage->Status, QX_UNKNOWN_CHUNK) << id;
    EXPECT_TRUE(block.Items.empty()) << id;
    EXPECT_EQ(storage->MarkRemoved(id), 0) << id;
  }
}

TEST_F(StorageTest, CreateRefusesAnExistingStorageUnlessRecreating) {
  EXPECT_EQ(MakeStorage()->Close(), QX_OK);
  TStorage again(env.Dir());
  EXPECT_EQ(again.Create(0), 0);
  EXPECT_EQ(again.Status, QX_STORAGE_EXISTS);
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].text, "Storage already exists:\n" + env.Dir());
  EXPECT_EQ(env.Messages()[0].title, "Quarrix Error");
  EXPECT_EQ(again.Create(TStorage::kOpenRecreate), 1);
}

TEST_F(StorageTest, ShortWriteLeavesTheFilesAsTheyWereAndHandsOutNoIdentifier) {
  auto storage = MakeStorage();
  TRecBlock first = DescriptorBlock("A1|1|/a");
  ASSERT_EQ(storage->StoreDocument(first), 1u);
  const int64_t chunk_size = FileSize64(env.Path("Stor_0.CNK"));
  const int64_t index_size = FileSize64(env.Path("index"));

  // A full disk, as the file size limit of the process: writes past it fail half-way.
  signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write over the limit returns an error instead of ending the process.
  // The soft limit alone is lowered, because an ordinary process cannot raise a hard limit again.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // The chunk file has 256 + 26 = 282 bytes, so the limit is 292 and 10 bytes of the new 219-byte
  // record still fit. The index would grow from 262 to 268, below the limit, so the failure comes
  // from the chunk.
  small.rlim_cur = static_cast<rlim_t>(chunk_size + 10);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  TRecBlock big = DescriptorBlock(std::string(200, 'x'));
  const uint32_t id = storage->StoreDocument(big);
  const int32_t status = storage->Status;
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_EQ(id, 0u);
  EXPECT_EQ(status, QX_CHUNK_IO_ERROR);
  EXPECT_EQ(FileSize64(env.Path("Stor_0.CNK")), chunk_size);
  EXPECT_EQ(FileSize64(env.Path("index")), index_size);
  TRecBlock retry = DescriptorBlock("A1|2|/b");
  // The same storage goes on with 2 at the old end of the chunk: the failed attempt left neither a
  // number nor partial bytes behind.
  EXPECT_EQ(storage->StoreDocument(retry), 2u);
  TRecBlock read;
  ASSERT_EQ(storage->ReadDocument(2, read), 1);
  EXPECT_EQ(Values(read), std::vector<std::string>{"A1|2|/b"});
}

TEST_F(StorageTest, AnExaggeratedChunkCountOpensWhatIsListed) {
  auto storage = MakeStorage();
  TRecBlock block = DescriptorBlock("A1|1|/a");
  ASSERT_EQ(storage->StoreDocument(block), 1u);
  ASSERT_EQ(storage->Close(), 1);
  IniFile ini(env.Path("database.ini"));
  ASSERT_TRUE(ini.Load());
  ini.WriteInteger("Storage", "Count", 2000000000);
  ASSERT_TRUE(ini.Save());

  TStorage reopened(env.Dir());
  ASSERT_EQ(reopened.Open(0), 1);
  EXPECT_EQ(reopened.ChunkCount, 1);
  TRecBlock read;
  EXPECT_EQ(reopened.ReadDocument(1, read), 1);
}

// Damaged files: each case corrupts a healthy two-document storage and expects a clear code.
TEST_F(StorageTest, DamagedFilesFailWithTheirCodeAndNeverCrash) {
  struct Case {
    const char* name;
    std::function<void(const test::TestEnvironment&)> damage;
    int expect_open;        // result of Open
    int32_t expect_status;  // status after Open (when it fails) or after reading document 2
  };
  // Overwrites bytes and keeps the file length. The offset has to lie within the file, or replace
  // throws.
  auto patch = [](const std::string& path, int64_t offset, std::string_view bytes) {
    std::string content = test::TestEnvironment::ReadFile(path);
    content.replace(static_cast<size_t>(offset), bytes.size(), bytes);
    ReplaceFileAtomically(path, content);
  };
  const Case cases[] = {
      {"index without HZ",
       [&](const test::TestEnvironment& e) { patch(e.Path("index"), 0, "XX"); }, 0, QX_BAD_MAGIC},
      {"chunk without HZ",
       [&](const test::TestEnvironment& e) { patch(e.Path("Stor_0.CNK"), 0, "ZZ"); }, 0,
       QX_BAD_MAGIC},
      {"missing chunk",
       [](const test::TestEnvironment& e) { std::remove(e.Path("Stor_0.CNK").c_str()); }, 1,
       QX_CHUNK_IO_ERROR},  // made anew, empty: the records are gone
      {"truncated index",
       [](const test::TestEnvironment& e) {
         // The index has 256 + 2 × 6 = 268 bytes; cutting 3 leaves half of the second entry, so
         // document 2 counts as unknown.
         std::string index = test::TestEnvironment::ReadFile(e.Path("index"));
         ReplaceFileAtomically(e.Path("index"), index.substr(0, index.size() - 3));
       },
       1, QX_UNKNOWN_CHUNK},
      {"value length beyond the file",
       [&](const test::TestEnvironment& e) {
         // Document 1 ends at 256 + 26 = 282, and the value length sits 2 + 2 + 2 + 4 + 4 = 14
         // bytes into the record that starts there. It becomes 0x7FFFFFFF.
         patch(e.Path("Stor_0.CNK"), 256 + 18 + 8 + 14, "\xFF\xFF\xFF\x7F");
       },
       1, QX_CHUNK_IO_ERROR},
      {"chain pointing backwards",
       [&](const test::TestEnvironment& e) {
         // Sets the next offset, 6 bytes into the record at 282, to 0x100 = 256, which lies behind
         // it. Refusing such a link keeps a chain from running in circles. The length 4 is given
         // because the text starts with a zero byte and would otherwise count as empty.
         patch(e.Path("Stor_0.CNK"), 256 + 26 + 6, std::string("\x00\x01\x00\x00", 4));
       },
       1, QX_CHUNK_IO_ERROR},
      {"entry naming an unknown chunk",
       [&](const test::TestEnvironment& e) { patch(e.Path("index"), 256 + 6, "\x07\x00"); }, 1,
       QX_UNKNOWN_CHUNK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestEnvironment local;
    {
      // This storage ends with the inner block, before the damage is done, so the next TStorage
      // starts from the altered files alone.
      TStorage storage(local.Dir());
      ASSERT_EQ(storage.Open(TStorage::kOpenCreate), 1);
      ASSERT_EQ(storage.Open(0), 1);
      TRecBlock a = DescriptorBlock("A1|1|/a");
      TRecBlock b;
      b.Add(Field(1, DESCRIPTOR_FIELD, "A1|2|/b"));
      b.Add(Field(2, RF_STORED, "second"));
      ASSERT_EQ(storage.StoreDocument(a), 1u);
      ASSERT_EQ(storage.StoreDocument(b), 2u);
    }
    c.damage(local);
    TStorage storage(local.Dir());
    const int opened = storage.Open(0);
    EXPECT_EQ(opened, c.expect_open);
    if (!opened) {
      // A failed Open must leave nothing half open: the storage is not marked open and holds no
      // chunks.
      EXPECT_EQ(storage.Status, c.expect_status);
      EXPECT_FALSE(storage.Opened);
      EXPECT_TRUE(storage.Chunks.empty());
      continue;
    }
    TRecBlock block;
    EXPECT_EQ(storage.ReadDocument(2, block), 0);
    EXPECT_EQ(storage.Status, c.expect_status);
  }
}

}  // namespace
}  // namespace qx
