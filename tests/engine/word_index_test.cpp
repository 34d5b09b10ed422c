// The word index: block files byte for byte, the trie's chains, splits and continuation records,
// lookups, the caches, block lists and damaged files.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/coding.h"
#include "common/id_list.h"
#include "common/rec_block.h"
#include "engine/index_format.h"
#include "engine/qx_data_server.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

using Ids = std::vector<uint32_t>;

constexpr char kRoot[] = "SOFTWARE\\Pellona\\The Quarrix!\\3.21.1";
// Follows from the MaxWordLen of 20 in SetUp: 12 header bytes, 24 for the word with its closing
// zeros and 4 for the link. Another length there can move the offsets expected below.
constexpr int32_t kRecord = 40;                      // record size with the test dictionary
constexpr int32_t kFirstRecord = kBlockHeaderSize;   // offset of the first record of a chunk file
constexpr int32_t kFirstChild = kFirstChildNodeOffset;

// Offset of the first-level node for a word's first character. These nodes lie one after another
// behind the 64-byte header: 'C' has slot 35, so its node starts at 64 + 384 × 35 = 13504.
int32_t NodeOf(unsigned char first) { return kBlockHeaderSize + kNodeSize * SlotOf(first); }
// Offset of the 4-byte slot a character has in a node. A slot holds 0 when empty, a positive
// record offset in the chunk file, or the negated offset of a child node in the index file.
int32_t SlotAt(int32_t node, unsigned char c) { return node + 4 * SlotOf(c); }
int32_t I32(const std::string& bytes, int64_t offset) {
  return static_cast<int32_t>(DecodeFixed32(bytes.data() + offset));
}
int32_t I16(const std::string& bytes, int64_t offset) {
  return DecodeFixed16(bytes.data() + offset);
}
void PutI32(std::string& bytes, int64_t offset, int32_t value) {
  EncodeFixed32(bytes.data() + offset, static_cast<uint32_t>(value));
}

std::unique_ptr<TRecString> Field(uint16_t id, uint16_t group, uint16_t flags, std::string value) {
  auto field = std::make_unique<TRecString>("F", std::move(value));
  field->SetIdentity(id, group, flags, "F");
  return field;
}

TRecBlock Doc(std::string text, uint16_t id = 1, uint16_t group = 0, uint16_t flags = RF_INDEXED) {
  TRecBlock block;
  block.Add(Field(id, group, flags, std::move(text)));
  return block;
}

// The helpers build a server from settings_ and db_ as they stand at the call, so a test has to
// change either of them before it opens the server that is meant to see the change.
class WordIndexTest : public test::QuarrixTest {
 protected:
  void SetUp() override {
    WriteDictionary(20);
    settings_.Dictionary = env.Path("Dict");
    db_ = env.Path("db");
    ASSERT_TRUE(MakeDirectories(db_));
  }

  void WriteDictionary(int max_word_len, int min_word_len = 1, std::string endings = "") {
    env.WriteFile("Dict/Dict.ini", "[Dictionary]\r\nMinWordLen=" + std::to_string(min_word_len) +
                                       "\r\nMaxWordLen=" + std::to_string(max_word_len) + "\r\n");
    env.WriteFile("Dict/wrdend.wrd", endings);
  }

  std::unique_ptr<TqxDataServer> Server() { return std::make_unique<TqxDataServer>(kRoot, settings_); }

  std::unique_ptr<TqxDataServer> OpenServer(int32_t mode) {
    auto server = Server();
    EXPECT_EQ(server->Open(db_, mode), 1);
    return server;
  }

  // Indexes (identifier, text) documents into the database and closes it.
  void Index(const std::vector<std::pair<int32_t, std::string>>& docs) {
    // Added documents can wait in a batch until Close, so the block files are complete once this
    // helper has returned and not before.
    auto server = OpenServer(kOpenIndex);
    for (const auto& [id, text] : docs) ASSERT_EQ(server->AddDocument(Doc(text), id), 1);
    ASSERT_EQ(server->Close(), 1);
  }

  static Ids Find(TqxDataServer& server, std::string value, uint16_t id = 1, uint16_t group = 0,
                  uint16_t flags = RF_INDEXED) {
    TRecString query(id, flags, "", std::move(value));
    query.Group = group;
    TIDList list;
    IgnoreResult(server.Search(query, list));  // a rejected word finds nothing
    return list.Items();
  }

  // Searches a database that is not open: every block is opened, searched and closed.
  Ids FindNow(std::string value, uint16_t id = 1, uint16_t group = 0, uint16_t flags = RF_INDEXED) {
    // A new server for the lookup means that nothing is answered from the memory of the indexing
    // run: the result has to come from the files.
    auto server = OpenServer(kOpenSearch);
    return Find(*server, std::move(value), id, group, flags);
  }

  std::string BlockFile(int number, const char* extension) const {
    return test::TestEnvironment::ReadFile(JoinPath(db_, "Block_" + std::to_string(number)) + extension);
  }
  void WriteBlockFile(int number, const char* extension, const std::string& bytes) const {
    ASSERT_TRUE(ReplaceFileAtomically(JoinPath(db_, "Block_" + std::to_string(number)) + extension, bytes));
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& message : env.Messages()) texts.push_back(message.text);
    return texts;
  }

  DataServerSettings settings_;
  std::string db_;
};

// ---- settings -------------------------------------------------------------------------------

TEST_F(WordIndexTest, ReadsItsSettingsFromTheMachineHiveWithDefaultsForMissingAndZero) {
  const std::string key = std::string(kRoot) + "\\QXDataServer";
  ASSERT_EQ(RegistryWriteString(RegRoot::LocalMachine, key, "Dictionary", env.Path("Dict")), RegResult::Ok);
  ASSERT_EQ(RegistryWriteDword(RegRoot::LocalMachine, key, "ChunkSize", 64), RegResult::Ok);
  // A stored 0 counts like a missing value, so CircuitLen comes back as 10. The two cache sizes
  // are not written at all and take their defaults too.
  ASSERT_EQ(RegistryWriteDword(RegRoot::LocalMachine, key, "CircuitLen", 0), RegResult::Ok);
  ASSERT_EQ(RegistryWriteDword(RegRoot::LocalMachine, key, "Flags", 8), RegResult::Ok);
  TqxDataServer server(kRoot);
  EXPECT_EQ(server.RegistryKey(), key);
  EXPECT_EQ(server.Name, "QXDataServer");
  EXPECT_EQ(server.Title, "QX Data Server v.1b");
  EXPECT_EQ(server.Flags, 8);
  EXPECT_EQ(server.Status, QX_OK);
  EXPECT_FALSE(server.Busy);
  EXPECT_EQ(server.Words->MaxWordLen(), 20);
  EXPECT_EQ(server.Settings().CircuitLen, 10);
  EXPECT_EQ(server.Settings().IndexCacheSize, 2097152);
  EXPECT_EQ(server.Settings().MaxChunkCacheSize, 20000000);
  // 64 is more than a 20-letter word needs, so it stands. A continuation record then has 64 / 4 =
  // 16 places, and the link takes one of them.
  EXPECT_EQ(server.RecordSize(), 64);
  EXPECT_EQ(server.SlotsPerContinuation(), 15);
}

// The requested chunk size is a lower bound. A record needs 12 header bytes, the word with at
// least one closing zero rounded up to a multiple of 4, and 4 bytes for the link. For 23 letters
// that is 12 + 24 + 4 = 40; for 24 the word part grows to 28 and the record to 44. Sizes 1 and 1
// give 12 + 4 + 4 = 20.
TEST(RecordSizeTest, HoldsAWordOfMaxWordLenWithItsLink) {
  struct Case {
    int32_t chunk_size, max_word_len, record_size;
  };
  for (const Case& c : {Case{40, 20, 40}, Case{40, 23, 40}, Case{40, 24, 44}, Case{40, 32, 52},
                        Case{64, 20, 64}, Case{1, 1, 20}}) {
    const int32_t size = RecordSizeFor(c.chunk_size, c.max_word_len);
    EXPECT_EQ(size, c.record_size) << c.chunk_size << " " << c.max_word_len;
    const BlockGeometry geometry{size, c.max_word_len};
    EXPECT_GE(geometry.LongestWord(), static_cast<size_t>(c.max_word_len));
  }
}

// 96 slots serve 256 byte values, so different bytes can share one: 'A' is 0x41 − 0x20 = 33, while
// 0x01 and 0xE0 both go to slot 31 of '?'. A shared slot narrows a search but proves no match, so
// the stored word has to be compared. The last loop guards the bounds, since a slot outside 0 to
// 95 would point into a neighbouring node.
TEST(SlotOfTest, MapsEveryByteIntoTheNode) {
  EXPECT_EQ(SlotOf(' '), 0);
  EXPECT_EQ(SlotOf('0'), 16);
  EXPECT_EQ(SlotOf('A'), 33);
  EXPECT_EQ(SlotOf('_'), 63);
  EXPECT_EQ(SlotOf(0xC0), 64);
  EXPECT_EQ(SlotOf(0xDF), 95);
  EXPECT_EQ(SlotOf(0x80), 0);
  EXPECT_EQ(SlotOf(0), 32);
  for (unsigned char c : {0x01, 0x1F, 0xE0, 0xFF}) EXPECT_EQ(SlotOf(c), SlotOf('?'));
  for (int c = 0; c < 256; ++c) {
    EXPECT_GE(SlotOf(static_cast<unsigned char>(c)), 0);
    EXPECT_LT(SlotOf(static_cast<unsigned char>(c)), kNodeSlots);
  }
}

// ---- blocks and layouts ----------------------------------------------------------------------

TEST_F(WordIndexTest, OpeningAnEmptyDatabaseForIndexingMakesBlockZero) {
  auto server = OpenServer(kOpenIndex);
  const std::string base = JoinPath(db_, "Block_0");
  ASSERT_EQ(server->Blocks(), std::vector<std::string>{base});
  EXPECT_TRUE(server->BlockOpen());
  IniFile ini(JoinPath(db_, "database.ini"));
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.ReadString("Base", "Count"), "1");
  EXPECT_EQ(ini.ReadString("Base", "Data0"), base);
  ASSERT_EQ(server->Close(), 1);

  const std::string index = BlockFile(0, ".IND");
  const std::string chunk = BlockFile(0, ".CNK");
  // The header is followed by 96 first-level nodes of 96 slots at 4 bytes each: 96 × 384 = 36864.
  // They exist from the start, filled with zeros for empty slots, while the chunk file begins with
  // its header alone.
  ASSERT_EQ(index.size(), 64u + 36864u);
  ASSERT_EQ(chunk.size(), 64u);
  EXPECT_EQ(index.substr(0, 10), std::string("++    V.3\0", 10));
  EXPECT_EQ(chunk, index.substr(0, 64));
  // The block records its geometry in the unused part of the headers.
  EXPECT_EQ(I32(index, 56), 40);
  EXPECT_EQ(I32(index, 60), 20);
  EXPECT_EQ(index.substr(10, 46), std::string(46, '\0'));
  EXPECT_EQ(index.substr(64), std::string(36864, '\0'));
}

TEST_F(WordIndexTest, FirstWordLandsInItsFirstLevelNodeUnderItsSecondCharacter) {
  Index({{7, "cat"}, {9, "a"}});
  const std::string index = BlockFile(0, ".IND");
  const std::string chunk = BlockFile(0, ".CNK");
  ASSERT_EQ(chunk.size(), 64u + 2 * kRecord);
  ASSERT_EQ(index.size(), 64u + 36864u);
  // The first character picks the node and the second the slot. The positive value leads to a
  // record, so no child node was needed and the index keeps its initial size.
  EXPECT_EQ(I32(index, SlotAt(NodeOf('C'), 'A')), kFirstRecord);
  EXPECT_EQ(I32(index, NodeOf('A')), kFirstRecord + kRecord);  // a one-letter word: slot 0

  const std::string cat = chunk.substr(kFirstRecord, kRecord);
  EXPECT_EQ(I32(cat, 0), 0);   // next
  EXPECT_EQ(I32(cat, 4), 0);   // tail
  EXPECT_EQ(I16(cat, 8), 1);   // key: group 0, id 1
  EXPECT_EQ(I16(cat, 10), 3);  // length
  EXPECT_EQ(cat.substr(12, 4), std::string("CAT\0", 4));
  // Three letters and a closing zero end at 12 + 4 = 16, where the identifiers begin. From there
  // to the link at 36 is room for five.
  EXPECT_EQ(I32(cat, 16), 7);  // the first identifier
  EXPECT_EQ(cat.substr(20, 20), std::string(20, '\0'));  // four free slots, link 0
  const std::string a = chunk.substr(kFirstRecord + kRecord, kRecord);
  EXPECT_EQ(I16(a, 10), 1);
  EXPECT_EQ(a.substr(12, 4), std::string("A\0\0\0", 4));
  EXPECT_EQ(I32(a, 16), 9);
}

TEST_F(WordIndexTest, ChainGrowsToElevenRecordsAndSplitsAtTheTwelfthBySlot) {
  // Twelve words under node "C", slot "A": "CA" ends at the next level; "CAA" and "CA\xA1" differ
  // but share a slot, so the split must keep them in one chain.
  const std::vector<std::string> words = {"ca",  "caa", "ca\xA1", "cab", "cac", "cad",
                                          "cae", "caf", "cag",    "cah", "cai", "caj"};
  // 0xA1 is no letter for word splitting: that word is indexed as a single term (same key).
  auto flags_of = [](const std::string& word) -> uint16_t {
    return word.find('\xA1') != std::string::npos ? RF_INDEXED | RF_SINGLE_TERM : RF_INDEXED;
  };
  auto server = OpenServer(kOpenIndex);
  for (size_t i = 0; i < 11; ++i) {
    ASSERT_EQ(server->AddDocument(Doc(words[i], 1, 0, flags_of(words[i])), int32_t(i) + 1), 1);
  }
  ASSERT_EQ(server->Close(), 1);
  std::string index = BlockFile(0, ".IND");
  // With the default CircuitLen of 10, eleven records still hang on one slot and the index has not
  // grown. The next new word for this slot finds the chain too long and causes the split.
  EXPECT_EQ(index.size(), 64u + 36864u);
  EXPECT_EQ(I32(index, SlotAt(NodeOf('C'), 'A')), kFirstRecord);

  server = OpenServer(kOpenIndex);
  ASSERT_EQ(server->AddDocument(Doc(words[11]), 12), 1);
  ASSERT_EQ(server->Close(), 1);
  index = BlockFile(0, ".IND");
  const std::string chunk = BlockFile(0, ".CNK");
  ASSERT_EQ(index.size(), 64u + 36864u + 384u);
  // The slot changed from a record offset to the negated offset of the new node, which was
  // appended at the old end of the index, 64 + 36864 = 36928.
  EXPECT_EQ(I32(index, SlotAt(NodeOf('C'), 'A')), -kFirstChild);
  // The split moves no records: they keep the offsets of their arrival, 40 bytes apart. What
  // changes is the slots and the next links, now arranged by the third character.
  auto record_at = [](size_t i) { return kFirstRecord + kRecord * static_cast<int32_t>(i); };
  EXPECT_EQ(I32(index, kFirstChild + 0), record_at(0));                  // "CA" ends here
  EXPECT_EQ(I32(index, SlotAt(kFirstChild, 'A')), record_at(1));        // "CAA", then "CA\xA1"
  EXPECT_EQ(I32(chunk, record_at(1)), record_at(2));
  for (size_t i = 3; i < 12; ++i) {
    const auto third = static_cast<unsigned char>(words[i][2] - 'a' + 'A');
    EXPECT_EQ(I32(index, SlotAt(kFirstChild, third)), record_at(i)) << words[i];
  }
  // These records end their chains. A link left over from before the split would lead from one
  // slot's chain into the words of another.
  for (size_t i : {0u, 2u, 3u, 11u}) EXPECT_EQ(I32(chunk, record_at(i)), 0) << words[i];

  for (size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(FindNow(words[i], 1, 0, flags_of(words[i])), Ids{uint32_t(i) + 1}) << words[i];
  }
}

TEST_F(WordIndexTest, IdentifiersContinueInContinuationRecordsInOrderOfAddition) {
  auto server = OpenServer(kOpenIndex);
  // The word stands twice in the text, yet a document adds its number once. Twenty numbers fill 5
  // + 9 + 6 places: the word record and two continuation records.
  for (int32_t id = 1; id <= 20; ++id) ASSERT_EQ(server->AddDocument(Doc("cat cat"), id), 1);
  ASSERT_EQ(server->Close(), 1);
  const std::string chunk = BlockFile(0, ".CNK");
  // 5 identifiers in the word record, 9 in each continuation record.
  ASSERT_EQ(chunk.size(), 64u + 3 * kRecord);
  const int32_t word = kFirstRecord, first = word + kRecord, second = first + kRecord;
  // The tail leads straight to the record that still has room, so adding need not follow the
  // links, which run from the oldest continuation to the newest for reading.
  EXPECT_EQ(I32(chunk, word + 4), second);               // tail: the newest continuation
  EXPECT_EQ(I32(chunk, word + kRecord - 4), first);      // link
  EXPECT_EQ(I32(chunk, first + kRecord - 4), second);
  EXPECT_EQ(I32(chunk, second + kRecord - 4), 0);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(I32(chunk, word + 16 + 4 * i), i + 1);
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(I32(chunk, first + 4 * i), i + 6);
  Ids expected;
  for (uint32_t id = 1; id <= 20; ++id) expected.push_back(id);
  EXPECT_EQ(FindNow("cat"), expected);
}

TEST_F(WordIndexTest, AWordWithoutRoomForAnIdentifierStartsWithAContinuationRecord) {
  // 12 header bytes and 24 for the word with its closing zeros reach 36, where the link begins.
  // Taking that place for an identifier would store a document number that is later followed as an
  // offset.
  const std::string word = "abcdefghijklmnopqrst";  // 20 characters: no identifier slot
  Index({{5, word}, {6, word}});
  const std::string chunk = BlockFile(0, ".CNK");
  ASSERT_EQ(chunk.size(), 64u + 2 * kRecord);
  const int32_t record = kFirstRecord, continuation = record + kRecord;
  EXPECT_EQ(I16(chunk, record + 10), 20);
  EXPECT_EQ(chunk.substr(record + 12, 24), "ABCDEFGHIJKLMNOPQRST" + std::string(4, '\0'));
  EXPECT_EQ(I32(chunk, record + 4), continuation);            // tail
  EXPECT_EQ(I32(chunk, record + kRecord - 4), continuation);  // link, never an identifier
  EXPECT_EQ(I32(chunk, continuation), 5);
  EXPECT_EQ(I32(chunk, continuation + 4), 6);
  EXPECT_EQ(FindNow(word), (Ids{5, 6}));
}

TEST_F(WordIndexTest, AWordUnderTwoFieldKeysHasTwoRecordsAndIdZeroMatchesTheGroup) {
  auto server = OpenServer(kOpenIndex);
  TRecBlock first;
  first.Add(Field(1, 2, RF_INDEXED, "cat"));
  first.Add(Field(2, 2, RF_INDEXED, "cat dog"));
  first.Add(Field(3, 5, RF_INDEXED, "cat"));
  ASSERT_EQ(server->AddDocument(first, 1), 1);
  TRecBlock second;
  second.Add(Field(2, 2, RF_INDEXED, "cat"));
  ASSERT_EQ(server->AddDocument(second, 2), 1);
  ASSERT_EQ(server->Close(), 1);
  const std::string chunk = BlockFile(0, ".CNK");
  // The key packs both numbers into 16 bits, group × 256 + id: group 2 with id 1 is 0x0201.
  EXPECT_EQ(I16(chunk, kFirstRecord + 8), 0x0201);
  EXPECT_EQ(I32(chunk, kFirstRecord), kFirstRecord + kRecord);  // same chain, next key
  EXPECT_EQ(I16(chunk, kFirstRecord + kRecord + 8), 0x0202);

  EXPECT_EQ(FindNow("cat", 1, 2), Ids{1});
  EXPECT_EQ(FindNow("cat", 2, 2), (Ids{1, 2}));
  EXPECT_EQ(FindNow("cat", 0, 2), (Ids{1, 2}));  // every field of group 2
  EXPECT_EQ(FindNow("cat", 0, 5), Ids{1});
  EXPECT_EQ(FindNow("dog", 1, 2), Ids{});
  // A field numbered 0 is a field of its own when words are added.
  server = OpenServer(kOpenIndex);
  ASSERT_EQ(server->AddDocument(Doc("cat", 0, 2), 3), 1);
  ASSERT_EQ(server->Close(), 1);
  EXPECT_EQ(FindNow("cat", 1, 2), Ids{1});
  EXPECT_EQ(FindNow("cat", 0, 2), (Ids{1, 2, 3}));
}

TEST_F(WordIndexTest, PrefixLookupsCollectEveryWordThatStartsWithTheTerm) {
  settings_.CircuitLen = 2;  // deep tries with few words
  Index({{1, "cat car cart"}, {2, "cab"}, {3, "dog cow"}, {4, "carrot"}, {5, "c"}, {6, "ca"},
         {7, "x cb"}});
  struct Case {
    const char* query;
    Ids ids;
  };
  // A star asks for the term itself and its continuations: "car*" gives 1 for CAR and CART and 4
  // for CARROT, while "ca" without a star gives document 6 alone. A short prefix such as "c*"
  // covers many words, so the search has to go down into child nodes as well.
  for (const Case& c : {Case{"c*", {1, 2, 3, 4, 5, 6, 7}}, Case{"ca*", {1, 2, 4, 6}},
                        Case{"car*", {1, 4}}, Case{"cart*", {1}}, Case{"carro*", {4}},
                        Case{"cat", {1}}, Case{"car", {1}}, Case{"ca", {6}}, Case{"cax*", {}},
                        Case{"d*", {3}}, Case{"z*", {}}}) {
    Ids found = FindNow(c.query);
    // A prefix search meets words in the order of the trie, not of the documents, so the numbers
    // are sorted before comparing.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.ids) << c.query;
  }
}

TEST_F(WordIndexTest, AddingTheSameWordTwiceInADocumentAddsTheIdentifierOnce) {
  Index({{3, "cat Cat CAT"}});
  const std::string chunk = BlockFile(0, ".CNK");
  ASSERT_EQ(chunk.size(), 64u + kRecord);
  EXPECT_EQ(I32(chunk, kFirstRecord + 20), 0);
  EXPECT_EQ(FindNow("cat"), Ids{3});
}

TEST_F(WordIndexTest, RepeatedWordsAndFormsLeaveTheBlockOfTheDocumentWithEachTermOnce) {
  // With S and ED as endings, WALKS and WALKED fall together with WALK. Both texts of a case then
  // name the same terms in the same order of first appearance, so their block files must be equal
  // byte for byte.
  WriteDictionary(20, 1, "S\r\nED\r\n");
  struct Case {
    const char* repeated;
    const char* once;
  };
  for (const Case& c : {Case{"walk Walks walked cat WALK cats", "walk cat"},
                        Case{"a b a c b a", "a b c"},
                        Case{"mouse house mouses houses mouse", "mouse house"}}) {
    db_ = env.Path(std::string("repeated_") + c.once);
    ASSERT_TRUE(MakeDirectories(db_));
    Index({{1, "cat"}, {2, c.repeated}});
    const std::string index = BlockFile(0, ".IND");
    const std::string chunk = BlockFile(0, ".CNK");
    db_ = env.Path(std::string("once_") + c.once);
    ASSERT_TRUE(MakeDirectories(db_));
    Index({{1, "cat"}, {2, c.once}});
    EXPECT_EQ(BlockFile(0, ".IND"), index) << c.repeated;
    EXPECT_EQ(BlockFile(0, ".CNK"), chunk) << c.repeated;
  }
}

// Documents indexed in one run go to the block in batches, a term with all its documents at once;
// closing after each document adds them one by one. Both must answer every query alike.
TEST_F(WordIndexTest, DocumentsIndexedInOneRunAreFoundAsWhenEachIsIndexedAlone) {
  settings_.CircuitLen = 2;  // chains split while the batch goes in
  const auto document = [](uint32_t n) {
    TRecBlock block;
    std::string text = n % 3 == 0 ? "cat carrot " : "car cart ";
    // Six different words out of 40 per document, since the steps of 13 stay distinct modulo 40.
    // Over 120 documents each of the 40 occurs 18 times, so W17 fills its own record with 5
    // numbers and needs two continuation records for the other 13.
    for (uint32_t i = 0; i < 6; ++i) text += "w" + std::to_string((n * 7 + i * 13) % 40) + " ";
    block.Add(Field(1, 2, RF_INDEXED, text));
    block.Add(Field(2, 2, RF_INDEXED, n % 2 == 0 ? "cat even" : "odd"));
    block.Add(Field(3, 2, RF_INDEXED | RF_SINGLE_TERM, "2001.0" + std::to_string(n % 4)));
    return block;
  };
  constexpr uint32_t kDocuments = 120;  // lists longer than a record: continuation records
  db_ = env.Path("together");
  ASSERT_TRUE(MakeDirectories(db_));
  auto together = OpenServer(kOpenIndex);
  for (uint32_t n = 1; n <= kDocuments; ++n) {
    ASSERT_EQ(together->AddDocument(document(n), int32_t(n)), 1);
  }
  // Searching while indexing finds the documents still waiting in the batch.
  EXPECT_EQ(Find(*together, "carrot", 1, 2).size(), kDocuments / 3);
  ASSERT_EQ(together->Close(), 1);
  db_ = env.Path("alone");
  ASSERT_TRUE(MakeDirectories(db_));
  for (uint32_t n = 1; n <= kDocuments; ++n) {
    auto alone = OpenServer(kOpenIndex);
    // Closing after one document leaves nothing to batch it with, so this folder holds the result
    // of adding them singly.
    ASSERT_EQ(alone->AddDocument(document(n), int32_t(n)), 1);
    ASSERT_EQ(alone->Close(), 1);
  }
  struct Case {
    const char* value;
    uint16_t id;
    uint16_t flags;
  };
  for (const Case& c : {Case{"cat", 1, RF_INDEXED}, Case{"cat", 2, RF_INDEXED},
                        Case{"cat", 0, RF_INDEXED}, Case{"car*", 1, RF_INDEXED},
                        Case{"c*", 0, RF_INDEXED}, Case{"w1*", 1, RF_INDEXED},
                        Case{"w17", 1, RF_INDEXED}, Case{"odd", 2, RF_INDEXED},
                        Case{"2001.02", 3, RF_INDEXED | RF_SINGLE_TERM},
                        Case{"2001.0*", 3, RF_INDEXED | RF_SINGLE_TERM}}) {
    const auto sorted_hits = [&](const char* folder) {
      db_ = env.Path(folder);
      Ids ids = FindNow(c.value, c.id, 2, c.flags);
      std::sort(ids.begin(), ids.end());
      return ids;
    };
    const Ids batched = sorted_hits("together");
    EXPECT_EQ(batched, sorted_hits("alone")) << c.value << " field " << c.id;
    // Two empty lists would agree as well, so this catches a query that finds nothing in either
    // folder.
    EXPECT_FALSE(batched.empty()) << c.value;
  }
  EXPECT_TRUE(env.Messages().empty());
}

// ---- single terms ---------------------------------------------------------------------------

TEST_F(WordIndexTest, SingleTermsAreStoredAndLookedUpExactlyAsUpperCasedTerms) {
  // Endings and a minimum length that would mangle keys if they went through the word rules.
  WriteDictionary(20, 3, "S\r\n");
  const std::string key = "ab123my file.docs";
  const std::string long_key = "ab123" + std::string(30, 'q');  // cut to the 23 a record holds
  auto server = OpenServer(kOpenIndex);
  TRecBlock doc;
  doc.Add(Field(4, 0, KEY_FIELD, key));
  doc.Add(Field(5, 0, KEY_FIELD, "x"));
  doc.Add(Field(6, 0, KEY_FIELD, long_key));
  ASSERT_EQ(server->AddDocument(doc, 1), 1);
  ASSERT_EQ(server->Close(), 1);
  const std::string chunk = BlockFile(0, ".CNK");
  EXPECT_EQ(chunk.substr(kFirstRecord + 12, 17), "AB123MY FILE.DOCS");

  EXPECT_EQ(FindNow(key, 4, 0, KEY_FIELD), Ids{1});
  EXPECT_EQ(FindNow("AB123MY FILE.DOCS", 4, 0, KEY_FIELD), Ids{1});
  EXPECT_EQ(FindNow("x", 5, 0, KEY_FIELD), Ids{1});  // shorter than MinWordLen: still a term
  // The key has 35 characters and a record holds 40 − 12 − 4 − 1 = 23, the last byte being the
  // closing zero. Storing and looking up must cut alike, or this search would miss.
  EXPECT_EQ(FindNow(long_key, 6, 0, KEY_FIELD), Ids{1});
  EXPECT_EQ(FindNow("ab123my file.doc", 4, 0, KEY_FIELD), Ids{});  // exact, never a prefix
}

// ---- depth limit, bytes without a slot -------------------------------------------------------

TEST_F(WordIndexTest, KeysOfSimilarNamesBelowTheDepthLimitStayExact) {
  WriteDictionary(5);  // depth limit 4
  settings_.CircuitLen = 2;
  auto server = OpenServer(kOpenIndex);
  // The names share their first eight characters, so they stay together on the way down to the
  // limit. Three child nodes are made, for levels 2 to 4, and there a single chain holds all 30
  // records although CircuitLen is 2.
  for (int32_t id = 1; id <= 30; ++id) {
    TRecBlock doc;
    doc.Add(Field(9, 0, KEY_FIELD, "ABCDEFG_" + std::to_string(id)));
    ASSERT_EQ(server->AddDocument(doc, id), 1);
    ASSERT_EQ(server->AddDocument(doc, id), 1);  // the second time finds the record
  }
  ASSERT_EQ(server->Close(), 1);
  // Nodes down to depth 4 only: the chain at the limit grows instead of splitting.
  EXPECT_EQ(BlockFile(0, ".IND").size(), 64u + 36864u + 3 * 384u);
  EXPECT_EQ(BlockFile(0, ".CNK").size(), 64u + 30 * kRecord);
  server = OpenServer(kOpenSearch);
  for (int32_t id = 1; id <= 30; ++id) {
    EXPECT_EQ(Find(*server, "ABCDEFG_" + std::to_string(id), 9, 0, KEY_FIELD), Ids{uint32_t(id)});
  }
}

TEST_F(WordIndexTest, CyrillicWordsAndBytesWithoutASlotAreFoundExactly) {
  // Chains split early with this setting, so terms that pass through the same slots go down
  // together and are told apart by their stored bytes.
  settings_.CircuitLen = 1;
  auto server = OpenServer(kOpenIndex);
  // cp1251: "кот", "кит", "Кот" upper-cased alike.
  ASSERT_EQ(server->AddDocument(Doc("\xEA\xEE\xF2 \xEA\xE8\xF2"), 1), 1);
  ASSERT_EQ(server->AddDocument(Doc("\xCA\xCE\xD2"), 2), 1);
  // The first three terms take the same path, since 0x01 and 0x1F share the slot of '?'. Literals
  // are split before the B because a hex escape would take it as a further digit, and the term
  // with a zero byte needs its length given.
  const std::vector<std::string> terms = {"A\x01" "B", "A?B", "A\x1F" "B", std::string("A\0B", 3),
                                          "\x01\x02", "\x01", "A\x01"};
  for (size_t i = 0; i < terms.size(); ++i) {
    TRecBlock doc;
    doc.Add(Field(9, 0, RF_INDEXED | RF_SINGLE_TERM, terms[i]));
    ASSERT_EQ(server->AddDocument(doc, int32_t(i) + 10), 1);
  }
  ASSERT_EQ(server->Close(), 1);
  EXPECT_EQ(FindNow("\xCA\xCE\xD2"), (Ids{1, 2}));
  EXPECT_EQ(FindNow("\xEA\xE8\xF2"), Ids{1});
  EXPECT_EQ(FindNow("\xEA*"), (Ids{1, 2}));
  for (size_t i = 0; i < terms.size(); ++i) {
    EXPECT_EQ(FindNow(terms[i], 9, 0, RF_INDEXED | RF_SINGLE_TERM), Ids{uint32_t(i) + 10}) << i;
  }
}

// ---- caches ----------------------------------------------------------------------------------

// Deterministic short words over a small alphabet: many shared prefixes, chains and splits.
std::string TestWord(uint32_t n) {
  // Writes n in base 5 with the letters a to e, lowest digit first, and closes with x: 7 gives
  // "cbx", and 0 gives "ax" because the loop runs at least once. The closing x keeps one word from
  // being the start of another.
  std::string word;
  do {
    word += static_cast<char>('a' + n % 5);
    n /= 5;
  } while (n != 0);
  return word + "x";
}

TEST_F(WordIndexTest, ABlockLargerThanItsCachesIsReopenedAndExtendedWithoutLoss) {
  settings_.CircuitLen = 2;
  // Both cache ends fall inside a node or a record.
  settings_.IndexCacheSize = kFirstChild + 3 * kNodeSize + 100;
  // The index cache ends 100 bytes into the fourth child node and the chunk cache 17 bytes into
  // the 31st record. A node or record can thus lie partly inside a cache, and its remaining bytes
  // must not be lost.
  settings_.MaxChunkCacheSize = kFirstRecord + 30 * kRecord + 17;
  std::map<std::string, std::set<uint32_t>> expected;
  uint32_t next_id = 1;
  for (int session = 0; session < 3; ++session) {
    auto server = OpenServer(kOpenIndex);
    // The numbers run on through the three sessions, so later sessions extend words that earlier
    // ones wrote. As they ascend, the ordered set matches the order in the lists.
    for (int doc = 0; doc < 15; ++doc, ++next_id) {
      std::string text;
      for (uint32_t i = 0; i < 12; ++i) {
        const std::string word = TestWord((next_id * 7 + i * 13) % 90);
        text += word + " ";
        expected[AnsiUpperCase(word)].insert(next_id);
      }
      ASSERT_EQ(server->AddDocument(Doc(text), int32_t(next_id)), 1);
    }
    ASSERT_EQ(server->Close(), 1);
  }
  // If the files did not outgrow both caches, the searches below would prove nothing about them,
  // so the sizes are checked first.
  ASSERT_GT(BlockFile(0, ".IND").size(), static_cast<size_t>(settings_.IndexCacheSize + kNodeSize));
  ASSERT_GT(BlockFile(0, ".CNK").size(), static_cast<size_t>(settings_.MaxChunkCacheSize + kRecord));
  auto server = OpenServer(kOpenSearch);
  for (const auto& [word, ids] : expected) {
    EXPECT_EQ(Find(*server, word), Ids(ids.begin(), ids.end())) << word;
  }
  EXPECT_TRUE(env.Messages().empty());
}

// ---- several blocks --------------------------------------------------------------------------

TEST_F(WordIndexTest, SearchingWhileIndexingFindsTheWordsOfEveryBlock) {
  settings_.MaxChunkCacheSize = 1000000;  // open mode 0x08: each document starts a new block
  auto server = OpenServer(kOpenIndex | kOpenNewBlocks);
  ASSERT_EQ(server->AddDocument(Doc("cat dog"), 1), 1);
  ASSERT_EQ(server->AddDocument(Doc("cat"), 2), 1);
  ASSERT_EQ(server->AddDocument(Doc("cat"), 3), 1);
  // Opening makes Block_0, and the three documents then add blocks 1 to 3, with one message for
  // each.
  EXPECT_EQ(server->Blocks().size(), 4u);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Add block ! 1", "Add block ! 2", "Add block ! 3"}));
  EXPECT_EQ(Find(*server, "cat"), (Ids{1, 2, 3}));
  EXPECT_EQ(Find(*server, "dog"), Ids{1});
  // The identifiers a list already holds stay first and are not repeated.
  TRecString query(1, RF_INDEXED, "", "cat");
  // Starts with a number the search will meet again (3) and one it will not (9). Both keep their
  // places; 1 and 2 are appended behind them.
  TIDList list{3, 9};
  EXPECT_EQ(server->Search(query, list), QX_OK);
  EXPECT_EQ(list.Items(), (Ids{3, 9, 1, 2}));
  ASSERT_EQ(server->Close(), 1);
  EXPECT_EQ(FindNow("cat"), (Ids{1, 2, 3}));
}

TEST_F(WordIndexTest, FullBlocksAreSkippedWithFlagsBitEight) {
  Index({{1, "cat"}});
  settings_.Flags = kSkipFullBlocks;
  // Of 100100, the part above 100000 leaves 100, which the 64 + 40 = 104 bytes of Block_0 exceed.
  // Opening therefore adds Block_1, while searches still cover both.
  settings_.MaxChunkCacheSize = 100000 + 100;  // Block_0 (104 bytes) counts as full
  auto server = OpenServer(kOpenIndex);
  ASSERT_EQ(server->Blocks().size(), 2u);
  EXPECT_EQ(server->CurrentBlock()->BasePath(), JoinPath(db_, "Block_1"));
  ASSERT_EQ(server->AddDocument(Doc("cat"), 2), 1);
  EXPECT_EQ(Find(*server, "cat"), (Ids{1, 2}));
}

TEST_F(WordIndexTest, ABlockAtItsOffsetLimitHandsTheDocumentToANewBlock) {
  settings_.CircuitLen = 1;
  // Leaves room for two child nodes in a block. With CircuitLen 1 and the shared prefix ZQ more
  // are soon needed, so a document has to go to a new block before the index file passes the
  // limit.
  settings_.OffsetLimit = kFirstChild + 2 * kNodeSize;
  auto server = OpenServer(kOpenIndex);
  std::map<std::string, Ids> expected;
  for (int32_t id = 1; id <= 12; ++id) {
    // Words under one prefix, so that chains split and nodes run out.
    const std::string first = "zq" + TestWord(uint32_t(id)), second = "zq" + TestWord(uint32_t(id) + 5);
    ASSERT_EQ(server->AddDocument(Doc(first + " " + second), id), 1);
    expected[AnsiUpperCase(first)].push_back(uint32_t(id));
    expected[AnsiUpperCase(second)].push_back(uint32_t(id));
  }
  EXPECT_GT(server->Blocks().size(), 1u);
  ASSERT_EQ(server->Close(), 1);
  for (int number = 0; number < 2; ++number) {
    EXPECT_LE(BlockFile(number, ".IND").size(), static_cast<size_t>(settings_.OffsetLimit));
  }
  server = OpenServer(kOpenSearch);
  for (const auto& [word, ids] : expected) EXPECT_EQ(Find(*server, word), ids) << word;
}

TEST_F(WordIndexTest, ADocumentNoBlockCanTakeIsRefusedWith265) {
  settings_.OffsetLimit = kFirstChild;  // not even one more node fits
  auto server = OpenServer(kOpenIndex);
  EXPECT_EQ(server->AddDocument(Doc("cat"), 1), 0);
  EXPECT_EQ(server->Status, QX_BLOCK_NOT_ADDED);
  // A refusal has to clear Busy again, since Close refuses while it is set.
  EXPECT_FALSE(server->Busy);
}

TEST_F(WordIndexTest, ABlockBuiltWithOtherSettingsIsReadAndExtendedWithItsOwnSizes) {
  Index({{1, "cat dog"}, {2, "cat"}});
  // The new sizes apply to blocks made from now on. Block_0 keeps the 40-byte records and word
  // length 20 from its header; reading it in steps of 64 would miss where its records begin.
  WriteDictionary(10);
  settings_.ChunkSize = 64;
  {
    auto server = OpenServer(kOpenIndex);
    EXPECT_EQ(server->RecordSize(), 64);
    EXPECT_EQ(Find(*server, "cat"), (Ids{1, 2}));
    ASSERT_EQ(server->AddDocument(Doc("cat bird"), 3), 1);
    ASSERT_EQ(server->Close(), 1);
  }
  EXPECT_EQ((BlockFile(0, ".CNK").size() - 64) % kRecord, 0u);
  EXPECT_EQ(FindNow("cat"), (Ids{1, 2, 3}));
  EXPECT_EQ(FindNow("bird"), Ids{3});
  EXPECT_EQ(FindNow("dog"), Ids{1});
}

TEST_F(WordIndexTest, BlockListSkipsEmptyEntriesAndNewBlocksNeverReuseAListedName) {
  env.WriteFile("db/database.ini", "[Base]\r\nCount=3\r\nData0=" + JoinPath(db_, "Block_2") +
                                       "\r\nData1=\r\nData2=" + JoinPath(db_, "Block_0") +
                                       "\r\nData7=" + JoinPath(db_, "Block_9") + "\r\n");
  ASSERT_TRUE(IndexBlock::CreateFiles(JoinPath(db_, "Block_2"), BlockGeometry{}));
  Index({{1, "cat"}});  // Block_2 opens; Block_0 is listed but missing
  auto server = OpenServer(kOpenSearch);
  EXPECT_EQ(server->Blocks(), (std::vector<std::string>{JoinPath(db_, "Block_2"), JoinPath(db_, "Block_0")}));
  EXPECT_EQ(Find(*server, "cat"), Ids{1});
  ASSERT_EQ(server->Close(), 1);

  settings_.Flags = kSkipFullBlocks;
  settings_.MaxChunkCacheSize = 100100;  // Block_2 is full: a new block is needed
  server = OpenServer(kOpenIndex);
  // The empty Data1 entry keeps its place in the file, so the new block is written as Data3 and
  // Count becomes 4, although just two names were in use before.
  EXPECT_EQ(server->Blocks().back(), JoinPath(db_, "Block_3"));
  IniFile ini(JoinPath(db_, "database.ini"));
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.ReadString("Base", "Count"), "4");
  EXPECT_EQ(ini.ReadString("Base", "Data3"), JoinPath(db_, "Block_3"));
}

// ---- the server's states ---------------------------------------------------------------------

TEST_F(WordIndexTest, OpenCreateCloseAndBusyFollowTheirResultCodes) {
  Index({{1, "cat"}});
  auto server = OpenServer(kOpenSearch);
  EXPECT_EQ(server->Open(db_, kOpenSearch), 0);
  EXPECT_EQ(server->Status, QX_ALREADY_OPEN);
  EXPECT_EQ(server->Create(), QX_ALREADY_OPEN);
  EXPECT_EQ(server->AddDocument(Doc("dog"), 2), 0);  // not open for indexing
  // Set from outside to stand for a running operation. Close must refuse, show its message and
  // leave the server open, so that it succeeds once Busy is cleared.
  server->Busy = true;
  EXPECT_EQ(server->Close(), 0);
  EXPECT_EQ(server->Status, QX_BUSY);
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].text, "Can't close BUSY DataServer !");
  EXPECT_EQ(env.Messages()[0].title, "Quarrix Error");
  server->Busy = false;
  EXPECT_EQ(server->Close(), 1);
  EXPECT_FALSE(server->Opened);

  // Creating empties the list; the next indexing starts at Block_0 again.
  server = OpenServer(kOpenCreate | kOpenIndex);
  EXPECT_EQ(server->Blocks().size(), 1u);
  EXPECT_EQ(Find(*server, "cat"), Ids{});
}

TEST_F(WordIndexTest, AFolderThatCannotHoldBlocksFailsOpening) {
  const std::string missing = env.Path("no such folder");
  auto server = Server();
  EXPECT_EQ(server->Open(missing, kOpenIndex), 0);
  EXPECT_EQ(server->Status, QX_BLOCK_NOT_ADDED);
  EXPECT_FALSE(server->Opened);
  EXPECT_EQ(server->Open(missing, kOpenCreate | kOpenIndex), QX_FAILED);  // Create's result
  EXPECT_FALSE(server->Busy);
  // Searching needs no block to write to, so the folder that fails for indexing is accepted here
  // and simply holds no words.
  EXPECT_EQ(server->Open(missing, kOpenSearch), 1);  // nothing to read: an empty index
  EXPECT_EQ(Find(*server, "cat"), Ids{});
}

TEST_F(WordIndexTest, ARejectedQueryWordGives145WithoutTouchingTheFiles) {
  WriteDictionary(20, 3);
  Index({{1, "cat"}});
  auto server = OpenServer(kOpenSearch);
  TRecString query(1, RF_INDEXED, "", "ab");
  TIDList list;
  // AB is shorter than the MinWordLen of 3 set above. The code comes back as the result and in
  // Status, and Busy is clear again, so the next query can follow.
  EXPECT_EQ(server->Search(query, list), QX_WORD_REJECTED);
  EXPECT_EQ(server->Status, QX_WORD_REJECTED);
  EXPECT_FALSE(server->Busy);
  query.Value = "*cat";
  EXPECT_EQ(server->Search(query, list), QX_WORD_REJECTED);
  EXPECT_EQ(list.Count(), 0u);
}

TEST_F(WordIndexTest, AWordFoundInAsManyDocumentsAsTheRejectionCodeIsFound) {
  std::vector<std::pair<int32_t, std::string>> docs;
  // The loop runs to the numeric value of the rejection code, 145. If Search returned the number
  // of hits, this result could not be told from a rejected word; it returns a code and delivers
  // the hits in the list.
  for (int32_t id = 1; id <= QX_WORD_REJECTED; ++id) docs.emplace_back(id, "cat");
  Index(docs);
  auto server = OpenServer(kOpenSearch);
  TIDList list;
  EXPECT_EQ(server->Search(TRecString(1, RF_INDEXED, "", "cat"), list), QX_OK);
  EXPECT_EQ(list.Count(), 145u);
}

// ---- damaged files ---------------------------------------------------------------------------

TEST_F(WordIndexTest, DamagedOffsetsEndTheirWalkWithOneMessagePerOperation) {
  // One run per document: the records lie in the order the documents brought them (one run
  // would batch them and put CAT's continuation record right after CAT).
  for (const auto& document : std::vector<std::pair<int32_t, std::string>>{
           {1, "cat cab"}, {2, "cat dog"}, {3, "cat emu"}, {4, "cat gnu"}, {5, "cat"}, {6, "cat"}}) {
    Index({document});
  }
  std::string index = BlockFile(0, ".IND");
  std::string chunk = BlockFile(0, ".CNK");
  // The six runs leave CAT, CAB, DOG, EMU, GNU and CAT's continuation record in this order, 40
  // bytes apart. The last appears with document 6, because CAT's own record holds five numbers.
  // The following check confirms this before the damage is placed.
  const int32_t cat = kFirstRecord, cab = cat + kRecord, gnu = cat + 4 * kRecord;
  const int32_t continuation = cat + 5 * kRecord;
  ASSERT_EQ(I32(chunk, cat + kRecord - 4), continuation);
  PutI32(chunk, cab, cat);  // the chain loops: "CAB" leads back to "CAT"
  // Fills the remaining eight places with 7 to 14, so that the record is full and its link to
  // itself gets followed. The search must give 1 to 14 once and stop.
  for (int32_t i = 1; i < 9; ++i) PutI32(chunk, continuation + 4 * i, 6 + i);
  PutI32(chunk, continuation + kRecord - 4, continuation);             // a full record linking to itself
  PutI32(chunk, gnu, 9999);                                             // beyond the chunk file
  // Records start at 64 in steps of 40, and 999 − 64 = 935 is no multiple of 40; the chunk file
  // also ends at 64 + 6 × 40 = 304.
  PutI32(index, SlotAt(NodeOf('D'), 'O'), 999);                        // not a record
  // 36928 + 4 × 384 = 38464, while the index ends at 36928. The same number returns in the
  // expected message.
  PutI32(index, SlotAt(NodeOf('E'), 'M'), -(kFirstChild + 4 * kNodeSize));  // beyond the index
  PutI32(index, SlotAt(NodeOf('F'), 'A'), -NodeOf('F'));               // a node that is its own child
  WriteBlockFile(0, ".IND", index);
  WriteBlockFile(0, ".CNK", chunk);

  Ids one_to_fourteen;
  for (uint32_t id = 1; id <= 14; ++id) one_to_fourteen.push_back(id);
  auto server = OpenServer(kOpenSearch);
  EXPECT_EQ(Find(*server, "cat"), one_to_fourteen);
  EXPECT_EQ(Find(*server, "cax"), Ids{});
  EXPECT_EQ(Find(*server, "c*"), one_to_fourteen);
  EXPECT_EQ(Find(*server, "f*"), Ids{});
  EXPECT_EQ(Find(*server, "fat"), Ids{});
  // Loops end their walks silently; messages come from offsets that lead outside the files or miss
  // a record.
  EXPECT_TRUE(env.Messages().empty());
  EXPECT_EQ(Find(*server, "dog"), Ids{});
  EXPECT_EQ(Find(*server, "emu"), Ids{});
  // GNU is matched before its bad next link is followed, so its document is delivered and the
  // message still appears.
  EXPECT_EQ(Find(*server, "gnu"), Ids{4});
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Bad chunk offset 999", "Error : Read Index 38464",
                                                      "Bad chunk offset 9999"}));
  ASSERT_EQ(server->Close(), 1);

  // Indexing never writes on the strength of a damaged walk, and a batch of documents (here one,
  // added when the block closes) shows a message once.
  env.ClearMessages();
  server = OpenServer(kOpenIndex);
  // DOG and DOT share the damaged slot, so two words meet offset 999 and one message is expected.
  // CAX runs into the loop, EMU into the bad node offset, and GNAT into the chain of GNU, which
  // the message names along with it.
  ASSERT_EQ(server->AddDocument(Doc("cax dog dot emu gnat"), 7), 1);
  ASSERT_EQ(server->Close(), 1);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Bad chunk offset 999", "Error : Read Index 38464",
                                                      "[1] Bad chunk Offset : 9999 GNAT GNU"}));
  // Compared with the damaged contents written above: words whose walk finds no proper end are
  // left out, even though AddDocument and Close return 1.
  EXPECT_EQ(BlockFile(0, ".CNK"), chunk);
  EXPECT_EQ(BlockFile(0, ".IND"), index);
}

}  // namespace
}  // namespace qx
