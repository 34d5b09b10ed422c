// The data source registry through a real component library: which names are registered, one
// object per name until it is released, what Initialize and Finish receive, and the documents of
// the test data source flowing into a database.
#include "engine/data_source_adapter.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/descriptor.h"
#include "common/id_list.h"
#include "common/rec_block.h"
#include "engine/data_base_adapter.h"
#include "engine/data_server_adapter.h"
#include "engine/registry_list.h"
#include "engine/result_codes.h"
#include "platform/com_client.h"
#include "platform/registry.h"
#include "tests/engine/data_server_setup.h"
#include "tests/engine/test_data_source/test_data_source.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

// The last part of this path comes back in the caller text the data source receives,
// "Quarrix|3.21.1", so the two must be changed together.
const std::string kRoot = "SOFTWARE\\Pellona\\The Quarrix!\\3.21.1";
const std::string kDataSourcePath = QX_TEST_DATA_SOURCE_PATH;
const std::string kOtherComponentPath = QX_TEST_COMPONENT_PATH;

// A function the loaded test data source exports for the tests.
template <typename Function>
Function Export(const char* name) {
  // RTLD_NOLOAD gives a handle only if the library is already in memory, so asking for a counter
  // never loads it. The dlclose below drops the reference this call took; without it the library
  // could not be unloaded. The returned function stays valid only while something else keeps the
  // library loaded.
  void* handle = dlopen(kDataSourcePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return nullptr;
  auto function = reinterpret_cast<Function>(dlsym(handle, name));
  dlclose(handle);
  return function;
}

// Gives -1 when the library is not loaded or lacks the export, which keeps that case apart from a
// true count of 0.
int32_t Count(const char* what) {
  const auto count = Export<test::CountFunction>(test::kCountFunction);
  return count ? count(what) : -1;
}

std::string InitializedWith(const char* what) {
  const auto text = Export<test::TextFunction>(test::kTextFunction);
  const char* value = text ? text(what) : nullptr;
  return value ? value : "<none>";
}

// The pointer belongs to the source and is not freed here. It is null when GetInfo returns 0.
const TDataSourceInfo* Info(TAbstractDataSource* source) {
  void* record = nullptr;
  return source->GetInfo(0, kInfoRecord, &record) ? static_cast<const TDataSourceInfo*>(record)
                                                  : nullptr;
}

class DataSourceAdapterTest : public test::QuarrixTest {
 protected:
  // Leaves one usable name, DS_TEST. A test that needs others calls Register and WriteSettings
  // before Adapter(), because the names are expected to be known as soon as the adapter is built.
  void SetUp() override {
    ASSERT_EQ(RegisterServerLibrary(kDataSourcePath), S_OK);
    ASSERT_EQ(RegistryWriteString(RegRoot::LocalMachine, kRoot, "Path", "/opt/quarrix"),
              RegResult::Ok);
    source_dir_ = env.Path("sources");
    Register({"DS_TEST"});
    WriteSettings("DS_TEST", test::kDataSourceProgId);
  }
  // The adapters are locals of the test bodies, so their objects are gone by now and the library
  // can be unloaded before the next test.
  void TearDown() override { FreeUnusedLibraries(); }

  // The list given replaces the earlier one: after Register({"Unregistered", "Adder"}) the adapter
  // is expected to know 2 names, not DS_TEST as a third.
  void Register(const std::vector<std::string>& names) {
    ASSERT_TRUE(WriteRegistryList(RegRoot::LocalMachine, kRoot + "\\DataSources", names));
  }
  void WriteSettings(const std::string& name, const std::string& prog_id) {
    env.WriteFile("sources/" + name + ".ini", "[DataSource]\r\nObject=" + prog_id + "\r\n");
  }
  std::unique_ptr<TDataSourceAdapter> Adapter() {
    return std::make_unique<TDataSourceAdapter>(kRoot, source_dir_);
  }

  std::string source_dir_;
};

TEST_F(DataSourceAdapterTest, ANameIsRegisteredOnlyWithAnObjectAndASafeName) {
  env.WriteFile("sources/NoObject.ini", "[DataSource]\r\nName=no class\r\n");
  env.WriteFile("sources/EmptyObject.ini", "[DataSource]\r\nObject=\r\n");
  // This file lies one folder above the sources and is well formed, so "../DS_OUT" has to be
  // refused for its name and not because nothing is found there.
  env.WriteFile("DS_OUT.ini", "[DataSource]\r\nObject=QxTest.DataSource\r\n");
  WriteSettings("Other", "QxTest.Other");
  Register({"DS_TEST", "NoObject", "EmptyObject", "Missing", "../DS_OUT", "", "Other"});

  auto adapter = Adapter();
  // SourceNames and SourceClasses run in parallel and keep the registered order; the five refused
  // entries leave no gap, so "Other", last of seven in the list, is at index 1 in both.
  EXPECT_EQ(adapter->SourceNames, (std::vector<std::string>{"DS_TEST", "Other"}));
  EXPECT_EQ(adapter->SourceClasses,
            (std::vector<std::string>{"QxTest.DataSource", "QxTest.Other"}));
  EXPECT_EQ(adapter->ProgramDir, "/opt/quarrix");
  for (const char* name : {"NoObject", "EmptyObject", "Missing", "../DS_OUT", "Unlisted"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(adapter->GetSource(name), nullptr);
  }
  EXPECT_TRUE(adapter->Sources.empty());
}

TEST_F(DataSourceAdapterTest, AClassThatCannotServeAsADataSourceGivesNoObject) {
  ASSERT_EQ(RegisterServerLibrary(kOtherComponentPath), S_OK);
  WriteSettings("Unregistered", "QxTest.Unregistered");
  WriteSettings("Adder", "QxTest.Adder");  // a component without the data source interface
  Register({"Unregistered", "Adder"});
  auto adapter = Adapter();
  // Both names count as registered, since their settings name a class. That the class is unusable
  // shows only when GetSource tries to create the object, and the failed attempt must leave no
  // entry in Sources.
  EXPECT_EQ(adapter->SourceNames.size(), 2u);
  EXPECT_EQ(adapter->GetSource("Unregistered"), nullptr);
  EXPECT_EQ(adapter->GetSource("Adder"), nullptr);
  EXPECT_TRUE(adapter->Sources.empty());
}

TEST_F(DataSourceAdapterTest, OneObjectPerNameUntilItIsReleased) {
  auto adapter = Adapter();
  // The counters live in the library and may carry over from earlier use, so the test compares
  // differences. Before the library is loaded Count gives -1, which is taken as 0; the first
  // GetSource then brings it to 1.
  const int32_t initialized = Count("initialize") < 0 ? 0 : Count("initialize");
  TAbstractDataSource* source = adapter->GetSource("DS_TEST");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(adapter->GetSource("DS_TEST"), source);
  EXPECT_EQ(adapter->GetSourceAt(0), source);
  EXPECT_EQ(adapter->FindCreated("DS_TEST"), source);
  EXPECT_EQ(adapter->Sources.size(), 1u);
  // Four lookups by name, index and FindCreated have reached the same object, yet Initialize has
  // run once.
  EXPECT_EQ(Count("initialize"), initialized + 1);
  ASSERT_NE(Info(source), nullptr);
  EXPECT_EQ(Info(source)->Name, "DS_TEST");
  EXPECT_EQ(InitializedWith("program_dir"), "/opt/quarrix");
  EXPECT_EQ(InitializedWith("caller"), "Quarrix|3.21.1");

  const int32_t finished = Count("finish");
  adapter->Delete("DS_TEST");
  EXPECT_TRUE(adapter->Sources.empty());
  EXPECT_EQ(adapter->FindCreated("DS_TEST"), nullptr);
  EXPECT_EQ(Count("finish"), finished + 1);
  // Releasing the object does not unload the library by itself; no FreeUnusedLibraries call has
  // been made yet, so its counters can still be read here and go on to initialized + 2 below.
  EXPECT_EQ(Count("objects"), 0);

  // A later request makes and initialises a new object.
  ASSERT_NE(adapter->GetSource("DS_TEST"), nullptr);
  EXPECT_EQ(adapter->Sources.size(), 1u);
  EXPECT_EQ(Count("initialize"), initialized + 2);
  EXPECT_EQ(Count("objects"), 1);
}

TEST_F(DataSourceAdapterTest, ReleasingANameWithoutAnObjectOnlyTellsTheUser) {
  auto adapter = Adapter();
  TAbstractDataSource* source = adapter->GetSource("DS_TEST");
  ASSERT_NE(source, nullptr);
  adapter->Delete("DS_OTHER");
  ASSERT_EQ(env.Messages().size(), 1u);
  // The text is compared exactly, including the two spaces before the name.
  EXPECT_EQ(env.Messages()[0].text, "TAbstractDataSource::Delete : can't find  DS_OTHER");
  EXPECT_EQ(adapter->FindCreated("DS_TEST"), source);
  adapter->ReleaseAt(5);  // out of range: nothing
  EXPECT_EQ(adapter->Sources.size(), 1u);
}

TEST_F(DataSourceAdapterTest, DestroyingTheAdapterFinishesAndReleasesEveryObject) {
  WriteSettings("DS_SECOND", test::kDataSourceProgId);
  Register({"DS_TEST", "DS_SECOND"});
  auto adapter = Adapter();
  // Valid indexes are 0 and 1 with two names registered, so 2 is just past the end.
  EXPECT_EQ(adapter->GetSourceAt(2), nullptr);
  // The second name is created first on purpose: GetSourceAt counts in registered order while
  // Sources is kept in creation order, and only a reversed creation tells the two apart.
  TAbstractDataSource* second = adapter->GetSourceAt(1);
  TAbstractDataSource* first = adapter->GetSourceAt(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(Info(second)->Name, "DS_SECOND");
  EXPECT_EQ(adapter->Sources[0].Name, "DS_SECOND");  // creation order
  EXPECT_EQ(Count("objects"), 2);

  const int32_t finished = Count("finish");
  adapter.reset();
  // The counters must be read before FreeUnusedLibraries, after which the library is expected to
  // be gone and Count would give -1.
  EXPECT_EQ(Count("finish"), finished + 2);
  EXPECT_EQ(Count("objects"), 0);
  FreeUnusedLibraries();
  void* handle = dlopen(kDataSourcePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(handle, nullptr) << "the library stays loaded without objects";
  // If the library is still there, the probe itself has added a reference, which is given back so
  // that later tests are not affected.
  if (handle) dlclose(handle);
}

// The progress calls a data source made while opening.
std::vector<std::string> progress_calls;
// The callback has no parameter for a context, so the calls go to a variable shared by the whole
// file; a test clears it before use.
int32_t RecordProgress(int64_t first, int64_t second, const char* text) {
  progress_calls.push_back(std::to_string(first) + " " + std::to_string(second) + " " +
                           (text ? text : "<null>"));
  return 1;
}

TEST_F(DataSourceAdapterTest, TheTestDataSourceKeepsTheContractTheEngineRelies) {
  auto adapter = Adapter();
  TAbstractDataSource* source = adapter->GetSource("DS_TEST");
  ASSERT_NE(source, nullptr);

  void* out = nullptr;
  ASSERT_EQ(source->GetInfo(0, kInfoSchema, &out), 1);
  const auto* schema = static_cast<const TRecBlock*>(out);
  ASSERT_NE(schema->FindByFlags(DESCRIPTOR_FIELD), nullptr);
  ASSERT_NE(schema->FindByFlags(KEY_FIELD), nullptr);
  EXPECT_NE(schema->FindByName("TXT"), nullptr);
  std::vector<std::string> converters;
  // Converters are asked for by rising index until GetInfo returns 0; with two of them, the call
  // with k = 2 ends the loop.
  for (int32_t k = 0; source->GetInfo(k, kInfoConverters | 0x02, &out) != 0; ++k) {
    converters.push_back(static_cast<const TConverterInfo*>(out)->ProgId);
  }
  EXPECT_EQ(converters, (std::vector<std::string>{"QxTest.TextConv", "QxTest.HtmlConv"}));
  EXPECT_EQ(source->GetInfo(1, kInfoSchema, &out), 0);
  EXPECT_EQ(out, nullptr);

  // Two zone texts in a row, then one run of Next over both.
  progress_calls.clear();
  EXPECT_EQ(source->Open("nothing", RecordProgress, nullptr), 0);
  ASSERT_NE(source->Open("alpha|broken", RecordProgress, nullptr), 0);
  const int32_t stop = 1;
  // A stopped Open still returns non-zero but adds no document and makes no progress call. The
  // three documents counted below are therefore alpha, broken and gamma, and gamma reports no
  // progress because it is opened without a callback.
  ASSERT_NE(source->Open("beta", RecordProgress, &stop), 0);  // stopped before its first document
  ASSERT_NE(source->Open("gamma", nullptr, nullptr), 0);
  EXPECT_EQ(progress_calls,
            (std::vector<std::string>{"1 40 /docs/alpha.txt", "2 40 /docs/broken.txt"}));
  EXPECT_TRUE(Info(source)->Opened);
  EXPECT_EQ(Info(source)->DocumentCount, 3);
  EXPECT_EQ(Info(source)->TotalSize, 72);

  std::vector<std::string> descriptors;
  std::vector<std::string> texts;
  const char* descriptor = nullptr;
  while (source->Next(&descriptor) != kNoMoreDocuments) {
    // The text is copied into the list, as the next call of Next overwrites the pointer.
    descriptors.emplace_back(descriptor);
    TRecBlock* block = nullptr;
    source->GetData(descriptor, &block);
    // A document that cannot be read gives a null block, and the run goes on: "broken" appears
    // among the three descriptors but has no entry among the two texts.
    if (!block) continue;
    texts.push_back(block->FindByName("TXT")->Value);
    EXPECT_EQ(block->FindByFlags(KEY_FIELD)->Value, MakeDocumentKey(descriptor));
    // Blocks go back to the source that made them, and FreeData also clears the caller's pointer.
    // The count of 0 blocks after the loop shows that none was left behind.
    EXPECT_EQ(source->FreeData(&block), S_OK);
    EXPECT_EQ(block, nullptr);
  }
  EXPECT_EQ(descriptor, nullptr);
  EXPECT_EQ(descriptors, (std::vector<std::string>{test::kFixedDocuments[0].Descriptor,
                                                   test::kFixedDocuments[3].Descriptor,
                                                   test::kFixedDocuments[2].Descriptor}));
  EXPECT_EQ(texts, (std::vector<std::string>{test::kFixedDocuments[0].Text,
                                             test::kFixedDocuments[2].Text}));
  EXPECT_EQ(Count("blocks"), 0);
  source->Close();
  EXPECT_FALSE(Info(source)->Opened);
}

// The function in a table slot of an interface object.
template <typename Function>
Function* Slot(const void* object, int number) {
  // The first pointer in the object leads to its function table, from which the numbered entry is
  // taken. A function called this way gets the object as an ordinary first argument, hence source
  // appears twice in each call. The Function type must match the real method, as the cast checks
  // nothing.
  void* const* slots = *static_cast<void* const* const*>(object);
  return reinterpret_cast<Function*>(slots[number]);
}

// The engine and the data source library meet at table slots: IUnknown 0-2, IDispatch 3-6, then
// Initialize 7, Open 8, Next 9, FreeData 10, Close 11, GetData 12, GetInfo 13, Finish 14.
TEST_F(DataSourceAdapterTest, TheDataSourceMethodsSitInSlots7To14) {
  auto adapter = Adapter();
  TAbstractDataSource* source = adapter->GetSource("DS_TEST");
  ASSERT_NE(source, nullptr);
  using InitializeSlot = HRESULT(void*, const char*, const char*, const char*);
  using OpenSlot = int32_t(void*, const char*, TProgressCallback, const int32_t*);
  using NextSlot = int32_t(void*, const char**);
  using BlockSlot = HRESULT(void*, TRecBlock**);
  using GetDataSlot = HRESULT(void*, const char*, TRecBlock**);
  using GetInfoSlot = int32_t(void*, int32_t, int32_t, void**);
  using PlainSlot = HRESULT(void*);

  // The object was already initialised as DS_TEST; giving it the new name "Slots" and reading that
  // name back through slot 13 shows that both slots reach the intended methods.
  EXPECT_EQ(Slot<InitializeSlot>(source, 7)(source, "Slots", "/p", "c"), S_OK);
  void* record = nullptr;
  ASSERT_EQ(Slot<GetInfoSlot>(source, 13)(source, 0, kInfoRecord, &record), 1);
  EXPECT_EQ(static_cast<const TDataSourceInfo*>(record)->Name, "Slots");
  EXPECT_EQ(Slot<OpenSlot>(source, 8)(source, "gamma", nullptr, nullptr), 1);
  const char* descriptor = nullptr;
  EXPECT_EQ(Slot<NextSlot>(source, 9)(source, &descriptor), 0);
  ASSERT_NE(descriptor, nullptr);
  EXPECT_STREQ(descriptor, test::kFixedDocuments[2].Descriptor);
  TRecBlock* block = nullptr;
  EXPECT_EQ(Slot<GetDataSlot>(source, 12)(source, descriptor, &block), S_OK);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Slot<BlockSlot>(source, 10)(source, &block), S_OK);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(Slot<PlainSlot>(source, 11)(source), S_OK);
  // The record pointer was fetched before Open and is read again after Close, so the test relies
  // on the source updating that same record.
  EXPECT_FALSE(static_cast<const TDataSourceInfo*>(record)->Opened);
  const int32_t finished = Count("finish");
  // The adapter finishes the object again when it is destroyed at the end of the test, so Finish
  // has to bear a second call. The count is compared before that happens.
  EXPECT_EQ(Slot<PlainSlot>(source, 14)(source), S_OK);
  EXPECT_EQ(Count("finish"), finished + 1);
}

TEST_F(DataSourceAdapterTest, DocumentsOfTheDataSourceFeedADatabase) {
  test::InstallDataServer(env, kRoot);
  ASSERT_EQ(RegistryWriteString(RegRoot::CurrentUser, kRoot, "DBPath", env.Path("bases")),
            RegResult::Ok);
  // Both adapters read what was set up above, so the registry entries come first. The servers are
  // declared before the databases built on them and are thus destroyed after them.
  TDataServerAdapter servers(kRoot);
  TDataBaseAdapter databases(kRoot, servers);
  auto sources = Adapter();

  ASSERT_EQ(databases.CreateDatabase("Zone", "Zone", "QXDataServer"), QX_OK);
  TDataBase* database = databases.Find("Zone");
  TAbstractDataSource* source = sources->GetSource("DS_TEST");
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(database->AddDataSource("DS_TEST"), 1);
  ASSERT_EQ(database->Open(kOpenIndex), QX_OK);
  ASSERT_NE(source->Open("", nullptr, nullptr), 0);
  const char* descriptor = nullptr;
  uint32_t last = 0;
  while (source->Next(&descriptor) != kNoMoreDocuments) {
    TRecBlock* block = nullptr;
    source->GetData(descriptor, &block);
    ASSERT_NE(block, nullptr);
    // Identifiers rise from 1 in the order documents are added, so after three documents the last
    // is 3, and kFixedDocuments[2] is found as document 3 further down.
    last = database->AddDocument(descriptor, *block);
    source->FreeData(&block);
  }
  source->Close();
  ASSERT_EQ(database->Close(), QX_OK);
  EXPECT_EQ(last, 3u);
  sources->Delete("DS_TEST");
  EXPECT_EQ(Count("blocks"), 0);

  // The key field finds a document by its key; the stored descriptor names it.
  void* schema_out = nullptr;
  // The database keeps its data source by name only. The first object has been released, so a new
  // one is made from that name, and it must stay alive while its schema is used below.
  TAbstractDataSource* again = sources->GetSource(database->DataSources.front());
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->GetInfo(0, kInfoSchema, &schema_out), 1);
  const auto* schema = static_cast<const TRecBlock*>(schema_out);
  ASSERT_EQ(database->Open(kOpenSearch), QX_OK);
  // The query takes its field from the schema and its value from the key computed out of the
  // descriptor, so it matches only if the source stored the same key in its block.
  const TRecString key_query(*schema->FindByFlags(KEY_FIELD), "",
                             MakeDocumentKey(test::kFixedDocuments[2].Descriptor));
  TIDList ids;
  EXPECT_EQ(database->Search(key_query, ids), QX_OK);
  ASSERT_EQ(ids.Items(), std::vector<uint32_t>{3});
  TRecBlock stored;
  ASSERT_EQ(database->ReadDocument(3, stored), 1);
  // The stored field is looked up by the identifier the schema gives it, not by a name.
  EXPECT_EQ(stored.FindById(schema->FindByFlags(DESCRIPTOR_FIELD)->Id)->Value,
            test::kFixedDocuments[2].Descriptor);
  const TRecString word_query(*schema->FindByName("TXT"), "", "brown");
  TIDList brown;
  ASSERT_EQ(database->Search(word_query, brown), QX_OK);
  EXPECT_EQ(brown.Items(), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(database->Close(), QX_OK);
}

}  // namespace
}  // namespace qx
