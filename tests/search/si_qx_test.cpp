// The search interface end to end, through the synthetic zone data source registered as "DS_QX":
// creating, extending, updating and deleting zones, queries and their codes, document services,
// stopping a job, and calls that come in while a job runs.
#include "search/si_qx.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/registry_list.h"
#include "engine/result_codes.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "search/day_number.h"
#include "search/settings_registry.h"
#include "search/zone_status_hook.h"
#include "tests/engine/data_server_setup.h"
#include "tests/search/zone_source/zone_source.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

const std::string kKey(SettingsKey);
const std::string kZoneSourcePath = QX_TEST_ZONE_SOURCE_PATH;
const std::string kFolder = "/z/a";
const std::string kTypes = "TxtConv.TXT";

std::string Descriptor(int i) { return test::ZoneDocumentDescriptor(kFolder, i); }

// Results are compared as vectors, so the order of the numbers given here is checked too, not only
// which documents were found.
std::vector<std::string> Descriptors(std::initializer_list<int> numbers) {
  std::vector<std::string> descriptors;
  for (const int i : numbers) descriptors.push_back(Descriptor(i));
  return descriptors;
}

// One recorded call of the zone status hook. An empty name marks a call for a single document,
// whose path is then in mode; a call with a name concerns the zone itself. The hook passes string
// views, so the texts are copied to outlast the call.
struct StatusCall {
  std::string name;
  std::string mode;
};

class SearchInterfaceTest : public test::QuarrixTest {
 protected:
  // The library registration, the engine's files and the registry values all come before the
  // TSI_QX is constructed, because it starts the engine and reads the zone list at once. A test
  // that changes this setup later has to recreate the kernel or the interface to see the effect.
  void SetUp() override {
    ASSERT_EQ(RegisterServerLibrary(kZoneSourcePath), S_OK);
    test::InstallDataServer(env, kKey);
    // Makes "the" a stop word: "the w4" is searched as w4 alone, and "the" by itself answers
    // QX_ALL_WORDS_REJECTED.
    env.WriteFile("Dict/wrdstop.wrd", "the\r\n");
    program_ = env.Path("program");
    env.WriteFile("program/DS_QX.ini",
                  "[DataSource]\r\nObject=" + std::string(test::kZoneSourceProgId) + "\r\n");
    ASSERT_TRUE(WriteRegistryList(RegRoot::LocalMachine, kKey + "\\DataSources", {"DS_QX"}));
    ASSERT_TRUE(RegWriteStr(RegRoot::LocalMachine, kKey, "Path", program_));
    ASSERT_TRUE(RegWriteStr(RegRoot::CurrentUser, kKey, "DBPath", env.Path("db")));
    StopRequested = 0;
    // The call is recorded before on_status_ runs, so Processed() inside a test's callback already
    // counts the document being reported.
    SetZoneStatusHook([this](std::string_view name, std::string_view mode) {
      calls_.push_back({std::string(name), std::string(mode)});
      if (on_status_) on_status_(name, mode);
    });
    si_ = std::make_unique<TSI_QX>(program_, kKey, StopRequested);
  }
  void TearDown() override {
    // The hook goes first: it captures this fixture, and on_status_ may still hold references to
    // locals of a test body that has already ended. The interface is then destroyed before the
    // unused libraries are freed, so that it no longer holds objects from them.
    SetZoneStatusHook(nullptr);
    si_.reset();
    StopRequested = 0;
    FreeUnusedLibraries();
  }

  // A zone "Docs" over kFolder with `count` documents.
  void CreateDocs(int count) {
    // A failed ASSERT here leaves this helper only; the calling test goes on, so its later checks
    // may fail as a consequence.
    ASSERT_EQ(si_->CreateBase("Docs", kTypes, test::ZoneFolder(kFolder, count), ""), QX_OK);
  }
  struct Answer {
    int32_t code;
    std::vector<std::string> words;
    std::vector<std::string> hits;
  };
  Answer Search(const std::string& query, const std::string& zone = "Docs") {
    Answer answer;
    answer.code = si_->Search(zone, query, answer.words, answer.hits);
    return answer;
  }
  // Counts document calls since calls_ was last cleared, across jobs: a second job in the same
  // test adds to the number of the first.
  size_t Processed() const {
    size_t documents = 0;
    for (const StatusCall& call : calls_) documents += call.name.empty() ? 1 : 0;
    return documents;
  }

  std::string program_;
  int32_t StopRequested = 0;  // the stop flag of the front
  std::unique_ptr<TSI_QX> si_;
  std::vector<StatusCall> calls_;
  std::function<void(std::string_view, std::string_view)> on_status_;
};

TEST_F(SearchInterfaceTest, StartsWithTheEngineAndAnEmptyZoneList) {
  EXPECT_EQ(si_->StartStatus, QX_OK);
  EXPECT_EQ(si_->Busy, 0);
  ASSERT_NE(si_->TrainList, nullptr);
  EXPECT_TRUE(si_->TrainList->Loaded);
  EXPECT_EQ(si_->StatusText(), "");
  EXPECT_NE(si_->WordsAdapter(), nullptr);
  EXPECT_EQ(si_->ReloadConverters(), QX_OK);
  EXPECT_EQ(si_->Converters, std::vector<std::string>{"TxtConv|TXT"});
  // An empty program folder leaves the engine unconfigured. The constructor still completes and
  // reports this through StartStatus.
  EXPECT_EQ(TSI_QX("", kKey, StopRequested).StartStatus, QX_KERNEL_NOT_CONFIGURED);
}

TEST_F(SearchInterfaceTest, CreatesAZoneAndIndexesItsDocuments) {
  CreateDocs(30);
  const TTrain* zone = si_->TrainList->Find("Docs");
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->Status, kZoneReady);
  EXPECT_EQ(zone->LastUpdate, TodayDayNumber());
  EXPECT_EQ(zone->Shedule, kEveryWeek);
  EXPECT_EQ(zone->Dir, env.Path("db/Docs"));
  EXPECT_EQ(si_->TrainList->CurrentName(), "Docs");
  EXPECT_EQ(si_->StatusText(), "Ready");
  EXPECT_EQ(si_->DoneDocs, 30u);
  ASSERT_EQ(Processed(), 30u);
  // Creating a zone makes no named call ahead of its documents, so entry 7 is document 7, counted
  // from 0. An update differs: it begins with named calls.
  EXPECT_EQ(calls_[7].mode, test::ZoneDocumentPath(kFolder, 7));
  // Saved at once: a new list sees the zone with its folders.
  EXPECT_EQ(TTrainList(kKey).Find("Docs")->Dirs, test::ZoneFolder(kFolder, 30));
  // The name alone decides: other folders under an existing name are refused, and the list keeps
  // its one zone.
  EXPECT_EQ(si_->CreateBase("Docs", kTypes, "/other#1", ""), QX_DATABASE_EXISTS);
  EXPECT_EQ(si_->TrainList->Trains.size(), 1u);
}

TEST_F(SearchInterfaceTest, ANewZoneIsListedBeforeItsFirstDocumentIsIndexed) {
  // What another process (or this one after a kill) reads while the first document is indexed.
  std::string stored_dirs = "(never read)";
  // Reads the registry through a second list at the first document call. The starting text serves
  // as a flag: once it is replaced, later documents return early, so what is kept is the state at
  // the very start of the indexing.
  on_status_ = [&](std::string_view name, std::string_view mode) {
    if (!name.empty() || stored_dirs != "(never read)") return;
    const TTrainList other(kKey);
    const TTrain* stored = other.Find("Docs");
    stored_dirs = stored != nullptr ? stored->Dirs : "(not listed)";
  };
  CreateDocs(3);
  EXPECT_EQ(stored_dirs, test::ZoneFolder(kFolder, 3))
      << "a process killed now would leave a zone that cannot be updated";
}

TEST_F(SearchInterfaceTest, QueriesFindWordsFieldsAndPrefixesAndAnswerTheirCodes) {
  CreateDocs(30);
  // Documents are numbered from 0 and their words follow from the number: buzz in multiples of 5,
  // fizz in multiples of 3, odd or even, and w plus the number. So w2* finds 2 and 20 to 29. The
  // dates repeat after 28 documents, which gives 0 and 28 the same day. In the OR case the hits of
  // buzz come first and document 3, which w3 adds, follows them. The words come back sorted, with
  // field and capitals, and include the one excluded by NOT.
  const struct {
    const char* query;
    int32_t code;
    std::vector<std::string> hits;
    std::vector<std::string> words;
  } cases[] = {
      {"buzz", QX_OK, Descriptors({0, 5, 10, 15, 20, 25}), {"TXT:BUZZ"}},
      {"fizz buzz", QX_OK, Descriptors({0, 15}), {"TXT:BUZZ", "TXT:FIZZ"}},
      {"fizz AND odd", QX_OK, Descriptors({3, 9, 15, 21, 27}), {"TXT:FIZZ", "TXT:ODD"}},
      {"buzz OR w3", QX_OK, Descriptors({0, 5, 10, 15, 20, 25, 3}), {"TXT:BUZZ", "TXT:W3"}},
      {"buzz NOT even", QX_OK, Descriptors({5, 15, 25}), {"TXT:BUZZ", "TXT:EVEN"}},
      {"w2*", QX_OK, Descriptors({2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}), {"TXT:W2*"}},
      {"NAME:doc7", QX_OK, Descriptors({7}), {"NAME:DOC7"}},
      {"DATE:2001.03.01", QX_OK, Descriptors({0, 28}), {"DATE:2001.03.01"}},
      {"the w4", QX_OK, Descriptors({4}), {"TXT:W4"}},
      {"zebra", QX_OK, {}, {"TXT:ZEBRA"}},
      {"COLOR:red", QX_UNKNOWN_FIELD, {}, {}},
      {"the", QX_ALL_WORDS_REJECTED, {}, {}},
      {"fizz (", QX_QUERY_SYNTAX, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const Answer answer = Search(c.query);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(answer.hits, c.hits);
    // The words are compared for successful queries only; a refused query is checked for its code
    // and for having no hits.
    if (c.code == QX_OK) {
      EXPECT_EQ(answer.words, c.words);
    }
  }
  EXPECT_EQ(si_->SearchZone, "Docs");
  EXPECT_EQ(Search("fizz", "Nowhere").code, 0);
}

TEST_F(SearchInterfaceTest, AWordWithAsManyHitsAsTheRejectionCodeIsStillAHit) {
  CreateDocs(435);  // "fizz" is in every third document: 145 of them
  const Answer answer = Search("fizz");
  EXPECT_EQ(answer.code, QX_OK);
  EXPECT_EQ(answer.hits.size(), 145u);
  EXPECT_EQ(answer.words, std::vector<std::string>{"TXT:FIZZ"});
}

TEST_F(SearchInterfaceTest, UpdatingAgainAddsNothingAndExtendingAddsTheNewDocuments) {
  CreateDocs(30);
  // Drops the calls made while creating, so that the indexes below count from the start of the
  // update.
  calls_.clear();
  std::vector<std::string> seen;  // at each named call and at the first document
  bool first_document = true;
  on_status_ = [&](std::string_view name, std::string_view) {
    // The exchange is evaluated only for calls without a name, and it yields true once. So seen
    // gets an entry for each named call plus one for the first document: five texts here, four
    // from named calls and the fourth in order from the document.
    if (!name.empty() || std::exchange(first_document, false)) seen.push_back(si_->StatusText());
  };
  ASSERT_EQ(si_->UpdateZone("Docs"), QX_OK);
  EXPECT_EQ(si_->TotalDocs, 31u);  // each document found, and once more at the end
  EXPECT_EQ(si_->DoneDocs, 30u);
  EXPECT_EQ(Search("common").hits.size(), 30u);
  ASSERT_GE(calls_.size(), 4u);
  EXPECT_EQ(calls_[0].name, "Docs");
  EXPECT_EQ(calls_[2].mode, kZoneStatusOn);
  EXPECT_EQ(calls_.back().mode, kZoneStatusOff);
  EXPECT_EQ(seen, (std::vector<std::string>{"Make statistic", "Ready", "Ready", "View  (0%)",
                                            "Ready"}));
  EXPECT_EQ(si_->UpdateZone("Nowhere"), QX_NOT_FOUND);

  // An old day, stored in the file as well, so that finding today's number afterwards proves that
  // the extension set it.
  si_->TrainList->Find("Docs")->LastUpdate = 1000;
  ASSERT_TRUE(si_->TrainList->Find("Docs")->StoreLastUpdate());
  // The list holds the old folder and the new one. The 30 known documents are not added twice,
  // which leaves 30 + 5 = 35 hits.
  const std::string folders = test::ZoneFolder(kFolder, 30) + "\r\n" + test::ZoneFolder("/z/b", 5);
  ASSERT_EQ(si_->AppendBase("Docs", kTypes, folders, ""), QX_OK);
  EXPECT_EQ(Search("common").hits.size(), 35u);
  EXPECT_EQ(Search("w4").hits, (std::vector<std::string>{Descriptor(4),
                                                         test::ZoneDocumentDescriptor("/z/b", 4)}));
  EXPECT_EQ(si_->TrainList->Find("Docs")->LastUpdate, TodayDayNumber());
  // A zone object built from the folder reads database.ini again, so this checks what was stored
  // and not the copy in the list.
  EXPECT_EQ(TTrain(env.Path("db/Docs")).Dirs, folders);
}

TEST_F(SearchInterfaceTest, ARemovedDocumentIsHiddenUntilAnUpdateFindsItAndFieldsComeFresh) {
  CreateDocs(12);
  ASSERT_EQ(Search("fizz").hits, Descriptors({0, 3, 6, 9}));
  EXPECT_EQ(si_->RemoveDocument(Descriptor(3)), 4u);
  // Zero is the answer for a document that is not in the index.
  EXPECT_EQ(si_->RemoveDocument(test::ZoneDocumentDescriptor("/z/none", 3)), 0u);
  EXPECT_EQ(Search("fizz").hits, Descriptors({0, 6, 9}));
  // The zone still holds it (it was only out of reach): the update indexes it again.
  ASSERT_EQ(si_->UpdateZone("Docs"), QX_OK);
  EXPECT_EQ(si_->LastRun.Added, 1u);
  // Document 3 comes last although its number is lower: hits follow the order of indexing, and it
  // was added again after the others.
  EXPECT_EQ(Search("fizz").hits, Descriptors({0, 6, 9, 3}));

  const std::unique_ptr<TRecBlock> fields = si_->GetDocumentFields(Descriptor(6));
  ASSERT_NE(fields, nullptr);
  ASSERT_NE(fields->FindByName("DATE"), nullptr);
  EXPECT_EQ(fields->FindByName("DATE")->Value, "2001.03.07");
  // rfind with position 0 can match only at the start, so this checks how the text begins and
  // leaves the rest open. Document 6 is even and a multiple of 3, hence "even fizz"; its date is
  // six days after that of document 0.
  EXPECT_EQ(fields->FindByName("TXT")->Value.rfind("the common W6 even fizz", 0), 0u);
  EXPECT_EQ(si_->GetDocumentFields("ZS|1|/elsewhere"), nullptr);
}

TEST_F(SearchInterfaceTest, AStopKeepsWhatWasIndexedAndStillCountsAsAnUpdate) {
  on_status_ = [&](std::string_view name, std::string_view) {
    // The flag is raised during the call for the tenth document. That document is still finished
    // and the eleventh is not begun, which gives the 10 hits below. The stopped job answers QX_OK,
    // as CreateDocs checks.
    if (name.empty() && Processed() == 10) StopRequested = 1;
  };
  CreateDocs(30);
  EXPECT_EQ(Search("common").hits.size(), 10u);
  const TTrain* zone = si_->TrainList->Find("Docs");
  EXPECT_EQ(zone->Status, kZoneReady);
  EXPECT_EQ(zone->LastUpdate, TodayDayNumber());

  on_status_ = nullptr;
  StopRequested = 0;  // as the front does before each job
  // The next update fills in the 20 documents that the stopped job did not reach.
  ASSERT_EQ(si_->UpdateZone("Docs"), QX_OK);
  EXPECT_EQ(Search("common").hits.size(), 30u);
}

TEST_F(SearchInterfaceTest, AStopWhileCountingSkipsTheIndexingAndLeavesTheZoneDue) {
  CreateDocs(5);
  si_->TrainList->Find("Docs")->LastUpdate = 1000;
  ASSERT_TRUE(si_->TrainList->Find("Docs")->StoreLastUpdate());
  // Four more documents are now due, so a count that stays at 5 below shows that the indexing did
  // not run.
  si_->TrainList->SetZoneLists("Docs", kTypes, test::ZoneFolder(kFolder, 9), "");
  on_status_ = [&](std::string_view name, std::string_view mode) {
    // The call with the zone's name and an empty mode comes before any document is counted, so the
    // stop takes effect at the start of the counting.
    if (name == "Docs" && mode.empty()) StopRequested = 1;
  };
  ASSERT_EQ(si_->UpdateZone("Docs"), QX_OK);
  EXPECT_EQ(si_->TotalDocs, 1u);  // only the closing call of the count
  EXPECT_EQ(Search("common").hits.size(), 5u);
  // Unlike a stop during the indexing, this one leaves the old day in place, so the zone stays
  // due. The update itself still answers QX_OK.
  EXPECT_EQ(si_->TrainList->Find("Docs")->LastUpdate, 1000);
  EXPECT_EQ(si_->TrainList->GetStatus("Docs"), kZoneReady);
}

// A stop that arrives before the indexing starts (a Ctrl-C while the database is being made or the
// files counted) is not forgotten when the indexing begins.
TEST_F(SearchInterfaceTest, AStopBeforeTheIndexingStartsIsKept) {
  CreateDocs(5);
  si_->TrainList->SetZoneLists("Docs", kTypes, test::ZoneFolder(kFolder, 9), "");
  StopRequested = 1;
  // The two jobs report a waiting stop differently: compacting fails, while extending answers
  // QX_OK and adds nothing. If the flag were reset at the start of a job, the count below would be
  // 9 and not 5.
  EXPECT_EQ(si_->CompactZone("Docs"), QX_FAILED);
  EXPECT_EQ(si_->AppendBase("Docs", kTypes, test::ZoneFolder(kFolder, 9), ""), QX_OK);
  EXPECT_EQ(Search("common").hits.size(), 5u);
}

TEST_F(SearchInterfaceTest, AnIndexingThatCannotStartLeavesTheLastUpdate) {
  CreateDocs(3);
  si_->TrainList->Find("Docs")->LastUpdate = 1000;
  ASSERT_TRUE(si_->TrainList->Find("Docs")->StoreLastUpdate());
  std::remove((program_ + "/DS_QX.ini").c_str());  // the zone data source is gone
  // The engine sets itself up again without the ini file. That still succeeds; the missing source
  // shows when the indexing needs it.
  ASSERT_EQ(si_->RecreateKernel(), QX_OK);
  EXPECT_EQ(si_->AppendBase("Docs", kTypes, test::ZoneFolder(kFolder, 5), ""), QX_NOT_FOUND);
  ASSERT_FALSE(env.Messages().empty());
  EXPECT_EQ(env.Messages().back().text, "Missing DataSource name : DS_QX");
  EXPECT_EQ(si_->TrainList->Find("Docs")->LastUpdate, 1000);
  EXPECT_EQ(si_->TrainList->GetStatus("Docs"), kZoneReady);
  // The new folder list stays although nothing was indexed, so a later update works from the
  // extended list.
  EXPECT_EQ(si_->TrainList->Find("Docs")->Dirs, test::ZoneFolder(kFolder, 5));
}

TEST_F(SearchInterfaceTest, CountDocumentsReportsEachDocumentToTheCallersCallback) {
  // A lambda without captures can still use static locals. They keep their values between runs of
  // the test in one process, so they are reset below.
  static int calls = 0;
  static int64_t last_count = 0;
  calls = 0;
  const auto count = [](int64_t documents, int64_t, const char*) -> int32_t {
    ++calls;
    last_count = documents;
    return 1;
  };
  EXPECT_EQ(si_->CountDocuments("New", kTypes, test::ZoneFolder(kFolder, 12), "", count), 1);
  // Twelve documents and one closing call, which repeats the count of 12 without raising it.
  EXPECT_EQ(calls, 13);
  EXPECT_EQ(last_count, 12);
  EXPECT_EQ(si_->Busy, 0);
  // Counting lists no zone, so the same name is free for CreateBase afterwards.
  EXPECT_TRUE(si_->TrainList->Trains.empty());
  ASSERT_EQ(si_->CreateBase("New", kTypes, test::ZoneFolder(kFolder, 12), ""), QX_OK);
  EXPECT_EQ(Search("common", "New").hits.size(), 12u);
}

TEST_F(SearchInterfaceTest, DeleteZoneRemovesAReadyZoneAndItsDatabase) {
  CreateDocs(3);
  ASSERT_EQ(si_->CreateBase("Keep", kTypes, test::ZoneFolder("/z/k", 2), ""), QX_OK);
  // The status is set by hand while Busy is 0, so the refusal comes from the zone's own status and
  // not from a running job.
  si_->TrainList->SetStatus("Docs", kZoneUpdating);
  EXPECT_EQ(si_->DeleteZone("Docs"), QX_BUSY);
  EXPECT_TRUE(DirectoryExists(env.Path("db/Docs")));
  si_->TrainList->SetStatus("Docs", kZoneReady);
  EXPECT_EQ(si_->DeleteZone("Nowhere"), QX_NOT_FOUND);
  EXPECT_EQ(si_->DeleteZone("Docs"), QX_OK);
  EXPECT_FALSE(DirectoryExists(env.Path("db/Docs")));
  EXPECT_EQ(si_->TrainList->Names, std::vector<std::string>{"Keep"});
  EXPECT_EQ(si_->TrainList->CurrentName(), "Keep");
  // The registry already names the new current zone while the interface is still alive.
  EXPECT_EQ(RegReadString(RegRoot::CurrentUser, kKey + "\\Config\\Common", "CurrentBase"), "Keep");
  EXPECT_EQ(Search("common").code, 0);
  EXPECT_EQ(TTrainList(kKey).Names, std::vector<std::string>{"Keep"});
}

TEST_F(SearchInterfaceTest, CallsDuringAJobAreRefusedAndTheJobCompletes) {
  bool called_back = false;
  on_status_ = [&](std::string_view name, std::string_view) {
    if (!name.empty() || called_back) return;
    // Set before the calls below, so that a status call made from within one of them would return
    // at once and not repeat the checks.
    called_back = true;
    EXPECT_EQ(si_->Busy, 1);
    std::vector<std::string> words, hits;
    EXPECT_EQ(si_->Search("Docs", "common", words, hits), QX_BUSY);
    EXPECT_EQ(si_->CreateBase("Other", kTypes, "/o#1", ""), QX_BUSY);
    EXPECT_EQ(si_->AppendBase("Docs", kTypes, "/o#1", ""), QX_BUSY);
    EXPECT_EQ(si_->UpdateZone("Docs"), QX_BUSY);
    EXPECT_EQ(si_->DeleteZone("Docs"), QX_BUSY);
    EXPECT_EQ(si_->CountDocuments("Docs", kTypes, "/o#1", "", nullptr), QX_BUSY);
    EXPECT_EQ(si_->ReloadConverters(), QX_BUSY);
    EXPECT_EQ(si_->RecreateKernel(), QX_BUSY);
    // Methods that have no code to return answer as if the document were not there: null here, 0
    // from RemoveDocument.
    EXPECT_EQ(si_->GetDocumentFields(Descriptor(0)), nullptr);
    EXPECT_EQ(si_->RemoveDocument(Descriptor(0)), 0u);
    // Reading the status, getting the words adapter and selecting a zone stay possible during a
    // job.
    EXPECT_NE(si_->WordsAdapter(), nullptr);
    EXPECT_EQ(si_->StatusText(), "Creating  (0%)");
    EXPECT_TRUE(si_->SelectZone("Docs"));
  };
  CreateDocs(20);
  EXPECT_TRUE(called_back);
  EXPECT_EQ(si_->Busy, 0);
  EXPECT_EQ(si_->TrainList->Names, std::vector<std::string>{"Docs"});
  // The refused calls passed "/o#1" as their folder; none of them may have changed the lists of
  // the zone being indexed.
  EXPECT_EQ(si_->TrainList->Find("Docs")->Dirs, test::ZoneFolder(kFolder, 20));
  EXPECT_EQ(Search("common").hits.size(), 20u);
}

TEST_F(SearchInterfaceTest, RecreatingTheKernelAndRestartingKeepTheZones) {
  CreateDocs(6);
  si_->TrainList->SetCurrentShedule(kEveryDay);
  EXPECT_EQ(si_->RecreateKernel(), QX_OK);
  EXPECT_EQ(Search("fizz").hits, Descriptors({0, 3}));
  // The new interface is built before the assignment destroys the old one. It therefore finds the
  // zone and its schedule only because they were stored when they changed, not when the old
  // interface closed.
  si_ = std::make_unique<TSI_QX>(program_, kKey, StopRequested);
  const TTrain* zone = si_->TrainList->Find("Docs");
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->Shedule, kEveryDay);
  EXPECT_EQ(zone->Dirs, test::ZoneFolder(kFolder, 6));
  EXPECT_EQ(Search("fizz").hits, Descriptors({0, 3}));
}

}  // namespace
}  // namespace qx
