// Databases and their registries: "database.ini" byte for byte, refused names and folders, opening
// and closing, documents in and out, data source names, deletion, the "DataBases" list and the
// installed data servers.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/descriptor.h"
#include "common/id_list.h"
#include "common/rec_block.h"
#include "engine/data_base.h"
#include "engine/data_base_adapter.h"
#include "engine/data_server_adapter.h"
#include "engine/registry_list.h"
#include "engine/result_codes.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "tests/engine/data_server_setup.h"
#include "tests/engine/database_fixture.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

using test::DatabaseTest;
using test::Document;
using test::Field;
using test::FolderEntries;
using test::SearchText;
using test::kListKey;
using test::kRoot;
using test::kTextId;

// The constructor alone makes the folder and the file, with no adapter involved, so [Base] and
// [Storage] are still bare headers; after CreateDatabase they hold keys such as Count and Alias.
// Comparing the whole text also fixes the CRLF line ends, the section order and the spaces around
// "=", which reading single keys through IniFile would not show.
TEST_F(DatabaseTest, CreationWritesDatabaseIniByteForByte) {
  const TDataBase database(root_, "Zone", "My zone", "QXDataServer");
  ASSERT_EQ(database.Status, QX_OK);
  EXPECT_EQ(database.DatabaseDir, Dir("Zone"));
  EXPECT_EQ(database.IniPath, Dir("Zone") + "/database.ini");
  EXPECT_EQ(test::TestEnvironment::ReadFile(database.IniPath),
            "[DataBase]\r\nName = Zone\r\nTitle = My zone\r\nServer = QXDataServer\r\n"
            "Storage = " +
                Dir("Zone") + "\r\n[Base]\r\n\r\n[Storage]\r\n");
  ASSERT_NE(database.Storage, nullptr);
  EXPECT_EQ(database.Storage->StorageDir, Dir("Zone"));
}

TEST_F(DatabaseTest, LineBreaksInTheTitleCannotAddLinesToDatabaseIni) {
  const TDataBase database(root_, "Zone", "Title\r\nServer = Evil", "QXDataServer");
  ASSERT_EQ(database.Status, QX_OK);
  IniFile ini(database.IniPath);
  ASSERT_TRUE(ini.Load());
  // The carriage return and the line feed each become one space, hence two spaces between the
  // words. Title stands before Server in the file, so a break kept here would put a second Server
  // line ahead of the real one.
  EXPECT_EQ(ini.ReadString("DataBase", "Title"), "Title  Server = Evil");
  EXPECT_EQ(ini.ReadString("DataBase", "Server"), "QXDataServer");
}

TEST_F(DatabaseTest, CreateDatabaseMakesItsIndexAndStorageAndListsIt) {
  auto adapter = Adapter();
  ASSERT_EQ(adapter->CreateDatabase("Zone", "Zone", "QXDataServer"), QX_OK);
  TDataBase* database = adapter->Find("Zone");
  ASSERT_NE(database, nullptr);
  // Pointers are compared because the database borrows the server object that servers_ owns. The
  // fixture's servers_ must therefore outlive the adapters made in a test; as locals of the test
  // body they go first.
  EXPECT_EQ(database->Server, servers_->Find("QXDataServer"));
  EXPECT_FALSE(database->Storage->Opened);  // closed again after creation
  EXPECT_TRUE(FileExists(Dir("Zone") + "/index"));
  IniFile ini(database->IniPath);
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.ReadString("DataBase", "Name"), "Zone");
  // The default of -1 tells a Count written as 0 from a key that is absent.
  EXPECT_EQ(ini.ReadInteger("Base", "Count", -1), 0);
  EXPECT_EQ(ini.ReadString("Storage", "Alias"), "Storage");
  EXPECT_EQ(ReadRegistryList(RegRoot::CurrentUser, kListKey),
            std::vector<std::string>{Dir("Zone")});

  // A second adapter (the next start) finds it again, with its server.
  auto reloaded = Adapter();
  // The list holds folder paths only, so the name looked up here has to come from the database.ini
  // in the listed folder.
  ASSERT_NE(reloaded->Find("Zone"), nullptr);
  EXPECT_EQ(reloaded->Find("Zone")->Status, QX_OK);
  EXPECT_EQ(reloaded->Find("Zone")->Server, servers_->Find("QXDataServer"));
}

TEST_F(DatabaseTest, UnsafeNamesAreRefusedAndTouchNothing) {
  // Files that a name escaping the root would reach.
  env.WriteFile("database.ini", "[DataBase]\r\nName = outside\r\n");
  env.WriteFile("keep.txt", "user file");
  env.WriteFile("bases/keep.txt", "user file");
  // Taken before the adapter is built, so the comparison at the end covers its construction as
  // well as the refused calls.
  const std::string machine_hive = test::TestEnvironment::ReadFile(env.MachineHive());
  auto adapter = Adapter();
  // Joined to the root, the empty name and "." would mean the root itself, ".." its parent, and
  // "../bases" the root again by a detour. "a/b" and "/abs" hold separators. The others start or
  // end with a dot or a space, or contain a control character (tab, line feed, 0x07, 0x7F).
  const std::string names[] = {"",          ".",         "..",       "../bases", "a/b",
                               "/abs",      ".hidden",   "trail.",   " lead",    "trail ",
                               "tab\there", "new\nline", "bell\x07", "del\x7F"};
  // Both ways of creation are tried, the bare constructor and the adapter, because each has to
  // refuse by itself. The checks stand after the loop, as a trace left by any one name would still
  // be there.
  for (const std::string& name : names) {
    SCOPED_TRACE("name: " + name);
    EXPECT_EQ(TDataBase(root_, name, name, "QXDataServer").Status, QX_DATABASE_NOT_CREATED);
    EXPECT_EQ(adapter->CreateDatabase(name, name, "QXDataServer"), QX_DATABASE_NOT_CREATED);
  }
  EXPECT_EQ(FolderEntries(root_), std::vector<std::string>{"keep.txt"});
  // This file has a Name in [DataBase], the mark by which an existing folder is accepted and
  // cleared for a new database. Refusing ".." by its name is what keeps it from being replaced.
  EXPECT_EQ(test::TestEnvironment::ReadFile(env.Path("database.ini")),
            "[DataBase]\r\nName = outside\r\n");
  EXPECT_TRUE(FileExists(env.Path("keep.txt")));
  EXPECT_TRUE(adapter->Databases.empty());
  EXPECT_TRUE(ReadRegistryList(RegRoot::CurrentUser, kListKey).empty());
  EXPECT_EQ(test::TestEnvironment::ReadFile(env.MachineHive()), machine_hive);
}

TEST_F(DatabaseTest, ARootThatIsNotAnAbsolutePathIsRefused) {
  for (const std::string root : {"", "relative/bases"}) {
    EXPECT_EQ(TDataBase(root, "Zone", "Zone", "QXDataServer").Status, QX_DATABASE_NOT_CREATED);
  }
  // A relative root that was accepted would have made its folder under the current directory of
  // the test program.
  EXPECT_FALSE(DirectoryExists("relative"));
}

// What the folder holds decides: nothing at all, or a database.ini with a Name in its [DataBase]
// section, lets the new database take it. Taking it clears the old index and chunk files and
// leaves other files alone; a refusal changes nothing.
TEST_F(DatabaseTest, AnExistingFolderIsTakenOnlyWhenEmptyOrOurs) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    int32_t status;
    // FolderEntries sorts by character code, so write these names in that order: capitals come
    // first, "Stor_0.CNK" before "notes.txt".
    std::vector<std::string> left;  // folder entries afterwards
  };
  // Count=1 does not limit the clearing: in the third case Stor_3.CNK goes too, although a count
  // of one would cover only number 0. The same kind of file stays in the "user files" case,
  // because no database.ini there marks the folder as ours.
  const std::string old_ini = "[DataBase]\r\nName = Old\r\n[Storage]\r\nCount=1\r\n";
  const Case cases[] = {
      // A database is made holding its write lock, whose file stays.
      {"empty", {}, QX_OK, {"database.ini", "database.lock"}},
      {"an old database",
       {{"database.ini", old_ini},
        {"index", "old"},
        {"Stor_0.CNK", "old"},
        {"Block_0.IND", "old"},
        {"Block_0.CNK", "old"}},
       QX_OK,
       {"database.ini", "database.lock"}},
      {"an old database with a file of the user",
       {{"database.ini", old_ini}, {"Stor_3.CNK", "old"}, {"notes.txt", "mine"}},
       QX_OK,
       {"database.ini", "database.lock", "notes.txt"}},
      {"user files",
       {{"notes.txt", "mine"}, {"Stor_0.CNK", "mine"}},
       QX_DATABASE_NOT_CREATED,
       {"Stor_0.CNK", "notes.txt"}},
      {"a foreign database.ini",
       {{"database.ini", "[Other]\r\nName = x\r\n"}},
       QX_DATABASE_NOT_CREATED,
       {"database.ini"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case needs a fresh folder. A database.ini left by the case before would make the next
    // folder count as ours and turn an expected refusal into a success.
    std::filesystem::remove_all(Dir("Zone"));
    ASSERT_TRUE(MakeDirectories(Dir("Zone")));
    for (const auto& [name, content] : c.files) env.WriteFile("bases/Zone/" + name, content);
    const std::string ini_before = test::TestEnvironment::ReadFile(Dir("Zone") + "/database.ini");

    const TDataBase database(root_, "Zone", "Zone", "QXDataServer");
    EXPECT_EQ(database.Status, c.status);
    EXPECT_EQ(FolderEntries(Dir("Zone")), c.left);
    const std::string ini_after = test::TestEnvironment::ReadFile(Dir("Zone") + "/database.ini");
    if (c.status == QX_OK) {
      // With a start position of 0, rfind can match only at the very beginning, so this is a
      // prefix test. It also shows the file was written anew, as the old one said "Name = Old".
      EXPECT_EQ(ini_after.rfind("[DataBase]\r\nName = Zone\r\n", 0), 0u);
    } else {
      EXPECT_EQ(ini_after, ini_before);
    }
  }
}

TEST_F(DatabaseTest, CreateDatabaseRefusesNamesAndServersItCannotServe) {
  auto adapter = Adapter();
  ASSERT_EQ(adapter->CreateDatabase("Zone", "Zone", "QXDataServer"), QX_OK);
  TDataBase* zone = adapter->Find("Zone");
  ASSERT_EQ(zone->Open(kOpenIndex), QX_OK);
  // The document is there to make clearing visible: the result code of the second creation alone
  // would not prove that the contents survived it.
  ASSERT_EQ(zone->AddDocument("TQ|1|/a.txt", Document("TQ|1|/a.txt", "kept")), 1u);
  ASSERT_EQ(zone->Close(), QX_OK);

  // The same name again would clear a listed database.
  EXPECT_EQ(adapter->CreateDatabase("Zone", "Again", "QXDataServer"), QX_DATABASE_EXISTS);
  EXPECT_EQ(zone->Open(kOpenSearch), QX_OK);
  EXPECT_EQ(SearchText(*zone, "kept"), std::vector<uint32_t>{1});
  EXPECT_EQ(zone->Close(), QX_OK);

  // A server that is not installed: nothing is made.
  EXPECT_EQ(adapter->CreateDatabase("Other", "Other", "NoSuchServer"), QX_SERVER_NOT_INSTALLED);
  // The server is checked before anything lasting is done, so neither a folder, an entry in
  // Databases nor a line in the registry list may remain.
  EXPECT_FALSE(DirectoryExists(Dir("Other")));
  EXPECT_EQ(adapter->Databases.size(), 1u);
  EXPECT_EQ(ReadRegistryList(RegRoot::CurrentUser, kListKey),
            std::vector<std::string>{Dir("Zone")});
}

TEST_F(DatabaseTest, DocumentsGoInAndComeBack) {
  auto adapter = Adapter();
  TDataBase* database =
      CreateWithDocuments(*adapter, {"quick brown fox", "lazy dog", "brown bear"});
  ASSERT_NE(database, nullptr);

  ASSERT_EQ(database->Open(kOpenSearch), QX_OK);
  // Document numbers start at 1 in the order of adding: "quick brown fox" is 1, "lazy dog" 2 and
  // "brown bear" 3, so "brown" finds 1 and 3. CreateWithDocuments leaves the database closed,
  // which is why it is opened first.
  EXPECT_EQ(SearchText(*database, "brown"), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(SearchText(*database, "dog"), std::vector<uint32_t>{2});
  EXPECT_TRUE(SearchText(*database, "cat").empty());

  // Storage keeps only the descriptor, under the block's descriptor field number.
  TRecBlock stored;
  ASSERT_EQ(database->ReadDocument(2, stored), 1);
  ASSERT_EQ(stored.Items.size(), 1u);
  EXPECT_EQ(stored.Items[0]->Id, 1);
  EXPECT_EQ(stored.Items[0]->Flags, DESCRIPTOR_FIELD);
  // Document 2 has the path "1.txt" because the fixture counts its paths from 0 while document
  // numbers start at 1.
  EXPECT_EQ(stored.Items[0]->Value, "TQ|22753|/docs/1.txt");

  ASSERT_EQ(database->RemoveDocument(2), 1);
  TRecBlock removed;
  // Removal keeps the record and its number: reading still succeeds, but no live descriptor is
  // found in it. The numbers after it do not move, so the next document added below becomes 4 and
  // does not reuse 2.
  ASSERT_EQ(database->ReadDocument(2, removed), 1);
  EXPECT_EQ(removed.FindByFlags(DESCRIPTOR_FIELD), nullptr);
  EXPECT_EQ(database->Close(), QX_OK);

  // The next run appends after the documents stored so far.
  ASSERT_EQ(database->Open(kOpenIndex), QX_OK);
  EXPECT_EQ(database->AddDocument("TQ|2|/b.txt", Document("TQ|2|/b.txt", "brown owl")), 4u);
  ASSERT_EQ(database->Close(), QX_OK);
  ASSERT_EQ(database->Open(kOpenSearch), QX_OK);
  EXPECT_EQ(SearchText(*database, "brown"), (std::vector<uint32_t>{1, 3, 4}));
  EXPECT_EQ(database->Close(), QX_OK);
}

TEST_F(DatabaseTest, ALockThatCannotBeTakenIsToldForWhatItIsAndRemovalsTellItOnce) {
  auto adapter = Adapter();
  TDataBase* database = CreateWithDocuments(*adapter, {"quick brown fox", "lazy dog"});
  ASSERT_NE(database, nullptr);
  // A lock file that cannot be opened for writing: no other program holds anything.
  const std::string lock = Dir(database->Name) + "/database.lock";
  std::filesystem::remove(lock);
  // A directory in place of the lock file makes opening it for writing fail whatever rights the
  // user has, which clearing mode bits would not do for root.
  std::filesystem::create_directory(lock);
  env.ClearMessages();
  EXPECT_EQ(database->Open(kOpenIndex), QX_DATABASE_NOT_OPENED);
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].text, "Database folder cannot be written:\n" + Dir(database->Name));

  // A page of vanished hits asks to remove each: one box until the next opening.
  ASSERT_EQ(database->Open(kOpenSearch), QX_OK);
  env.ClearMessages();
  EXPECT_EQ(database->RemoveDocument(1), 0);
  EXPECT_EQ(database->RemoveDocument(2), 0);
  EXPECT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(database->Close(), QX_OK);
  ASSERT_EQ(database->Open(kOpenSearch), QX_OK);
  EXPECT_EQ(database->RemoveDocument(1), 0);
  // The messages were last cleared before the two earlier removals, so this total is one box from
  // that opening and one from the new one. Opening again is what lets the box appear a second
  // time.
  EXPECT_EQ(env.Messages().size(), 2u);
  EXPECT_EQ(database->Close(), QX_OK);

  // The folder itself is gone (a disk taken away).
  std::filesystem::remove_all(Dir(database->Name));
  env.ClearMessages();
  // A missing folder must get its own text. Reporting it as unwritable would send the user to look
  // at rights instead of the disk.
  EXPECT_EQ(database->Open(kOpenIndex), QX_DATABASE_NOT_OPENED);
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].text, "Database folder not found:\n" + Dir(database->Name));
}

TEST_F(DatabaseTest, ADocumentTheWordIndexRefusesIsKeptMarkedRemoved) {
  auto adapter = Adapter();
  TDataBase* database = CreateWithDocuments(*adapter, {"quick brown fox"});
  ASSERT_NE(database, nullptr);
  // Opened for searching, the word index has no block to add words to: it refuses the document.
  ASSERT_EQ(database->Open(kOpenSearch), QX_OK);
  // The result 0 means that no usable document was added, yet number 2 is taken: the record is in
  // storage and can be read below. Callers must not conclude from 0 that storage is unchanged.
  EXPECT_EQ(database->AddDocument("TQ|2|/b.txt", Document("TQ|2|/b.txt", "brown owl")), 0u);
  EXPECT_NE(database->Status, QX_OK);
  TRecBlock stored;
  ASSERT_EQ(database->ReadDocument(2, stored), 1);
  EXPECT_EQ(stored.FindByFlags(DESCRIPTOR_FIELD), nullptr) << "an unindexed document must not look indexed";
  // Both lookups are needed. The plain flag must miss and the flag combined with RF_DELETED must
  // hit, so the record is marked and not merely lacking its descriptor.
  EXPECT_NE(stored.FindByFlags(DESCRIPTOR_FIELD | RF_DELETED), nullptr);
  EXPECT_EQ(database->Close(), QX_OK);
}

TEST_F(DatabaseTest, ABlockWithoutADescriptorFieldIsNeitherStoredNorIndexed) {
  auto adapter = Adapter();
  TDataBase* database = CreateWithDocuments(*adapter, {});
  ASSERT_NE(database, nullptr);
  ASSERT_EQ(database->Open(kOpenIndex), QX_OK);
  TRecBlock block;
  block.Add(Field(kTextId, RF_INDEXED, "TXT", "orphan words"));
  // A descriptor that carries RF_DELETED does not count as one, so this block is refused as if the
  // field were absent.
  block.Add(Field(1, DESCRIPTOR_FIELD | RF_DELETED, "DESCR", "TQ|1|/a.txt"));
  EXPECT_EQ(database->AddDocument("TQ|1|/a.txt", block), 0u);
  // Unlike a document refused by the word index, this one leaves no record behind, so the refusal
  // has to come before storage is touched.
  EXPECT_EQ(database->Storage->DocumentCount(), 0u);
  ASSERT_EQ(database->Close(), QX_OK);
  ASSERT_EQ(database->Open(kOpenSearch), QX_OK);
  EXPECT_TRUE(SearchText(*database, "orphan").empty());
  EXPECT_EQ(database->Close(), QX_OK);
}

TEST_F(DatabaseTest, AFailedOpenClosesOnlyWhatItOpened) {
  auto adapter = Adapter();
  TDataBase* database = CreateWithDocuments(*adapter, {"word"});
  ASSERT_NE(database, nullptr);

  // Open while open: the first opening stays in force.
  ASSERT_EQ(database->Open(kOpenSearch), QX_OK);
  EXPECT_EQ(database->Open(kOpenSearch), QX_DATABASE_NOT_OPENED);
  // Status holds the result of the last call, not whether the database is open: it reports a
  // failure here while server and storage stay open and searches still work.
  EXPECT_EQ(database->Status, QX_DATABASE_NOT_OPENED);
  // No ClearMessages comes before this, so the count also proves that creating, filling and first
  // opening the database showed no message.
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].text, "DataServer: can't open database !");
  EXPECT_EQ(env.Messages()[0].title, "Quarrix Error");
  EXPECT_TRUE(database->Server->Opened);
  EXPECT_TRUE(database->Storage->Opened);
  EXPECT_EQ(SearchText(*database, "word"), std::vector<uint32_t>{1});
  ASSERT_EQ(database->Close(), QX_OK);

  // Storage that cannot open: the server this call opened is closed again.
  ASSERT_EQ(std::remove((Dir("Zone") + "/index").c_str()), 0);
  env.ClearMessages();
  EXPECT_EQ(database->Open(kOpenSearch), QX_DATABASE_NOT_OPENED);
  EXPECT_FALSE(database->Server->Opened);
  EXPECT_FALSE(database->Storage->Opened);
  // Storage may report its own failure first, so only the last message is compared.
  ASSERT_FALSE(env.Messages().empty());
  EXPECT_EQ(env.Messages().back().text, "DataServer: can't open database !");
}

TEST_F(DatabaseTest, CloseIsRefusedWhileBusy) {
  auto adapter = Adapter();
  TDataBase* database = CreateWithDocuments(*adapter, {});
  ASSERT_NE(database, nullptr);
  ASSERT_EQ(database->Open(kOpenSearch), QX_OK);
  // The flag is set by hand in place of a running operation. A refused Close must leave storage
  // open, so that the operation can finish and a later Close succeeds.
  database->Storage->Busy = true;
  EXPECT_EQ(database->Close(), QX_BUSY);
  EXPECT_TRUE(database->Storage->Opened);
  database->Storage->Busy = false;
  EXPECT_EQ(database->Close(), QX_OK);
  EXPECT_FALSE(database->Storage->Opened);
}

TEST_F(DatabaseTest, DataSourcesAreRecordedOnce) {
  auto adapter = Adapter();
  TDataBase* database = CreateWithDocuments(*adapter, {});
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->AddDataSource("DS_QX"), 1);
  const std::string once = test::TestEnvironment::ReadFile(database->IniPath);
  // The result is 1 again, so it means that the source is recorded, not that it was added just
  // now. The comparison of the whole file shows that the repeat changed nothing.
  EXPECT_EQ(database->AddDataSource("DS_QX"), 1);
  EXPECT_EQ(test::TestEnvironment::ReadFile(database->IniPath), once);
  EXPECT_EQ(database->AddDataSource("Other"), 1);
  EXPECT_EQ(database->DataSources, (std::vector<std::string>{"DS_QX", "Other"}));

  IniFile ini(database->IniPath);
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.ReadInteger("DataSources", "Count", 0), 2);
  // Entries are numbered from 0: DS_QX is Data0 and Other is Data1, with Count one above the last
  // number.
  EXPECT_EQ(ini.ReadString("DataSources", "Data1"), "Other");
  EXPECT_EQ(TDataBase(database->DatabaseDir).DataSources, database->DataSources);
}

TEST_F(DatabaseTest, AnEntryOfTheFileListIsNeverOverwritten) {
  // Data0 is empty and skipped on reading, yet still holds its number.
  const std::string dir = env.WriteFile("bases/Zone/database.ini",
                                        "[DataBase]\r\nName = Zone\r\n[DataSources]\r\nCount=2\r\n"
                                        "Data0=\r\nData1=First\r\n");
  TDataBase database(FileFolderPart(dir));
  ASSERT_EQ(database.DataSources, std::vector<std::string>{"First"});
  // Only one source was loaded, so a number taken from the size of DataSources would be 1 and
  // would replace "Data1=First". The new entry has to go behind the numbers the file already uses,
  // and reading it again shows both.
  EXPECT_EQ(database.AddDataSource("Second"), 1);
  EXPECT_EQ(TDataBase(FileFolderPart(dir)).DataSources,
            (std::vector<std::string>{"First", "Second"}));
}

TEST_F(DatabaseTest, DeleteDatabaseRemovesItsFilesFolderAndListEntry) {
  auto adapter = Adapter();
  ASSERT_NE(CreateWithDocuments(*adapter, {"some words"}), nullptr);
  // The second database shows that deletion drops a single entry from the list and leaves the
  // neighbour's folder alone.
  ASSERT_EQ(adapter->CreateDatabase("Second", "Second", "QXDataServer"), QX_OK);
  // Making sure that block and chunk files exist gives the later check its meaning: the folder can
  // vanish only if these were deleted as well.
  ASSERT_TRUE(FileExists(Dir("Zone") + "/Block_0.IND"));
  ASSERT_TRUE(FileExists(Dir("Zone") + "/Stor_0.CNK"));

  EXPECT_EQ(adapter->DeleteDatabase("Zone"), QX_OK);
  EXPECT_FALSE(DirectoryExists(Dir("Zone")));
  EXPECT_EQ(adapter->Find("Zone"), nullptr);
  EXPECT_EQ(ReadRegistryList(RegRoot::CurrentUser, kListKey),
            std::vector<std::string>{Dir("Second")});
  EXPECT_TRUE(env.Messages().empty());

  EXPECT_EQ(adapter->DeleteDatabase("Zone"), QX_NOT_FOUND);
  EXPECT_EQ(adapter->DeleteDatabase("Nothing"), QX_NOT_FOUND);
  EXPECT_TRUE(DirectoryExists(Dir("Second")));
}

TEST_F(DatabaseTest, DeleteLeavesFilesItDoesNotOwn) {
  auto adapter = Adapter();
  ASSERT_NE(CreateWithDocuments(*adapter, {"some words"}), nullptr);
  env.WriteFile("bases/Zone/notes.txt", "mine");

  // The foreign file keeps the folder from being removed, but the deletion still counts as done:
  // our files and the entry are gone, and the user is told about the folder in a message.
  EXPECT_EQ(adapter->DeleteDatabase("Zone"), QX_OK);
  EXPECT_EQ(FolderEntries(Dir("Zone")), std::vector<std::string>{"notes.txt"});
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].text, "Can't remove Data Base directory " + Dir("Zone"));
  EXPECT_EQ(env.Messages()[0].title, "Quarrix Error");
  EXPECT_EQ(adapter->Find("Zone"), nullptr);
}

TEST_F(DatabaseTest, DeleteWhileBusyKeepsEverything) {
  auto adapter = Adapter();
  TDataBase* database = CreateWithDocuments(*adapter, {"some words"});
  ASSERT_NE(database, nullptr);
  const std::vector<std::string> files = FolderEntries(Dir("Zone"));
  // Either flag alone must stop the deletion, so each is set in its own pass and cleared before
  // the checks; otherwise the second pass would run with both set.
  for (bool* busy : {&database->Storage->Busy, &database->Server->Busy}) {
    *busy = true;
    env.ClearMessages();
    EXPECT_EQ(adapter->DeleteDatabase("Zone"), QX_BUSY);
    *busy = false;
    ASSERT_EQ(env.Messages().size(), 1u);
    EXPECT_EQ(env.Messages()[0].text, "BASE_IS_BUSY");
    EXPECT_EQ(env.Messages()[0].title, "Quarrix Error");
    EXPECT_EQ(FolderEntries(Dir("Zone")), files);
    // The same object must remain, not just one of that name: the pointers the loop runs over lead
    // into it and into its server.
    EXPECT_EQ(adapter->Find("Zone"), database);
  }
  EXPECT_EQ(ReadRegistryList(RegRoot::CurrentUser, kListKey),
            std::vector<std::string>{Dir("Zone")});
}

TEST_F(DatabaseTest, ListedFoldersThatDoNotLoadStayListed) {
  auto adapter = Adapter();
  ASSERT_EQ(adapter->CreateDatabase("Good", "Good", "QXDataServer"), QX_OK);
  env.WriteFile("bases/NoName/database.ini", "[DataBase]\r\nTitle = lost its name\r\n");
  // One folder loads, one has a database.ini without a Name, one does not exist, and the first is
  // repeated. The repeat is dropped, so four entries give one database and two unloaded folders.
  const std::vector<std::string> listed = {Dir("Good"), Dir("NoName"), Dir("Missing"), Dir("Good")};
  ASSERT_TRUE(WriteRegistryList(RegRoot::CurrentUser, kListKey, listed));

  auto reloaded = Adapter();
  ASSERT_EQ(reloaded->Databases.size(), 1u);
  EXPECT_EQ(reloaded->Databases[0]->Name, "Good");
  EXPECT_EQ(reloaded->UnloadedDirs, (std::vector<std::string>{Dir("NoName"), Dir("Missing")}));
  EXPECT_EQ(TDataBase(Dir("NoName")).Status, QX_DATABASE_NOT_OPENED);

  ASSERT_EQ(reloaded->CreateDatabase("New", "New", "QXDataServer"), QX_OK);
  // Creating a database writes the list again. The folders that did not load must be carried over
  // in their places, or a database out of reach for the moment would be forgotten. The new one
  // goes to the end.
  EXPECT_EQ(ReadRegistryList(RegRoot::CurrentUser, kListKey),
            (std::vector<std::string>{Dir("Good"), Dir("NoName"), Dir("Missing"), Dir("New")}));
  reloaded.reset();  // destroying writes nothing
  EXPECT_EQ(ReadRegistryList(RegRoot::CurrentUser, kListKey).size(), 4u);
}

TEST_F(DatabaseTest, DamagedSettingsFilesLoadOrFailCleanly) {
  struct Case {
    const char* what;
    std::string ini;
    int32_t status;
    std::vector<std::string> sources;
  };
  // The binary case gives its length of 23 because the literal contains zero bytes; without it the
  // string would end at the first and merely repeat the "empty" case. With the huge Count, Data7
  // must be found without walking two billion numbers, and the gaps before it are skipped. A
  // negative Count means no entries, even though Data0 is present.
  const Case cases[] = {
      {"binary bytes",
       std::string("\0\xff[DataBase\x01\nName\0=\r\r\n\xfe", 23),
       QX_DATABASE_NOT_OPENED,
       {}},
      {"empty", "", QX_DATABASE_NOT_OPENED, {}},
      {"a name outside the section", "Name = Zone\n[DataBase]\n", QX_DATABASE_NOT_OPENED, {}},
      {"LF and no last line end", "[DataBase]\nName=Zone", QX_OK, {}},
      {"a list claiming two billion entries",
       "[DataBase]\r\nName = Zone\r\n[DataSources]\r\nCount=2147483647\r\nData7=DS\r\n",
       QX_OK,
       {"DS"}},
      {"a negative list count",
       "[DataBase]\r\nName = Zone\r\n[DataSources]\r\nCount=-3\r\nData0=DS\r\n",
       QX_OK,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.WriteFile("bases/Zone/database.ini", c.ini);
    const TDataBase database(Dir("Zone"));
    EXPECT_EQ(database.Status, c.status);
    EXPECT_EQ(database.DataSources, c.sources);
  }
  EXPECT_EQ(TDataBase(Dir("Missing")).Status, QX_DATABASE_NOT_OPENED);
}

TEST_F(DatabaseTest, ADatabaseThatCannotBeListedIsNotCreated) {
  auto adapter = Adapter();
  ASSERT_EQ(adapter->CreateDatabase("First", "First", "QXDataServer"), QX_OK);
  // The user hive is made read-only only now, because creating "First" still had to write its list
  // entry. From here on the list cannot take another.
  ASSERT_EQ(chmod(env.UserHive().c_str(), 0444), 0);
  EXPECT_EQ(adapter->CreateDatabase("Zone", "Zone", "QXDataServer"), QX_DATABASE_NOT_CREATED);
  // A folder left behind would be a database that no later start could find, as adapters load only
  // what is listed.
  EXPECT_FALSE(DirectoryExists(Dir("Zone")));
  EXPECT_EQ(adapter->Find("Zone"), nullptr);
  EXPECT_EQ(adapter->Databases.size(), 1u);
}

TEST_F(DatabaseTest, ADatabaseOfAServerThatIsNotInstalledCannotBeOpened) {
  env.WriteFile("bases/Foreign/database.ini",
                "[DataBase]\r\nName = Foreign\r\nTitle = Foreign\r\nServer = OtherServer\r\n");
  ASSERT_TRUE(WriteRegistryList(RegRoot::CurrentUser, kListKey, {Dir("Foreign")}));
  auto adapter = Adapter();
  TDataBase* database = adapter->Find("Foreign");
  ASSERT_NE(database, nullptr);
  // The settings file itself is sound, so the database is loaded and can be found by name; only
  // its server is lacking. Code that gets a database from Find must therefore be ready for a null
  // Server.
  EXPECT_EQ(database->Status, QX_SERVER_NOT_INSTALLED);
  EXPECT_EQ(database->Server, nullptr);
  EXPECT_EQ(database->Open(kOpenSearch), QX_SERVER_NOT_INSTALLED);
  // SearchText drops the result code, so this checks that searching without a server ends quietly
  // with no hits. Close likewise succeeds on a database that was never opened.
  EXPECT_EQ(SearchText(*database, "word"), std::vector<uint32_t>{});
  EXPECT_EQ(database->Close(), QX_OK);
}

TEST_F(DatabaseTest, OnlyTheKnownDataServerIsInstalledAndOnlyOnce) {
  ASSERT_TRUE(WriteRegistryList(RegRoot::LocalMachine, kRoot + "\\DataServers",
                                {"Other", "QXDataServer", "", "QXDataServer", "qxdataserver"}));
  // A new adapter is needed, as the fixture built its own in SetUp before this list was written.
  // Of the five entries one server results: the unknown and the empty name are skipped, and
  // neither the repeat nor the lower-case spelling adds another.
  const TDataServerAdapter servers(kRoot);
  ASSERT_EQ(servers.Servers.size(), 1u);
  EXPECT_EQ(servers.Servers[0]->Name, "QXDataServer");
  // Find hands out a plain pointer to an object owned by Servers, so it is valid only as long as
  // the adapter lives.
  EXPECT_EQ(servers.Find("QXDataServer"), servers.Servers[0].get());
  EXPECT_EQ(servers.Find("Other"), nullptr);

  ASSERT_EQ(RegistryDeleteKey(RegRoot::LocalMachine, kRoot + "\\DataServers"), RegResult::Ok);
  // A missing list key is no error: it simply means that no server is installed.
  EXPECT_TRUE(TDataServerAdapter(kRoot).Servers.empty());
}

}  // namespace
}  // namespace qx
