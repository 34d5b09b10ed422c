// Crash safety of a database: a run abandoned mid-way (the process dies without closing) leaves a
// dirty database that is repaired to its last commit before it is searched; an interrupted commit
// is finished or discarded by its journal; a second writing process is refused while searches go
// on; a full disk ends the run with "Disk full ?" and keeps every committed document.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/block_journal.h"
#include "engine/data_base.h"
#include "engine/result_codes.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "tests/engine/database_fixture.h"

namespace qx {
namespace {

using test::DatabaseTest;
using test::Document;
using test::SearchText;
using Ids = std::vector<uint32_t>;

// Runs `body` in a child process that ends with its result and never runs the parent's clean-up;
// returns the child's exit code (-1 when it did not exit normally).
int RunInChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A word made of letters only, unique for (document, n).
std::string UniqueWord(int document, int n) {
  std::string word = "Q";
  for (int value : {document, n}) {
    do {
      word += static_cast<char>('A' + value % 26);
      value /= 26;
    } while (value > 0);
    word += 'Z';
  }
  return word;
}

std::string Descriptor(int n) { return "TQ|22753|/docs/" + std::to_string(n) + ".txt"; }

bool SawMessage(const test::TestEnvironment& env, const std::string& part) {
  for (const auto& message : env.Messages()) {
    if (message.text.find(part) != std::string::npos) return true;
  }
  return false;
}

class CrashSafetyTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    adapter_ = Adapter();
    ASSERT_EQ(adapter_->CreateDatabase("Zone", "Zone", "QXDataServer"), QX_OK);
    database_ = adapter_->Find("Zone");
    ASSERT_NE(database_, nullptr);
  }

  // The database as the next program start loads it from its folder.
  std::unique_ptr<TDataBase> Reload() {
    auto database = std::make_unique<TDataBase>(Dir("Zone"));
    database->Server = servers_->Find("QXDataServer");
    return database;
  }

  void AddAndClose(TDataBase& database, int n, const std::string& text) {
    ASSERT_EQ(database.Open(kOpenIndex), QX_OK);
    ASSERT_NE(database.AddDocument(Descriptor(n), Document(Descriptor(n), text)), 0u);
    ASSERT_EQ(database.Close(), QX_OK);
  }

  std::unique_ptr<TDataBaseAdapter> adapter_;
  TDataBase* database_ = nullptr;
};

TEST_F(CrashSafetyTest, AnAbandonedRunIsRepairedToItsLastCommitBeforeItIsSearched) {
  const int exit_code = RunInChild([this] {
    if (database_->Open(kOpenIndex) != QX_OK) return 1;
    database_->AddDocument(Descriptor(1), Document(Descriptor(1), "alpha one"));
    database_->AddDocument(Descriptor(2), Document(Descriptor(2), "beta two"));
    if (database_->Commit() != QX_OK) return 2;
    database_->AddDocument(Descriptor(3), Document(Descriptor(3), "gamma three"));
    return 0;  // the process ends here, the database still open
  });
  ASSERT_EQ(exit_code, 0);

  auto database = Reload();
  EXPECT_TRUE(database->IsDirty());
  ASSERT_EQ(database->Open(kOpenSearch), QX_OK);
  EXPECT_FALSE(database->IsDirty());
  EXPECT_EQ(SearchText(*database, "alpha"), Ids{1});
  EXPECT_EQ(SearchText(*database, "two"), Ids{2});
  EXPECT_EQ(SearchText(*database, "gamma"), Ids{});  // never committed
  ASSERT_EQ(database->Close(), QX_OK);
  EXPECT_FALSE(SawMessage(env, "not closed properly"));

  // The lost document is indexed again by the next run, under a new identifier.
  ASSERT_EQ(database->Open(kOpenIndex), QX_OK);
  const uint32_t again = database->AddDocument(Descriptor(3), Document(Descriptor(3), "gamma three"));
  ASSERT_EQ(database->Close(), QX_OK);
  EXPECT_EQ(SearchText(*database, "gamma"), Ids{again});
}

TEST_F(CrashSafetyTest, AnInterruptedCommitIsFinishedOrDiscardedByItsJournal) {
  AddAndClose(*database_, 1, "alpha");
  const std::string base = Dir("Zone") + "/Block_0";
  const std::string before_index = test::TestEnvironment::ReadFile(base + ".IND");
  const std::string before_chunk = test::TestEnvironment::ReadFile(base + ".CNK");
  AddAndClose(*database_, 2, "beta");
  const std::string after_index = test::TestEnvironment::ReadFile(base + ".IND");
  const std::string after_chunk = test::TestEnvironment::ReadFile(base + ".CNK");
  ASSERT_NE(after_chunk, before_chunk);

  // The journal of the second commit: both files from their headers on.
  std::vector<JournalEntry> entries = {
      {JournalEntry::kIndexFile, 64, std::string_view(after_index).substr(64)},
      {JournalEntry::kChunkFile, 64, std::string_view(after_chunk).substr(64)}};
  ASSERT_TRUE(BlockJournal::Write(base + ".JNL", entries));
  const std::string journal = test::TestEnvironment::ReadFile(base + ".JNL");
  std::string flipped = journal;
  flipped[flipped.size() / 2] ^= 0x20;

  // The commit's new items reach the files before its journal: a crash may leave them there,
  // unreferenced, next to a journal that was cut short.
  const std::string appended_index = before_index + after_index.substr(before_index.size());
  const std::string appended_chunk = before_chunk + after_chunk.substr(before_chunk.size());

  struct Case {
    const char* name;
    std::string journal;
    bool appended;
    bool finished;
  };
  const Case cases[] = {
      {"complete", journal, false, true},
      {"cut short", journal.substr(0, journal.size() - 1), false, false},
      {"a byte changed", flipped, false, false},
      {"random bytes", std::string(300, '\x5a'), false, false},
      {"new items written, journal cut short", journal.substr(0, 40), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.WriteFile("bases/Zone/Block_0.IND", c.appended ? appended_index : before_index);
    env.WriteFile("bases/Zone/Block_0.CNK", c.appended ? appended_chunk : before_chunk);
    env.WriteFile("bases/Zone/Block_0.JNL", c.journal);
    IniFile ini(Dir("Zone") + "/database.ini");
    ASSERT_TRUE(ini.Load());
    ini.WriteInteger("DataBase", "Dirty", 1);
    ASSERT_TRUE(ini.Save());

    auto database = Reload();
    ASSERT_EQ(database->Open(kOpenSearch), QX_OK);
    EXPECT_EQ(SearchText(*database, "alpha"), Ids{1});
    EXPECT_EQ(SearchText(*database, "beta"), c.finished ? Ids{2} : Ids{});
    ASSERT_EQ(database->Close(), QX_OK);
    if (!c.appended) {
      EXPECT_EQ(test::TestEnvironment::ReadFile(base + ".CNK"), c.finished ? after_chunk : before_chunk);
    }
    EXPECT_EQ(test::TestEnvironment::ReadFile(base + ".JNL"), "");
    EXPECT_FALSE(database->IsDirty());

    // Indexing goes on from the repaired block.
    AddAndClose(*database, 3, "gamma");
    EXPECT_EQ(SearchText(*database, "gamma").size(), 1u);
    EXPECT_EQ(SearchText(*database, "alpha"), Ids{1});
  }
}

TEST_F(CrashSafetyTest, ASecondWriterIsRefusedWith262WhileSearchesGoOn) {
  AddAndClose(*database_, 1, "alpha");
  int opened[2];
  int release[2];
  ASSERT_EQ(pipe(opened), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  if (child == 0) {
    // Another program indexing the database, until the test lets it close.
    char byte = database_->Open(kOpenIndex) == QX_OK ? '1' : '0';
    database_->AddDocument(Descriptor(2), Document(Descriptor(2), "beta"));
    if (write(opened[1], &byte, 1) != 1 || read(release[0], &byte, 1) != 1) _exit(2);
    _exit(database_->Close() == QX_OK ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  char byte = 0;
  ASSERT_EQ(read(opened[0], &byte, 1), 1);
  ASSERT_EQ(byte, '1');

  auto second = Reload();
  EXPECT_EQ(second->Open(kOpenIndex), QX_BUSY);
  EXPECT_TRUE(SawMessage(env, "Database is in use by another program:\n" + Dir("Zone")));
  EXPECT_EQ(second->RemoveDocument(1), 0);
  EXPECT_EQ(second->Status, QX_BUSY);
  EXPECT_EQ(second->Delete(), QX_BUSY);
  EXPECT_TRUE(FileExists(Dir("Zone") + "/index"));
  // Searching takes no lock, and the running writer's database is not taken for a crashed one.
  ASSERT_EQ(second->Open(kOpenSearch), QX_OK);
  EXPECT_EQ(SearchText(*second, "alpha"), Ids{1});
  ASSERT_EQ(second->Close(), QX_OK);
  EXPECT_TRUE(second->IsDirty());

  ASSERT_EQ(write(release[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {opened[0], opened[1], release[0], release[1]}) close(fd);

  // Once the first writer is done, the second one may write.
  EXPECT_FALSE(second->IsDirty());
  ASSERT_EQ(second->Open(kOpenIndex), QX_OK);
  EXPECT_EQ(SearchText(*second, "beta"), Ids{2});
  ASSERT_EQ(second->Close(), QX_OK);
}

TEST_F(CrashSafetyTest, AFullDiskEndsTheRunWithDiskFullAndKeepsEveryCommittedDocument) {
  constexpr int kWordsPerDocument = 300;
  constexpr rlim_t kLargestFile = 160000;  // every file of the database stays below this
  auto text_of = [](int n) {
    std::string text;
    for (int j = 0; j < kWordsPerDocument; ++j) text += UniqueWord(n, j) + " ";
    return text;
  };
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const int exit_code = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails like a write to a full disk
    const rlimit limit{kLargestFile, kLargestFile};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || database_->Open(kOpenIndex) != QX_OK) return 1;
    int committed = 0;
    for (int n = 1; n <= 100; ++n) {
      if (database_->AddDocument(Descriptor(n), Document(Descriptor(n), text_of(n))) == 0) break;
      if (database_->Commit() != QX_OK) break;
      committed = n;
    }
    const bool close_failed = database_->Close() == QX_CHUNK_IO_ERROR;
    const bool disk_full = SawMessage(env, "Disk full ?");
    const char answer[3] = {static_cast<char>(committed), disk_full ? 'F' : '-',
                            close_failed ? 'C' : '-'};
    return write(report[1], answer, 3) == 3 ? 0 : 3;
  });
  ASSERT_EQ(exit_code, 0);
  char answer[3] = {};
  ASSERT_EQ(read(report[0], answer, 3), 3);
  close(report[0]);
  close(report[1]);
  const int committed = answer[0];
  ASSERT_GT(committed, 1);
  ASSERT_LT(committed, 100);  // the limit was reached
  EXPECT_EQ(answer[1], 'F');
  EXPECT_EQ(answer[2], 'C');  // the last commit failed as well: the run does not end as a success

  auto database = Reload();
  ASSERT_EQ(database->Open(kOpenSearch), QX_OK);
  for (int n = 1; n <= committed; ++n) {
    EXPECT_EQ(SearchText(*database, UniqueWord(n, n % kWordsPerDocument)), Ids{static_cast<uint32_t>(n)})
        << "document " << n;
  }
  EXPECT_EQ(SearchText(*database, UniqueWord(committed + 1, 0)), Ids{});
  TRecBlock stored;
  EXPECT_EQ(database->ReadDocument(1, stored), 1);
  ASSERT_EQ(database->Close(), QX_OK);
}

TEST_F(CrashSafetyTest, DamagedFilesOpenWithAClearFailureOrAPartialResult) {
  ASSERT_EQ(database_->Open(kOpenIndex), QX_OK);
  for (int n = 1; n <= 40; ++n) {
    ASSERT_NE(database_->AddDocument(Descriptor(n), Document(Descriptor(n), "alpha " + UniqueWord(n, 0))), 0u);
  }
  ASSERT_EQ(database_->Close(), QX_OK);
  const std::string files[] = {"index", "Stor_0.CNK", "Block_0.IND", "Block_0.CNK", "database.ini"};
  std::map<std::string, std::string> good;
  for (const std::string& file : files) good[file] = test::TestEnvironment::ReadFile(Dir("Zone") + "/" + file);

  struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> apply;
  };
  const Damage damages[] = {
      {"empty", [](const std::string&) { return std::string(); }},
      {"cut to 10 bytes", [](const std::string& bytes) { return bytes.substr(0, 10); }},
      {"cut in half", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
      {"zero-filled", [](const std::string& bytes) { return std::string(bytes.size(), '\0'); }},
      {"random after the header",
       [](const std::string& bytes) {
         std::string damaged = bytes;
         uint32_t state = 12345;
         for (size_t i = std::min<size_t>(64, bytes.size()); i < damaged.size(); ++i) {
           state = state * 1103515245 + 12345;
           damaged[i] = static_cast<char>(state >> 16);
         }
         return damaged;
       }},
      {"all 0xFF", [](const std::string& bytes) { return std::string(bytes.size(), '\xff'); }},
  };
  for (const std::string& file : files) {
    for (const Damage& damage : damages) {
      SCOPED_TRACE(file + ", " + damage.name);
      for (const auto& [name, bytes] : good) env.WriteFile("bases/Zone/" + name, bytes);
      env.WriteFile("bases/Zone/" + file, damage.apply(good[file]));
      env.ClearMessages();

      auto database = Reload();
      if (database->Status != QX_OK) continue;  // "database.ini" without a name: not loaded
      const int32_t opened = database->Open(kOpenSearch);
      if (opened == QX_OK) {
        // A partial result: only documents that exist, each readable or refused.
        for (const uint32_t id : SearchText(*database, "alpha")) {
          EXPECT_GE(id, 1u);
          TRecBlock stored;
          IgnoreResult(database->ReadDocument(id, stored));  // either answer is sound
        }
        EXPECT_EQ(database->Close(), QX_OK);
      } else {
        EXPECT_EQ(opened, QX_DATABASE_NOT_OPENED);
        EXPECT_FALSE(env.Messages().empty());
      }
      // Indexing into the damaged database fails cleanly or goes on in a sound block.
      if (database->Open(kOpenIndex) == QX_OK) {
        database->AddDocument(Descriptor(99), Document(Descriptor(99), "omega"));
        IgnoreResult(database->Close());  // a commit the damage refuses is a clean failure too
      }
    }
  }
}

}  // namespace
}  // namespace qx
