// Test set-up of databases: an installed data server, a database root in the user hive, documents
// as a data source delivers them and a word search of their text field.
#pragma once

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
#include "engine/result_codes.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tests/engine/data_server_setup.h"
#include "tests/support/test_env.h"

namespace qx::test {

// The same path is used below both hives: the database root and the list of databases are kept in
// the user hive, the list of data servers in the machine hive.
inline const std::string kRoot = "SOFTWARE\\Pellona\\The Quarrix!\\3.21.1";
inline const std::string kListKey = kRoot + "\\DataBases";
// Document and SearchText share this number, so a query names the very field the words were added
// under.
inline constexpr uint16_t kTextId = 4;

// The caller owns the result; Document passes that ownership on to its block.
inline std::unique_ptr<TRecString> Field(uint16_t id, uint16_t flags, const char* name,
                                  std::string value) {
  auto field = std::make_unique<TRecString>(name, std::move(value));
  field->SetIdentity(id, 0, flags, name);
  return field;
}

// A document as a data source delivers it: descriptor, key and text fields.
inline TRecBlock Document(const std::string& descriptor, const std::string& text) {
  // The key is derived from the descriptor, so equal descriptors give equal keys. Of the three
  // fields only the text carries RF_INDEXED.
  TRecBlock block;
  block.Add(Field(1, DESCRIPTOR_FIELD, "DESCR", descriptor));
  block.Add(Field(2, KEY_FIELD, "KEY", MakeDocumentKey(descriptor)));
  block.Add(Field(kTextId, RF_INDEXED, "TXT", text));
  return block;
}

inline std::vector<uint32_t> SearchText(TDataBase& database, const std::string& word) {
  const auto schema_field = Field(kTextId, RF_INDEXED, "TXT", "");
  const TRecString query(*schema_field, "", word);
  TIDList ids;
  IgnoreResult(database.Search(query, ids));  // a rejected word finds nothing
  return ids.Items();
}

// A missing folder gives an empty list, because the error code overload does not throw.
inline std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so the names are sorted by byte: "Stor_0.CNK" comes before
  // "notes.txt".
  std::sort(names.begin(), names.end());
  return names;
}

class DatabaseTest : public QuarrixTest {
 protected:
  // The server list and DBPath must be in the registry before an adapter is constructed on kRoot.
  void SetUp() override {
    InstallDataServer(env, kRoot);
    root_ = env.Path("bases");
    ASSERT_TRUE(MakeDirectories(root_));
    ASSERT_EQ(RegistryWriteString(RegRoot::CurrentUser, kRoot, "DBPath", root_), RegResult::Ok);
    servers_ = std::make_unique<TDataServerAdapter>(kRoot);
  }

  // Each call makes a new adapter on the same root, so a second one stands for a restart.
  // Databases point at servers owned by servers_, which must therefore outlive the adapter.
  std::unique_ptr<TDataBaseAdapter> Adapter() {
    return std::make_unique<TDataBaseAdapter>(kRoot, *servers_);
  }

  // A database made through the adapter, opened for indexing and filled with the documents.
  TDataBase* CreateWithDocuments(TDataBaseAdapter& adapter, const std::vector<std::string>& texts) {
    // EXPECT is used since ASSERT does not compile in a function that returns a value; a null
    // result tells the caller to stop.
    EXPECT_EQ(adapter.CreateDatabase("Zone", "Zone", "QXDataServer"), QX_OK);
    TDataBase* database = adapter.Find("Zone");
    if (!database) return nullptr;
    EXPECT_EQ(database->Open(kOpenIndex), QX_OK);
    for (size_t i = 0; i < texts.size(); ++i) {
      // Paths count from 0 and document ids from 1: texts[1] becomes "/docs/1.txt" with id 2.
      const std::string descriptor = "TQ|22753|/docs/" + std::to_string(i) + ".txt";
      EXPECT_EQ(database->AddDocument(descriptor, Document(descriptor, texts[i])), i + 1);
    }
    EXPECT_EQ(database->Close(), QX_OK);
    return database;
  }

  std::string Dir(const std::string& name) const { return JoinPath(root_, name); }

  std::string root_;
  std::unique_ptr<TDataServerAdapter> servers_;
};

}  // namespace qx::test
