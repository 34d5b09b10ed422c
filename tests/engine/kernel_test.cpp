// The kernel through the test data source library: creating and deleting databases, indexing
// (skipping what is indexed, stopping, a data source opened by PrepareSources), queries and their
// result codes, reading and removing documents, listing the engine's objects, and refusing calls
// that come in while an operation runs.
#include "engine/qx_kernel.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/registry_list.h"
#include "engine/result_codes.h"
#include "platform/com_client.h"
#include "platform/messages.h"
#include "platform/registry.h"
#include "search/ql_translation.h"
#include "tests/engine/data_server_setup.h"
#include "tests/engine/test_data_source/test_data_source.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

// The registry key every configured kernel of these tests is given. SetUp writes the DataSources
// list and DBPath below the same key, so changing it in one place only would leave the kernel
// without its sources or its database folder.
const std::string kRoot = "SOFTWARE\\Pellona\\The Quarrix!\\3.21.1";
const std::string kDataSourcePath = QX_TEST_DATA_SOURCE_PATH;
const std::string kSource = "DS_TEST";
// The names follow positions in kFixedDocuments: 0 is alpha, 1 beta, 2 gamma. Position 3 is used
// directly by some tests: a run reports it but adds nothing for it, and GetDocument returns null
// for it. Reordering that table would break the expected ids and hits.
const std::string kAlpha = test::kFixedDocuments[0].Descriptor;
const std::string kBeta = test::kFixedDocuments[1].Descriptor;
const std::string kGamma = test::kFixedDocuments[2].Descriptor;
const std::vector<std::string> kAllDocuments = {""};

// Asks the loaded data source library for one of its own counters. RTLD_NOLOAD finds the library
// only if the process has it loaded already, so asking never loads it; a library that is not
// loaded counts as 0. A missing counter function gives -1, so a check against 0 fails instead of
// passing by accident.
int32_t LibraryCount(const char* what) {
  void* handle = dlopen(kDataSourcePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return 0;
  const auto count = reinterpret_cast<test::CountFunction>(dlsym(handle, test::kCountFunction));
  dlclose(handle);
  return count ? count(what) : -1;
}

// The callbacks carry no context: what they do is set by the test that runs.
std::function<void(int64_t, const char*)> on_progress;
// Passes the first number and the text on to on_progress, if a test has set one, and drops the
// second number. The result is 1 in every case: tests end a run through stop_, not through this
// return value. The text may be null, so handlers check it before use.
int32_t Progress(int64_t first, int64_t, const char* text) {
  if (on_progress) on_progress(first, text);
  return 1;
}

// Gives each test its own kernel over a registered test library, one configured data source and a
// database folder inside the test environment. Tests drive it through kernel_, stop_ and the
// global on_progress, and then compare result codes, LastRun, Status and the library's counters.
class KernelTest : public test::QuarrixTest {
 protected:
  // The kernel is made last, after the library, the registry values, the source file and the stop
  // words are in place, so whatever it reads while it is constructed is already there.
  void SetUp() override {
    ASSERT_EQ(RegisterServerLibrary(kDataSourcePath), S_OK);
    test::InstallDataServer(env, kRoot);
    // These two stop words are what the query table relies on: "the quick" keeps only QUICK, while
    // "the | all" has no word left and is rejected.
    env.WriteFile("Dict/wrdstop.wrd", "the\r\nall\r\n");
    ASSERT_TRUE(WriteRegistryList(RegRoot::LocalMachine, kRoot + "\\DataSources", {kSource}));
    // The file is named after the entry in the DataSources list, and its Object line names the
    // class to create. The name in the list, the file name and the name passed to IndexData must
    // stay the same.
    env.WriteFile("sources/" + kSource + ".ini",
                  "[DataSource]\r\nObject=" + std::string(test::kDataSourceProgId) + "\r\n");
    ASSERT_EQ(RegistryWriteString(RegRoot::CurrentUser, kRoot, "DBPath", env.Path("db")),
              RegResult::Ok);
    kernel_ = MakeKernel();
  }
  // The progress function and the message hook are global and may refer to local variables of the
  // test that just ended, so they are cleared before anything else. The kernel goes before the
  // libraries are freed, so that it no longer holds an object of a library about to be let go.
  void TearDown() override {
    on_progress = nullptr;
    SetProcessMessagesHook(nullptr);
    kernel_.reset();
    FreeUnusedLibraries();
  }

  std::unique_ptr<TqxKernel> MakeKernel() {
    return std::make_unique<TqxKernel>("Quarrix", env.Path("sources"), kRoot, TranslateQuery);
  }
  // A database "Base" holding alpha, beta and gamma (ids 1, 2, 3).
  void IndexAll() {
    ASSERT_EQ(kernel_->CreateDataBase("Base", "Base", "QXDataServer"), 1);
    ASSERT_EQ(kernel_->IndexData("Base", kSource, kAllDocuments, nullptr, &stop_), QX_OK);
    // LastAdded is the id of the last document added, not a count. The two agree here only because
    // the database is new: ids 1, 2 and 3. A run that adds nothing leaves it at 0, and a later run
    // goes on from the highest id given.
    ASSERT_EQ(kernel_->LastRun.LastAdded, 3u);
    ASSERT_EQ(kernel_->Status, QX_OK);
  }
  struct Answer {
    int32_t code;
    std::vector<std::string> terms;
    std::vector<std::string> hits;
  };
  // Words typed without a field are searched in TXT, which is why "quick" comes back as the term
  // TXT:QUICK. The reason for a failure is in kernel_->Status, which the caller reads after this
  // returns.
  Answer Search(const std::string& query, const std::string& database = "Base") {
    Answer answer;
    answer.code = kernel_->Search(database, query, "TXT", answer.terms, answer.hits, &stop_);
    return answer;
  }

  std::unique_ptr<TqxKernel> kernel_;
  // Handed by address to indexing, counting and searching; a value other than 0 asks a run to end.
  // A test that sets it has to put it back to 0 before its next full run, or that run would end
  // early too.
  int32_t stop_ = 0;
};

TEST_F(KernelTest, AKernelWithoutSourceFolderOrRootMakesNoRegistries) {
  // Each pass leaves out one of the two settings and gives the other, so either one missing is
  // shown to be enough to keep the kernel unconfigured.
  for (const auto& [dir, root] : {std::pair<std::string, std::string>{"", kRoot}, {"/x", ""}}) {
    TqxKernel kernel("Quarrix", dir, root, TranslateQuery);
    EXPECT_EQ(kernel.Status, QX_KERNEL_NOT_CONFIGURED);
    // With no registries to look into, the calls below have to give up on the configuration status
    // before they touch one.
    EXPECT_EQ(kernel.ServerRegistry, nullptr);
    EXPECT_EQ(kernel.CreateDataBase("Base", "Base", "QXDataServer"), 0);
    EXPECT_EQ(kernel.Status, QX_KERNEL_NOT_CONFIGURED);
    std::vector<std::string> terms, hits;
    EXPECT_EQ(kernel.Search("Base", "fox", "TXT", terms, hits, nullptr), 0);
    EXPECT_EQ(kernel.IndexData("Base", kSource, kAllDocuments, nullptr, nullptr),
              QX_KERNEL_NOT_CONFIGURED);
    EnumeratedObject out;
    EXPECT_EQ(kernel.Enumerate(0, kEnumerateServers, out), 0);
  }
  EXPECT_EQ(kernel_->Name, "Quarrix");
  EXPECT_EQ(kernel_->Status, QX_OK);
}

TEST_F(KernelTest, CreatesAndDeletesDatabases) {
  EXPECT_EQ(kernel_->CreateDataBase("Base", "My base", "QXDataServer"), 1);
  EXPECT_EQ(kernel_->Status, QX_OK);
  // The first argument identifies the database: the same name with another title is refused, and
  // Status tells this apart from a name that cannot be used at all, such as the one below that
  // climbs out of its folder.
  EXPECT_EQ(kernel_->CreateDataBase("Base", "Again", "QXDataServer"), 0);
  EXPECT_EQ(kernel_->Status, QX_DATABASE_EXISTS);
  EXPECT_EQ(kernel_->CreateDataBase("../Out", "Out", "QXDataServer"), 0);
  EXPECT_EQ(kernel_->Status, QX_DATABASE_NOT_CREATED);
  EXPECT_EQ(kernel_->DeleteDataBase("Unknown"), QX_NOT_FOUND);
  EXPECT_EQ(kernel_->DeleteDataBase("Base"), QX_OK);
  EXPECT_EQ(kernel_->DatabaseRegistry->Find("Base"), nullptr);
}

TEST_F(KernelTest, IndexesEveryReadableDocumentOnceAndReportsEach) {
  ASSERT_EQ(kernel_->CreateDataBase("Base", "Base", "QXDataServer"), 1);
  std::vector<std::string> seen;
  on_progress = [&](int64_t counter, const char* text) {
    // The counter starts at 1 and rises by one per report, including the document that cannot be
    // read: four reports, 1 to 4, for three documents added.
    EXPECT_EQ(counter, static_cast<int64_t>(seen.size()) + 1);
    // Building a std::string from a null pointer is undefined, so a null text is recorded as a
    // visible marker that makes the comparison below fail.
    seen.emplace_back(text ? text : "<null>");
  };
  EXPECT_EQ(kernel_->IndexData("Base", kSource, {"alpha|broken|beta", "gamma"}, Progress, &stop_),
            QX_OK);
  // The unreadable document sits between alpha and beta but uses up no id: alpha is 1, beta 2 and
  // gamma 3. With an id spent on it, this would be 4.
  EXPECT_EQ(kernel_->LastRun.LastAdded, 3u);
  EXPECT_EQ(kernel_->Status, QX_OK);
  EXPECT_EQ(seen, (std::vector<std::string>{kAlpha, test::kFixedDocuments[3].Descriptor, kBeta,
                                            kGamma}));
  // The run itself enters the source in the database's record; CreateDataBase was not told of any
  // source.
  EXPECT_EQ(kernel_->DatabaseRegistry->Find("Base")->DataSources,
            std::vector<std::string>{kSource});
  EXPECT_EQ(LibraryCount("objects"), 0);  // released after the run
  EXPECT_EQ(LibraryCount("blocks"), 0);

  // Everything is indexed already: a second run adds nothing.
  EXPECT_EQ(kernel_->IndexData("Base", kSource, kAllDocuments, nullptr, &stop_), QX_OK);
  EXPECT_EQ(kernel_->LastRun.LastAdded, 0u);
  EXPECT_EQ(kernel_->Status, QX_OK);
  EXPECT_EQ(Search("quick").hits, (std::vector<std::string>{kAlpha, kGamma}));
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(KernelTest, QueriesAndTheirResultCodes) {
  IndexAll();
  // One bad term is enough to reject a query: "quick TXT:a:b" fails although "quick" alone finds
  // documents. A word that no document holds is no error: "zebra" gives QX_OK with no hits.
  const struct {
    const char* query;
    int32_t code;
    // Terms are given in upper case with their field, in the order typed. The word after NOT is
    // listed too: "quick NOT fox" gives both TXT:QUICK and TXT:FOX. They are compared only for
    // queries that succeed.
    std::vector<std::string> terms;
    // The order matters here. "quick OR lazy" lists the documents of the first word and then those
    // the second adds: alpha and gamma (ids 1 and 3), then beta (id 2), so this is not id order.
    std::vector<std::string> hits;
  } cases[] = {
      {"quick", QX_OK, {"TXT:QUICK"}, {kAlpha, kGamma}},
      {"Brown FOX", QX_OK, {"TXT:BROWN", "TXT:FOX"}, {kAlpha}},
      {"quick OR lazy", QX_OK, {"TXT:QUICK", "TXT:LAZY"}, {kAlpha, kGamma, kBeta}},
      {"quick NOT fox", QX_OK, {"TXT:QUICK", "TXT:FOX"}, {kGamma}},
      {"bro*", QX_OK, {"TXT:BRO*"}, {kAlpha, kGamma}},
      {"NAME:beta", QX_OK, {"NAME:BETA"}, {kBeta}},
      {"txt:lazy", QX_OK, {"TXT:LAZY"}, {kBeta}},
      {"zebra", QX_OK, {"TXT:ZEBRA"}, {}},
      {"the quick", QX_OK, {"TXT:QUICK"}, {kAlpha, kGamma}},  // a stop word drops out
      // Separators typed in a word: the documents that hold the words around them.
      {"\"quick\"", QX_OK, {"TXT:QUICK"}, {kAlpha, kGamma}},
      {"\"brown fox\"", QX_OK, {"TXT:BROWN", "TXT:FOX"}, {kAlpha}},
      {"brown-fox", QX_OK, {"TXT:BROWN", "TXT:FOX"}, {kAlpha}},
      {"\"bro*\"", QX_OK, {"TXT:BRO*"}, {kAlpha, kGamma}},
      {"\"\"", QX_ALL_WORDS_REJECTED, {}, {}},
      {"the | all", QX_ALL_WORDS_REJECTED, {}, {}},
      {"COLOR:red", QX_UNKNOWN_FIELD, {}, {}},
      {"quick TXT:a:b", QX_UNKNOWN_FIELD, {}, {}},
      {"(quick", QX_QUERY_SYNTAX, {}, {}},
      {"", QX_QUERY_SYNTAX, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const Answer answer = Search(c.query);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(kernel_->Status, c.code);
    EXPECT_EQ(answer.hits, c.hits);
    if (c.code == QX_OK) {
      EXPECT_EQ(answer.terms, c.terms);
    }
  }
  EXPECT_EQ(LibraryCount("objects"), 0);
}

TEST_F(KernelTest, ARemovedDocumentIsHiddenUntilTheNextRunIndexesItAgain) {
  IndexAll();
  // RemoveDocument returns the id it removed, or 0 when no entry stands for the descriptor. Alpha
  // has id 1 here; at the end of the test the same call returns 4, the id alpha got when it was
  // indexed again.
  EXPECT_EQ(kernel_->RemoveDocument("Base", kAlpha), 1u);
  EXPECT_EQ(kernel_->RemoveDocument("Base", kAlpha), 0u);  // nothing stands for it any more
  EXPECT_EQ(kernel_->RemoveDocument("Base", "TQ|1|/docs/unknown.txt"), 0u);
  EXPECT_EQ(Search("quick").hits, std::vector<std::string>{kGamma});
  // The file is back (it was only out of reach): the next run indexes it again.
  EXPECT_EQ(kernel_->IndexData("Base", kSource, kAllDocuments, nullptr, &stop_), QX_OK);
  // An id is not used twice. Beta (2) and gamma (3) are skipped as already indexed, and alpha
  // comes back as 4, so LastAdded is 4 while Added is 1.
  EXPECT_EQ(kernel_->LastRun.LastAdded, 4u);
  EXPECT_EQ(kernel_->LastRun.Added, 1u);
  EXPECT_EQ(Search("quick").hits, (std::vector<std::string>{kGamma, kAlpha}));  // in id order
  EXPECT_EQ(kernel_->RemoveDocument("Base", kAlpha), 4u);
}

TEST_F(KernelTest, OnlyARunThatSawEveryFolderRemovesWhatItsZonesNoLongerDeliver) {
  // Removal needs a complete view: every zone text opened, every folder read, no stop. In
  // "beta|unreadable" alpha and gamma are not delivered either, yet they stay, since they might be
  // in the folder that could not be read. The texts of one run count together, so a document is
  // kept if any of them delivers it.
  const struct {
    const char* what;
    std::vector<std::string> zones;
    bool stop_after_first;
    uint32_t removed;
    std::vector<std::string> left;  // the hits of "quick OR lazy" afterwards
  } cases[] = {
      {"beta left the zone", {"alpha|gamma"}, false, 1, {kAlpha, kGamma}},
      {"two left, over two zone texts", {"beta", ""}, false, 0, {kAlpha, kBeta, kGamma}},
      {"only beta is left", {"beta"}, false, 2, {kBeta}},
      {"a folder could not be read", {"beta|unreadable"}, false, 0, {kAlpha, kBeta, kGamma}},
      {"a zone text did not open", {"beta", "nope"}, false, 0, {kAlpha, kBeta, kGamma}},
      {"the run was stopped", {"beta|gamma"}, true, 0, {kAlpha, kBeta, kGamma}},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a database of its own, Base1 to Base6, because removals made by one case
    // would change the starting point of the next.
    const std::string base = "Base" + std::to_string(++number);
    ASSERT_EQ(kernel_->CreateDataBase(base, base, "QXDataServer"), 1);
    ASSERT_EQ(kernel_->IndexData(base, kSource, kAllDocuments, nullptr, &stop_), QX_OK);
    ASSERT_EQ(kernel_->LastRun.LastAdded, 3u);
    on_progress = [&](int64_t, const char*) {
      // The stop comes at the first report, so "beta|gamma" never gets to gamma. Run to its end,
      // the same zone would have removed alpha; stopped, it removes nothing.
      if (c.stop_after_first) stop_ = 1;
    };
    EXPECT_EQ(kernel_->IndexData(base, kSource, c.zones, Progress, &stop_), QX_OK);
    // An unreadable folder, a zone text that does not open and a stop are no failures of the run.
    // They show only in Removed staying 0.
    EXPECT_EQ(kernel_->Status, QX_OK);
    EXPECT_EQ(kernel_->LastRun.Added, 0u);
    EXPECT_EQ(kernel_->LastRun.Removed, c.removed);
    std::vector<std::string> hits = Search("quick OR lazy", base).hits;
    // Hits of an OR query come word by word, so they are sorted before being compared with a list
    // written as alpha, beta, gamma.
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, c.left);
    // Both are put back before the next case: its first run must index all three documents, and
    // the progress function refers to the case of this pass.
    stop_ = 0;
    on_progress = nullptr;
  }
}

TEST_F(KernelTest, ADocumentStoredButLostToACrashIsIndexedAgainByTheNextRun) {
  ASSERT_EQ(kernel_->CreateDataBase("Base", "Base", "QXDataServer"), 1);
  // Alpha is committed with its zone text; beta is stored, then the program dies before the
  // commit at the end of the second text: the word index goes back to holding alpha only.
  const pid_t child = fork();
  if (child == 0) {
    on_progress = [](int64_t, const char* text) {
      // Gamma is reported once beta is stored but before the commit of this zone text. _exit ends
      // the process without running destructors or exit handlers, so the child's kernel gets no
      // chance to commit or tidy up, just as in a crash.
      if (text && text == kGamma) _exit(0);
    };
    IgnoreResult(kernel_->IndexData("Base", kSource, {"alpha", "beta|gamma"}, Progress, &stop_));
    _exit(1);  // the run was to end the child in its middle
  }
  int status = 0;
  // The parent waits until the child is gone before it uses the database the child wrote. Exit
  // code 0 proves that the child ended at gamma; 1 would mean that the run got to its end.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Beta was stored, but its words were lost with the missing commit, so a search must not find
  // it.
  EXPECT_EQ(Search("lazy").hits, std::vector<std::string>{});

  EXPECT_EQ(kernel_->IndexData("Base", kSource, kAllDocuments, nullptr, &stop_), QX_OK);
  EXPECT_EQ(kernel_->LastRun.Added, 2u);    // beta again, and gamma
  EXPECT_EQ(kernel_->LastRun.Removed, 1u);  // the stored entry the crash left without words
  EXPECT_EQ(Search("lazy").hits, std::vector<std::string>{kBeta});
  EXPECT_EQ(Search("quick").hits, (std::vector<std::string>{kAlpha, kGamma}));
}

TEST_F(KernelTest, GetDocumentConvertsTheDocumentAfresh) {
  IndexAll();
  const std::unique_ptr<TRecBlock> block = kernel_->GetDocument("Base", kBeta);
  ASSERT_NE(block, nullptr);
  ASSERT_NE(block->FindByName("TXT"), nullptr);
  EXPECT_EQ(block->FindByName("TXT")->Value, test::kFixedDocuments[1].Text);
  EXPECT_EQ(block->FindByName("TXT")->Flags, 0);  // a copy is never indexed or stored by flag
  EXPECT_EQ(kernel_->GetDocument("Base", test::kFixedDocuments[3].Descriptor), nullptr);
  // The block returned above is still alive here, yet the library counts none of its own: the
  // caller holds a separate copy, which does not depend on the data source or its library.
  EXPECT_EQ(LibraryCount("blocks"), 0);
  EXPECT_EQ(LibraryCount("objects"), 0);
}

// A page of hits holds the data source: every GetDocument in between uses the one object, which
// is released at the end; without holding, each call makes and releases its own.
TEST_F(KernelTest, AHeldDataSourceServesEveryGetDocumentUntilReleased) {
  IndexAll();
  // This counter only grows, and the run in IndexAll has already raised it, so the test compares
  // with the value taken here. The "objects" counter, in contrast, falls again when an object is
  // released.
  const int32_t made = LibraryCount("initialize");
  ASSERT_EQ(kernel_->HoldDataSource("Base"), QX_OK);
  for (int i = 0; i < 3; ++i) EXPECT_NE(kernel_->GetDocument("Base", kBeta), nullptr);
  EXPECT_EQ(LibraryCount("initialize"), made + 1);
  EXPECT_EQ(LibraryCount("objects"), 1);
  kernel_->ReleaseHeldSource();
  EXPECT_EQ(LibraryCount("objects"), 0);
  kernel_->ReleaseHeldSource();  // nothing held any more: nothing happens

  EXPECT_NE(kernel_->GetDocument("Base", kBeta), nullptr);
  EXPECT_NE(kernel_->GetDocument("Base", kBeta), nullptr);
  EXPECT_EQ(LibraryCount("objects"), 0);
  EXPECT_EQ(kernel_->HoldDataSource("Unknown"), QX_NOT_FOUND);
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(KernelTest, ADatabaseNoDataSourceFedFailsCleanly) {
  ASSERT_EQ(kernel_->CreateDataBase("Empty", "Empty", "QXDataServer"), 1);
  // A database that exists but was never fed and one that does not exist must look the same to the
  // caller: an empty result with QX_NOT_FOUND in Status, and no message shown.
  for (const char* database : {"Empty", "Unknown"}) {
    SCOPED_TRACE(database);
    // The code here is 0, not QX_NOT_FOUND: Search leaves the reason to Status. A search refused
    // because the kernel is busy does return its code, QX_BUSY.
    EXPECT_EQ(Search("fox", database).code, 0);
    EXPECT_EQ(kernel_->Status, QX_NOT_FOUND);
    EXPECT_EQ(kernel_->GetDocument(database, kAlpha), nullptr);
    EXPECT_EQ(kernel_->Status, QX_NOT_FOUND);
    EXPECT_EQ(kernel_->RemoveDocument(database, kAlpha), 0u);
    EXPECT_EQ(kernel_->Status, QX_NOT_FOUND);
  }
  EXPECT_TRUE(env.Messages().empty());
}

TEST_F(KernelTest, AMissingDataSourceIsReported) {
  ASSERT_EQ(kernel_->CreateDataBase("Base", "Base", "QXDataServer"), 1);
  EXPECT_EQ(kernel_->IndexData("Base", "NOPE", kAllDocuments, nullptr, &stop_), QX_NOT_FOUND);
  EXPECT_EQ(kernel_->Status, QX_NOT_FOUND);
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].text, "Missing DataSource name : NOPE");
  EXPECT_EQ(env.Messages()[0].title, "Quarrix Error");
  // PrepareSources answers 1 or 0 and not a result code, so 0 is its failure here.
  EXPECT_EQ(kernel_->PrepareSources("NOPE", kAllDocuments, nullptr, &stop_), 0);
  // Now the source exists and the database does not. The code is the same as for a missing source,
  // so it does not tell the caller which of the two names was wrong.
  EXPECT_EQ(kernel_->IndexData("Unknown", kSource, kAllDocuments, nullptr, &stop_), QX_NOT_FOUND);
  EXPECT_EQ(kernel_->Status, QX_NOT_FOUND);
}

TEST_F(KernelTest, StoppingKeepsWhatWasAdded) {
  ASSERT_EQ(kernel_->CreateDataBase("Base", "Base", "QXDataServer"), 1);
  on_progress = [&](int64_t counter, const char*) {
    if (counter == 2) stop_ = 1;  // ends the run after the current document
  };
  EXPECT_EQ(kernel_->IndexData("Base", kSource, {"alpha", "beta", "gamma"}, Progress, &stop_),
            QX_OK);
  // The document being handled when the stop was set is still added: the stop comes at beta, beta
  // gets id 2, and gamma is never reached.
  EXPECT_EQ(kernel_->LastRun.LastAdded, 2u);
  EXPECT_EQ(kernel_->Status, QX_OK);
  // The test has not put stop_ back before this search and still expects both hits.
  EXPECT_EQ(Search("quick OR lazy").hits, (std::vector<std::string>{kAlpha, kBeta}));
  stop_ = 0;
  on_progress = nullptr;
  EXPECT_EQ(kernel_->IndexData("Base", kSource, kAllDocuments, nullptr, &stop_), QX_OK);
  EXPECT_EQ(kernel_->LastRun.LastAdded, 3u);
}

TEST_F(KernelTest, IndexDataUsesTheSourcePreparedForTheSameZones) {
  ASSERT_EQ(kernel_->CreateDataBase("Base", "Base", "QXDataServer"), 1);
  std::vector<int64_t> counts;
  on_progress = [&](int64_t count, const char*) { counts.push_back(count); };
  const int32_t made = LibraryCount("initialize");
  EXPECT_EQ(kernel_->PrepareSources(kSource, {"alpha|beta"}, Progress, &stop_), 1);
  EXPECT_EQ(counts, (std::vector<int64_t>{1, 2, 2}));  // per document, then the total
  EXPECT_EQ(LibraryCount("objects"), 1);               // kept opened
  on_progress = nullptr;
  EXPECT_EQ(kernel_->IndexData("Base", kSource, {"alpha|beta"}, nullptr, &stop_), QX_OK);
  EXPECT_EQ(kernel_->LastRun.LastAdded, 2u);
  // One object served both calls: PrepareSources made it, and IndexData took it over and released
  // it, so the count rose by one and not by two.
  EXPECT_EQ(LibraryCount("initialize"), made + 1);
  EXPECT_EQ(LibraryCount("objects"), 0);

  // Prepared on other zone texts: IndexData walks its own, and what they no longer hold is gone.
  EXPECT_EQ(kernel_->PrepareSources(kSource, {"alpha"}, nullptr, &stop_), 1);
  EXPECT_EQ(kernel_->IndexData("Base", kSource, {"gamma"}, nullptr, &stop_), QX_OK);
  EXPECT_EQ(kernel_->LastRun.LastAdded, 3u);
  // Alpha (1) and beta (2) came from the first run. This one walks only "gamma", which gets id 3,
  // and removes the other two. Had it used the source prepared for "alpha", gamma would not have
  // been added.
  EXPECT_EQ(kernel_->LastRun.Removed, 2u);
  EXPECT_EQ(Search("quick OR lazy").hits, std::vector<std::string>{kGamma});

  // Prepared on the same texts, one of which did not open: nothing is taken for gone.
  EXPECT_EQ(kernel_->PrepareSources(kSource, {"alpha", "nope"}, nullptr, &stop_), 1);
  EXPECT_EQ(kernel_->IndexData("Base", kSource, {"alpha", "nope"}, nullptr, &stop_), QX_OK);
  // Alpha comes back with id 4. Gamma is in neither text, but because "nope" did not open the run
  // cannot tell that it is gone, and it stays findable.
  EXPECT_EQ(kernel_->LastRun.LastAdded, 4u);
  EXPECT_EQ(kernel_->LastRun.Removed, 0u);
  EXPECT_EQ(Search("quick").hits, (std::vector<std::string>{kGamma, kAlpha}));

  // A stopped count releases the data source.
  stop_ = 1;
  // The stop is set before the call, and the result is still 1. What differs from a full count is
  // that no opened source is kept for a later IndexData.
  EXPECT_EQ(kernel_->PrepareSources(kSource, kAllDocuments, nullptr, &stop_), 1);
  EXPECT_EQ(LibraryCount("objects"), 0);
}

TEST_F(KernelTest, CallsDuringAnOperationAreRefused) {
  ASSERT_EQ(kernel_->CreateDataBase("Other", "Other", "QXDataServer"), 1);
  ASSERT_EQ(kernel_->CreateDataBase("Base", "Base", "QXDataServer"), 1);
  int pumps = 0;
  // The hook is called from inside the IndexData below, so each call in it comes in while that run
  // is under way. Its expectations are checked on every pump.
  SetProcessMessagesHook([&] {
    ++pumps;
    std::vector<std::string> terms, hits;
    EXPECT_EQ(kernel_->Search("Base", "fox", "TXT", terms, hits, &stop_), QX_BUSY);
    // Refused although "Other" is not the database being indexed: the busy state belongs to the
    // whole kernel, not to one database.
    EXPECT_EQ(kernel_->IndexData("Other", kSource, kAllDocuments, nullptr, &stop_), QX_BUSY);
    EXPECT_EQ(kernel_->Status, QX_BUSY);
    EXPECT_EQ(kernel_->PrepareSources(kSource, kAllDocuments, nullptr, &stop_), 0);
    EXPECT_EQ(kernel_->CreateDataBase("New", "New", "QXDataServer"), 0);
    EXPECT_EQ(kernel_->DeleteDataBase("Other"), QX_BUSY);
    EXPECT_EQ(kernel_->GetDocument("Base", kAlpha), nullptr);
    EXPECT_EQ(kernel_->RemoveDocument("Base", kAlpha), 0u);
    EnumeratedObject out;
    EXPECT_EQ(kernel_->Enumerate(0, kEnumerateSources | kInfoConverters, out), 0);
    EXPECT_EQ(kernel_->Enumerate(0, kEnumerateServers, out), 1);  // touches no database
  });
  EXPECT_EQ(kernel_->IndexData("Base", kSource, kAllDocuments, nullptr, &stop_), QX_OK);
  EXPECT_EQ(kernel_->LastRun.LastAdded, 3u);
  // Shows that the refusals were really tried; with no pump, the expectations in the hook would
  // never have run.
  EXPECT_EQ(pumps, 3);
  // The refused calls set Status to QX_BUSY during the run, and the run puts its own result there
  // at the end, so the caller sees the outcome of its own call.
  EXPECT_EQ(kernel_->Status, QX_OK);
  EXPECT_FALSE(kernel_->Busy);
  EXPECT_NE(kernel_->DatabaseRegistry->Find("Other"), nullptr);
  EXPECT_EQ(kernel_->DatabaseRegistry->Find("New"), nullptr);
  // Cleared before the search, since the hook expects a busy kernel and this search has to
  // succeed.
  SetProcessMessagesHook(nullptr);
  EXPECT_EQ(Search("quick").hits, (std::vector<std::string>{kAlpha, kGamma}));
}

TEST_F(KernelTest, EnumerateListsServersDatabasesAndCopiesOfSourceRecords) {
  ASSERT_EQ(kernel_->CreateDataBase("Base", "Base", "QXDataServer"), 1);
  EnumeratedObject out;
  ASSERT_EQ(kernel_->Enumerate(0, kEnumerateServers, out), 1);
  ASSERT_NE(out.Server, nullptr);
  EXPECT_EQ(out.Server->Name, "QXDataServer");
  EXPECT_NE(out.Server->Words, nullptr);
  // Positions start at 0, and the first one past the end gives 0, so a caller can count upward
  // until the call returns 0. A negative position is refused in the same way.
  EXPECT_EQ(kernel_->Enumerate(1, kEnumerateServers, out), 0);
  EXPECT_EQ(out.Server, nullptr);  // cleared first
  ASSERT_EQ(kernel_->Enumerate(0, kEnumerateDatabases, out), 1);
  EXPECT_EQ(out.Database->Name, "Base");
  EXPECT_EQ(kernel_->Enumerate(-1, kEnumerateDatabases, out), 0);

  // The second argument joins what to list with which part of the source's record to copy; the
  // three calls on sources differ only in that part.
  ASSERT_EQ(kernel_->Enumerate(0, kEnumerateSources | kInfoConverters, out), 1);
  ASSERT_EQ(out.Converters.size(), 2u);
  EXPECT_EQ(out.Converters[1].Name, "Html");
  EXPECT_EQ(out.Converters[1].Extensions, "htm;html");
  ASSERT_EQ(kernel_->Enumerate(0, kEnumerateSources | kInfoSchema, out), 1);
  ASSERT_TRUE(out.Schema);
  ASSERT_NE(out.Schema->FindByName("KEY"), nullptr);
  EXPECT_EQ(out.Schema->FindByName("KEY")->Flags, KEY_FIELD);
  ASSERT_EQ(kernel_->Enumerate(0, kEnumerateSources | kInfoRecord, out), 1);
  EXPECT_EQ(out.SourceInfo->Name, kSource);
  EXPECT_EQ(kernel_->Enumerate(1, kEnumerateSources | kInfoConverters, out), 0);
  EXPECT_EQ(kernel_->Enumerate(0, 0x40, out), 0);
  EXPECT_EQ(LibraryCount("objects"), 0);  // made for the call, released again
}

}  // namespace
}  // namespace qx
