// The zone data source through the component layer, as the engine drives it: DS_QX and QXConv are
// registered from their build paths into the test's machine hive, the data source is made by its
// ProgID and initialised on a program folder whose "DS_QX.ini" lists the converters.
#include "datasource/zone_data_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/descriptor.h"
#include "common/rec_block.h"
#include "datasource/class_ids.h"
#include "datasource/zone_descriptor.h"
#include "platform/codepage.h"
#include "platform/com_client.h"
#include "platform/com_ptr.h"
#include "platform/files.h"
#include "tests/platform/scoped_env.h"
#include "tests/support/processors_limited.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

const std::string kDataSourceLibrary = QX_DS_QX_LIBRARY_PATH;
const std::string kConverterLibrary = QX_CONV_LIBRARY_PATH;
const std::string kDocConverterLibrary = QX_DOCCONV_LIBRARY_PATH;
const std::string kWordDocument = std::string(QX_CONVERTERS_TEST_DATA) + "/word/plain.doc";

// Each entry is a converter's name, a bar and its ProgID, and WriteSettings puts it after a DataN=
// key. The name is what a file type refers to before its dot, and the order matters: GetInfo is
// expected to list the converters in this same order.
const std::vector<std::string> kAllConverters = {
    "MSWordConv|QXConv.TMSWordConv", "HtmlConv|QXConv.THtmlConv", "TxtConv|QXConv.TTxtConv",
    "UniConv|QXConv.TUniConv", "RTFConv|QXConv.TRTFConv"};
// One "converter.extension" pair a line. The whole extension has to match, so HTM and HTML need an
// entry each: with HtmlConv.HTM alone, page.htm is taken and page.HTML is not. UniConv has no
// entry, which is why data.xyz is left out of a walk that uses this list.
constexpr char kFileTypes[] =
    "MSWordConv.DOC\r\nHtmlConv.HTM\r\nHtmlConv.HTML\r\nTxtConv.TXT\r\nRTFConv.RTF";

// What the progress callback heard.
struct Progress {
  // Running totals up to and including this call, not the figures of one file: the last call must
  // equal the source's DocumentCount and TotalSize.
  int64_t documents;
  int64_t bytes;
  std::string path;
};
// The callback's signature has no context argument, so what it hears and the flag it raises have
// to live at namespace scope. SetUp resets all three, or one test's calls would leak into the
// next.
std::vector<Progress> heard;
int32_t stop_flag = 0;
size_t stop_after = 0;  // sets the stop flag after this many calls; 0: never

int32_t RecordProgress(int64_t documents, int64_t bytes, const char* path) {
  heard.push_back({documents, bytes, path ? path : ""});
  // The flag is raised from inside the callback, so the walk is under way when the source sees it.
  // With stop_after at 2 the second call sets it, and that second document still counts.
  if (stop_after != 0 && heard.size() >= stop_after) stop_flag = 1;
  // The same value is returned whether or not a stop is wanted, so in these tests only the flag
  // can end a walk.
  return 1;
}

class ZoneDataSourceTest : public test::QuarrixTest {
 protected:
  // The libraries are registered and the settings written before Create, which needs the ProgID in
  // the hive and the ini file in the program folder. The documents cover each reason to take or
  // leave a file: listed types in both letter cases, an unlisted type, no extension, a hidden
  // name, a folder to exclude and a name outside ASCII.
  void SetUp() override {
    heard.clear();
    stop_flag = 0;
    stop_after = 0;
    ASSERT_EQ(RegisterServerLibrary(kConverterLibrary), S_OK);
    ASSERT_EQ(RegisterServerLibrary(kDataSourceLibrary), S_OK);
    program_ = env.Path("program");
    WriteSettings(kAllConverters);
    docs_ = env.Path("docs");
    env.WriteFile("docs/note.txt", "plain words alpha");
    env.WriteFile("docs/page.htm", "<html><body><p>hypertext bravo</p></body></html>");
    env.WriteFile("docs/more/page.HTML", "<html><body>second page</body></html>");
    env.WriteFile("docs/letter.rtf", "{\\rtf1\\ansi charlie \\par}");
    env.WriteFile("docs/data.xyz", "unknown type");
    env.WriteFile("docs/old/skip.txt", "excluded");
    env.WriteFile("docs/.hidden.txt", "hidden");
    env.WriteFile("docs/\xD0\xB7\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB0.txt", "delta");
    std::filesystem::copy_file(kWordDocument, docs_ + "/report.doc");
    env.WriteFile("docs/README", "no extension");
    // The .txt ending gets the FIFO past any choice by extension, so only a check of the kind of
    // file keeps it out. Opening it for reading would block, as nothing ever writes to it.
    ASSERT_EQ(mkfifo((docs_ + "/pipe.txt").c_str(), 0600), 0);
    // The link leads back to the folder that holds it, so a walk that followed links would never
    // run out of folders.
    ASSERT_EQ(symlink(docs_.c_str(), (docs_ + "/loop").c_str()), 0);
    source_ = Create();
    ASSERT_TRUE(source_);
  }

  // The order counts: Finish lets the converters go, Reset drops the last reference, and only then
  // can the libraries count as unused. It also runs when SetUp failed half way, hence the null
  // check, and after tests that have called Finish themselves, so a second Finish must do no harm.
  void TearDown() override {
    if (source_) source_->Finish();
    source_.Reset();
    FreeUnusedLibraries();
  }

  // Count comes first, then the keys numbered from zero: two converters give Count=2, Data0 and
  // Data1. A test that changes the list calls Finish on the old source, writes the file and then
  // makes a new source, because the list is taken up when a source is set up.
  void WriteSettings(const std::vector<std::string>& converters) {
    std::string ini = "[DataSource]\r\nObject=DS_QX.TZoneDataSource\r\n\r\n[Converters]\r\n";
    ini += "Count=" + std::to_string(converters.size()) + "\r\n";
    for (size_t i = 0; i < converters.size(); ++i) {
      ini += "Data" + std::to_string(i) + "=" + converters[i] + "\r\n";
    }
    env.WriteFile("program/DS_QX.ini", ini);
  }

  // The object is asked for as IDispatch first and then for the data source interface. A failure
  // is recorded with ADD_FAILURE because the fatal ASSERT macros can't be used in a function that
  // returns a value; SetUp stops on the empty pointer instead.
  ComPtr<TAbstractDataSource> Create() {
    ComPtr<IDispatch> dispatch;
    ComPtr<TAbstractDataSource> source;
    if (!CreateByProgID(kZoneDataSourceProgId, dispatch.Receive()) ||
        dispatch.As(source) != S_OK) {
      ADD_FAILURE() << "no data source";
      return source;
    }
    EXPECT_EQ(source->Initialize("DS_QX", program_.c_str(), "Quarrix|3.21.1"), S_OK);
    return source;
  }

  // A zone is three parts joined by bars: file types, folders to walk, folders to leave out.
  // Inside a part, entries are separated by CR LF.
  std::string Zone(std::string_view file_types = kFileTypes) const {
    return std::string(file_types) + "|" + docs_ + "|" + docs_ + "/old";
  }

  // The walk report as "complete" or "incomplete", then the missing folders, one a line.
  std::string Walk() const {
    void* out = nullptr;
    EXPECT_EQ(source_->GetInfo(0, kInfoWalk, &out), 1);
    if (!out) return "none";
    const auto* report = static_cast<const TWalkReport*>(out);
    std::string text = report->Complete != 0 ? "complete" : "incomplete";
    for (const char* c = report->MissingFolders; *c != '\0'; ++c) text += *c == '\r' ? '\n' : *c;
    std::erase(text, '\n');
    return text;
  }
  const TDataSourceInfo& Info() const {
    void* out = nullptr;
    EXPECT_EQ(source_->GetInfo(0, kInfoRecord, &out), 1);
    // The function returns a reference, so the fallback for a failed call must outlive it; a local
    // would dangle.
    static const TDataSourceInfo kNone;
    return out ? *static_cast<const TDataSourceInfo*>(out) : kNone;
  }

  // Every descriptor Next hands out, in order.
  std::vector<std::string> Drain() const {
    // Each descriptor is copied into a string before Next is called again, so the test does not
    // depend on how long the source keeps the text. At the end Next must also set the pointer to
    // null.
    std::vector<std::string> descriptors;
    const char* descriptor = nullptr;
    while (source_->Next(&descriptor) != kNoMoreDocuments) descriptors.emplace_back(descriptor);
    EXPECT_EQ(descriptor, nullptr);
    return descriptors;
  }

  // The descriptor holds the file's modification time as read now, so the file must already exist
  // and must not be written again before the result is compared. The converter name is taken as
  // given, which lets tests build descriptors with a name no converter has.
  std::string DescriptorOf(std::string_view converter, const std::string& path) const {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return MakeZoneDescriptor(converter, DosTimeStamp(info.st_mtim.tv_sec), path);
  }

  // The value of a field of the converted document, "<none>" without the field, "<no block>"
  // when GetData gives none.
  std::string Field(const std::string& descriptor, std::string_view name) {
    // The result code is ignored here, since a null block is the sign of failure. The value is
    // copied before FreeData, and the block must be freed: until then its converter is busy and
    // the next GetData that needs it gives nothing.
    TRecBlock* block = nullptr;
    source_->GetData(descriptor.c_str(), &block);
    if (!block) return "<no block>";
    const TRecString* field = block->FindByName(name);
    std::string value = field ? field->Value : "<none>";
    EXPECT_EQ(source_->FreeData(&block), S_OK);
    return value;
  }

  std::string program_;
  std::string docs_;
  ComPtr<TAbstractDataSource> source_;
};

TEST_F(ZoneDataSourceTest, DescribesItselfItsSchemaAndItsConverters) {
  const TDataSourceInfo& info = Info();
  EXPECT_EQ(info.Name, "DS_QX");
  EXPECT_EQ(info.ProgId, kZoneDataSourceProgId);
  EXPECT_FALSE(info.Opened);
  EXPECT_EQ(info.DocumentCount, 0);

  void* out = nullptr;
  ASSERT_EQ(source_->GetInfo(0, kInfoSchema, &out), 1);
  const auto* schema = static_cast<const TRecBlock*>(out);
  struct Expected {
    const char* name;
    uint16_t id;
    uint16_t flags;
  };
  const Expected expected[] = {{"TXT", 1, 0x0001}, {"NAME", 2, 0x0001}, {"DATE", 3, 0x0011},
                               {"DD", 4, 0x0022},  {"SD", 5, 0x0051}};
  // Fatal on purpose: the loop below indexes Items by the expected count.
  ASSERT_EQ(schema->Items.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(schema->Items[i]->Name, expected[i].name);
    EXPECT_EQ(schema->Items[i]->Id, expected[i].id) << expected[i].name;
    EXPECT_EQ(schema->Items[i]->Flags, expected[i].flags) << expected[i].name;
    EXPECT_EQ(schema->Items[i]->Group, 0) << expected[i].name;
  }
  EXPECT_EQ(schema->FindByFlags(DESCRIPTOR_FIELD)->Name, "DD");
  EXPECT_EQ(schema->FindByFlags(KEY_FIELD)->Name, "SD");

  std::vector<std::string> names;
  // There is no count to ask for; the index goes up until GetInfo returns 0, which must also clear
  // the pointer.
  for (int32_t k = 0; source_->GetInfo(k, kInfoConverters | 0x0003, &out) != 0; ++k) {
    names.push_back(static_cast<const TConverterInfo*>(out)->Name);
  }
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(names, (std::vector<std::string>{"MSWordConv", "HtmlConv", "TxtConv", "UniConv",
                                             "RTFConv"}));
  // Index 1 is past the end for information that exists only once, 0x0800 is a kind the source
  // does not know, and a negative index is refused even for the converters.
  for (const auto& [index, what] : {std::pair{1, kInfoSchema}, {1, kInfoRecord}, {1, kInfoWalk}, {0, 0x0800},
                                     {-1, kInfoConverters}}) {
    // Any non-null value would do. It shows that GetInfo itself clears the pointer on failure and
    // does not merely leave it alone.
    out = &out;
    EXPECT_EQ(source_->GetInfo(index, what, &out), 0) << index << " " << what;
    EXPECT_EQ(out, nullptr);
  }
}

TEST_F(ZoneDataSourceTest, OpenTakesTheZonesDocumentsOnce) {
  const std::string cyrillic = docs_ + "/\xD0\xB7\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB0.txt";
  // The zone folder twice and a subfolder of it: each document still comes once.
  const std::string zone = std::string(kFileTypes) + "|" + docs_ + "\r\n" + docs_ + "/more\r\n" +
                           docs_ + "/loop|" + docs_ + "/old";
  ASSERT_NE(source_->Open(zone.c_str(), RecordProgress, &stop_flag), 0);
  const std::vector<std::string> expected = {
      DescriptorOf("HtmlConv", docs_ + "/page.htm"),
      DescriptorOf("MSWordConv", docs_ + "/report.doc"),
      DescriptorOf("TxtConv", cyrillic),
      DescriptorOf("RTFConv", docs_ + "/letter.rtf"),
      DescriptorOf("TxtConv", docs_ + "/note.txt"),
      DescriptorOf("HtmlConv", docs_ + "/more/page.HTML"),
  };
  std::set<std::string> sorted_expected(expected.begin(), expected.end());
  const std::vector<std::string> found = Drain();
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), sorted_expected);
  // The sets above ignore order but would also hide a document that came twice; comparing the
  // sizes catches that.
  EXPECT_EQ(found.size(), expected.size());

  const TDataSourceInfo& info = Info();
  EXPECT_TRUE(info.Opened);
  EXPECT_EQ(info.DocumentCount, 6);
  int64_t bytes = 0;
  for (const std::string& descriptor : expected) bytes += FileSize64(ParseDescriptor(descriptor).Path);
  EXPECT_EQ(info.TotalSize, bytes);
  // One call for each document taken, none for files passed over. The first call and the first
  // descriptor from Next must also name the same path.
  ASSERT_EQ(heard.size(), 6u);
  EXPECT_EQ(heard.back().documents, 6);
  EXPECT_EQ(heard.back().bytes, bytes);
  EXPECT_EQ(heard.front().documents, 1);
  EXPECT_EQ(heard.front().path, ParseDescriptor(found.front()).Path);
}

TEST_F(ZoneDataSourceTest, FileTypesChooseTheFilesAndTheirConverters) {
  struct Case {
    std::string file_types;
    std::vector<std::string> converters;  // in DS_QX.ini
    std::set<std::string> found;
  };
  // In the third row NoConv is no known converter and UniConv stands without an extension, so
  // neither line takes a file, although data.xyz is there and UniConv is in the set.
  const std::vector<Case> cases = {
      // Extensions compare without regard to case; a file type names its converter.
      {"TxtConv.txt\r\nRTFConv.RTF", kAllConverters,
       {DescriptorOf("TxtConv", docs_ + "/note.txt"),
        DescriptorOf("RTFConv", docs_ + "/letter.rtf")}},
      // A file type whose converter is not in the set takes nothing.
      {"TxtConv.TXT\r\nHtmlConv.HTM", {"HtmlConv|QXConv.THtmlConv"},
       {DescriptorOf("HtmlConv", docs_ + "/page.htm")}},
      {"NoConv.XYZ\r\nUniConv", kAllConverters, {}},
      // ".*" takes every file that no other file type names, extension or not.
      {"HtmlConv.HTM\r\nTxtConv.*", kAllConverters,
       {DescriptorOf("HtmlConv", docs_ + "/page.htm"),
        DescriptorOf("TxtConv", docs_ + "/more/page.HTML"),
        DescriptorOf("TxtConv", docs_ + "/note.txt"), DescriptorOf("TxtConv", docs_ + "/data.xyz"),
        DescriptorOf("TxtConv", docs_ + "/letter.rtf"),
        DescriptorOf("TxtConv", docs_ + "/report.doc"),
        DescriptorOf("TxtConv", docs_ + "/README")}},
  };
  for (const Case& c : cases) {
    source_->Finish();
    WriteSettings(c.converters);
    source_ = Create();
    ASSERT_NE(source_->Open(Zone(c.file_types).c_str(), nullptr, nullptr), 0);
    std::vector<std::string> found = Drain();
    // The file with the non-ASCII name is a .txt too, and would have to be repeated in the
    // expected sets. It is dropped by two bytes of its name, looked for anywhere in the
    // descriptor.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](const std::string& d) {
                                 return d.find("\xD0\xB7") != std::string::npos;
                               }),
                found.end());
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), c.found) << c.file_types;
  }
}

TEST_F(ZoneDataSourceTest, OpensAddUpUntilClose) {
  const std::string notes = "TxtConv.TXT|" + docs_ + "|" + docs_ + "/old";
  const std::string pages = "HtmlConv.HTM|" + docs_ + "\r\n" + docs_ + "/gone|";
  EXPECT_EQ(Walk(), "incomplete");  // nothing walked yet
  ASSERT_NE(source_->Open(notes.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(Walk(), "complete");
  ASSERT_NE(source_->Open(pages.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(Walk(), "complete" + docs_ + "/gone");  // complete, with a missing zone folder
  // Two .txt files from the first Open and page.htm from the second; old/skip.txt is excluded and
  // more/page.HTML has another extension.
  EXPECT_EQ(Info().DocumentCount, 3);
  EXPECT_EQ(Drain().size(), 3u);
  // Opened again so that Close has undelivered documents to throw away: the counts, the walk
  // report and the queue must all go back to their initial state.
  ASSERT_NE(source_->Open(notes.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(source_->Close(), S_OK);
  EXPECT_FALSE(Info().Opened);
  EXPECT_EQ(Info().DocumentCount, 0);
  EXPECT_EQ(Info().TotalSize, 0);
  EXPECT_EQ(Walk(), "incomplete");
  EXPECT_TRUE(Drain().empty());
  // A zone without its folder part, like a null one, makes Open return 0 and leaves the source
  // closed.
  EXPECT_EQ(source_->Open("TxtConv.TXT", nullptr, nullptr), 0);
  EXPECT_EQ(source_->Open(nullptr, nullptr, nullptr), 0);
  EXPECT_FALSE(Info().Opened);
}

TEST_F(ZoneDataSourceTest, TheUsersIndexFolderIsNeverWalked) {
  // The source was made in SetUp, before this variable changed, so the test also requires the
  // index folder to be worked out no earlier than Open. The zone's own list of excluded folders is
  // empty, so only the source's rule can keep the index file out.
  const test::ScopedEnv data_home("XDG_DATA_HOME", (docs_ + "/share").c_str());
  env.WriteFile("docs/share/quarrix/alice/index.txt", "an index file");
  env.WriteFile("docs/share/other/notes.txt", "other data");
  ASSERT_NE(source_->Open(("TxtConv.TXT|" + docs_ + "/share|").c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(Drain(), std::vector<std::string>{
                         DescriptorOf("TxtConv", docs_ + "/share/other/notes.txt")});
}

TEST_F(ZoneDataSourceTest, StopFlagEndsTheWalk) {
  stop_after = 2;
  // A stopped walk is not a failed Open: the result is still non-zero, and the two documents found
  // so far are counted and handed out.
  ASSERT_NE(source_->Open(Zone().c_str(), RecordProgress, &stop_flag), 0);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(Info().DocumentCount, 2);
  EXPECT_EQ(Walk(), "incomplete");
  EXPECT_EQ(Drain().size(), 2u);
  // Set before the walk, it finds nothing.
  ASSERT_NE(source_->Open(Zone().c_str(), RecordProgress, &stop_flag), 0);
  // Nothing has lowered the flag since the first walk, so the second Open adds no document and the
  // count stays at 2.
  EXPECT_EQ(Info().DocumentCount, 2);
}

// NAME: queries are typed in the code page, so the path's accented letters become base letters.
TEST_F(ZoneDataSourceTest, TheNameFieldFoldsAccentedLetters) {
  // The literal is split because a hex escape takes in every hex digit that follows: without the
  // breaks, the "d" and the "e" would become part of the escapes before them.
  const std::string name = "Z\xC3\xBCrich \xC5\x81\xC3\xB3" "d\xC5\xBA stra\xC3\x9F" "e.txt";
  env.WriteFile("docs/" + name, "echo");
  TRecBlock* block = nullptr;
  ASSERT_EQ(source_->GetData(DescriptorOf("TxtConv", docs_ + "/" + name).c_str(), &block), S_OK);
  ASSERT_NE(block, nullptr);
  const TRecString* field = block->FindByName("NAME");
  ASSERT_NE(field, nullptr);
  // The result need not have as many letters as the name: the two bytes before the last "e" turn
  // into "ss".
  EXPECT_EQ(field->Value, Utf8ToAnsi(docs_) + "/Zurich Lodz strasse.txt");
  EXPECT_EQ(source_->FreeData(&block), S_OK);
}

TEST_F(ZoneDataSourceTest, GetDataGivesTheSchemasFields) {
  const std::string cyrillic = docs_ + "/\xD0\xB7\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB0.txt";
  const std::string descriptor = DescriptorOf("TxtConv", cyrillic);
  TRecBlock* block = nullptr;
  ASSERT_EQ(source_->GetData(descriptor.c_str(), &block), S_OK);  // no Open needed
  ASSERT_NE(block, nullptr);
  struct Expected {
    const char* name;
    uint16_t id;
    uint16_t flags;
    std::string value;
  };
  // DATE is left out and checked by its id alone below, as its value depends on when the test
  // wrote the file.
  const Expected expected[] = {
      {"TXT", 1, RF_INDEXED, "delta"},
      {"NAME", 2, RF_INDEXED, Utf8ToAnsi(cyrillic)},
      {"DD", 4, DESCRIPTOR_FIELD, descriptor},
      {"SD", 5, KEY_FIELD, MakeDocumentKey(descriptor)},
  };
  for (const Expected& field : expected) {
    const TRecString* found = block->FindByName(field.name);
    ASSERT_NE(found, nullptr) << field.name;
    EXPECT_EQ(found->Id, field.id) << field.name;
    EXPECT_EQ(found->Flags, field.flags) << field.name;
    EXPECT_EQ(found->Value, field.value) << field.name;
  }
  // Checked against literal bytes, because the NAME row above uses Utf8ToAnsi for its expected
  // value and would not notice a wrong conversion. The offset is counted on the unconverted folder
  // path, so it holds only while that path keeps its length in the code page.
  EXPECT_EQ(Utf8ToAnsi(cyrillic).substr(docs_.size() + 1, 7), "\xE7\xE0\xEC\xE5\xF2\xEA\xE0");
  const TRecString* date = block->FindByName("DATE");
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->Id, 3);

  EXPECT_EQ(source_->FreeData(&block), S_OK);
  EXPECT_EQ(block, nullptr);
  // A block the source did not hand out must be refused and the caller's pointer left as it was.
  // This one is on the stack, so deleting it would be an error.
  TRecBlock foreign;
  block = &foreign;
  EXPECT_EQ(source_->FreeData(&block), E_INVALIDARG);
  EXPECT_EQ(block, &foreign);
  EXPECT_EQ(source_->FreeData(nullptr), E_POINTER);
}

TEST_F(ZoneDataSourceTest, ChoosesTheConverterByNameExtensionAndFormat) {
  env.WriteFile("docs/fake.doc", "not a compound file but echo words");
  struct Case {
    std::string descriptor;
    std::string text;
  };
  const std::vector<Case> cases = {
      {DescriptorOf("HtmlConv", docs_ + "/page.htm"), "hypertext bravo"},
      // An unknown first token: the extension chooses.
      {DescriptorOf("XX", docs_ + "/page.htm"), "hypertext bravo"},
      {DescriptorOf("RTFConv", docs_ + "/letter.rtf"), "charlie"},
      {DescriptorOf("MSWordConv", docs_ + "/report.doc"), "Quarterly report"},
      // The Word converter refuses a file that is no compound file: the universal one reads it.
      {DescriptorOf("MSWordConv", docs_ + "/fake.doc"), "echo words"},
      // Any other type, by first token or by extension, goes to the universal converter.
      {DescriptorOf("UniConv", docs_ + "/data.xyz"), "unknown type"},
      {DescriptorOf("XX", docs_ + "/data.xyz"), "unknown type"},
      // The plain text converter leaves a file of another extension that is not text to the
      // universal converter.
      {DescriptorOf("TxtConv", docs_ + "/report.doc"), "UNICONV_AUTOHEADER"},
      // The current file is converted whatever the date in the descriptor.
      {"TxtConv|0|" + docs_ + "/note.txt", "plain words alpha"},
  };
  for (const Case& c : cases) {
    // A substring is enough, since a converter may put more text around the words. The words are
    // chosen to show which converter did the work.
    EXPECT_NE(Field(c.descriptor, "TXT").find(c.text), std::string::npos) << c.descriptor;
  }
  // ... and reads one that is text itself.
  EXPECT_EQ(Field(DescriptorOf("TxtConv", docs_ + "/data.xyz"), "TXT"), "unknown type");
  // A file that is gone, a FIFO, a folder and two strings that are no descriptor. Each must give
  // no block, and the FIFO must not make the call hang.
  for (const std::string& missing :
       {"TxtConv|0|" + docs_ + "/gone.txt", "TxtConv|0|" + docs_ + "/pipe.txt",
        "TxtConv|0|" + docs_, std::string("garbage"), std::string()}) {
    EXPECT_EQ(Field(missing, "TXT"), "<no block>") << missing;
  }
  TRecBlock sentinel;
  // Points at a real block so that the null afterwards can only come from GetData. A null
  // descriptor is an ordinary "no document", while a missing place for the result is an error.
  TRecBlock* block = &sentinel;
  EXPECT_EQ(source_->GetData(nullptr, &block), S_FALSE);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(source_->GetData("", nullptr), E_POINTER);
}

TEST_F(ZoneDataSourceTest, WithoutTheUniversalConverterARefusedFileGivesNoBlock) {
  env.WriteFile("docs/fake.doc", "not a compound file");
  source_->Finish();
  WriteSettings({"MSWordConv|QXConv.TMSWordConv", "TxtConv|QXConv.TTxtConv"});
  source_ = Create();
  // TxtConv is in the set, yet it does not step in for the refused file; only the universal
  // converter has that role. The last case shows that the choice by extension still works without
  // it.
  EXPECT_EQ(Field(DescriptorOf("MSWordConv", docs_ + "/fake.doc"), "TXT"), "<no block>");
  EXPECT_EQ(Field(DescriptorOf("XX", docs_ + "/data.xyz"), "TXT"), "<no block>");
  EXPECT_EQ(Field(DescriptorOf("XX", docs_ + "/note.txt"), "TXT"), "plain words alpha");
}

// A block is the data source's own from GetData to FreeData, and the converter is free again at
// once: the same document converted twice gives two blocks, each given back once.
TEST_F(ZoneDataSourceTest, EachBlockIsGivenBackOnce) {
  const std::string note = DescriptorOf("TxtConv", docs_ + "/note.txt");
  TRecBlock* first = nullptr;
  TRecBlock* second = nullptr;
  ASSERT_EQ(source_->GetData(note.c_str(), &first), S_OK);
  ASSERT_EQ(source_->GetData(note.c_str(), &second), S_OK);
  ASSERT_NE(first, second);
  EXPECT_EQ(second->FindByName("TXT")->Value, "plain words alpha");
  TRecBlock* again = first;
  EXPECT_EQ(source_->FreeData(&first), S_OK);
  EXPECT_EQ(source_->FreeData(&again), E_INVALIDARG);
  EXPECT_EQ(source_->FreeData(&second), S_OK);
}

TEST_F(ZoneDataSourceTest, WithoutSettingsItHasNoConvertersAndFindsNothing) {
  source_->Finish();
  // Create expects Initialize to succeed without the file: missing settings mean an empty set of
  // converters, not an error. Open then succeeds too, but no file type has a converter to go to.
  std::filesystem::remove(program_ + "/DS_QX.ini");
  source_ = Create();
  void* out = nullptr;
  EXPECT_EQ(source_->GetInfo(0, kInfoConverters, &out), 0);
  ASSERT_NE(source_->Open(Zone().c_str(), nullptr, nullptr), 0);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(Field(DescriptorOf("TxtConv", docs_ + "/note.txt"), "TXT"), "<no block>");
}

TEST_F(ZoneDataSourceTest, FinishReleasesTheConverters) {
  EXPECT_EQ(source_->Finish(), S_OK);
  void* out = nullptr;
  // The object outlives Finish while a reference is held, so calls on it must still answer: no
  // converter at index 0, and no block for a file that could be converted before.
  EXPECT_EQ(source_->GetInfo(0, kInfoConverters, &out), 0);
  EXPECT_EQ(Field(DescriptorOf("TxtConv", docs_ + "/note.txt"), "TXT"), "<no block>");
}

// Whether this process has the library mapped (loaded).
bool Loaded(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  const std::string name = std::filesystem::path(library).filename();
  for (std::string line; std::getline(maps, line);) {
    if (line.ends_with("/" + name)) return true;
  }
  return false;
}

// Converters are made when needed: a text document loads the library of the text converter only;
// the list of converters makes them all. An entry whose converter has another name than it lists,
// or that lists the name of an earlier one, is left out.
TEST_F(ZoneDataSourceTest, MakesEachConverterWhenItIsFirstNeeded) {
  ASSERT_EQ(RegisterServerLibrary(kDocConverterLibrary), S_OK);
  source_->Finish();
  source_.Reset();
  FreeUnusedLibraries();
  ASSERT_FALSE(Loaded(kDocConverterLibrary));
  WriteSettings({"Text|QXConv.TTxtConv", "PdfConv|QXDocConv.TPdfConv", "TxtConv|QXConv.TTxtConv",
                 "txtconv|QXConv.THtmlConv", "Missing|No.SuchConv"});
  source_ = Create();
  EXPECT_EQ(Field(DescriptorOf("TxtConv", docs_ + "/note.txt"), "TXT"), "plain words alpha");
  EXPECT_FALSE(Loaded(kDocConverterLibrary));

  std::vector<std::string> names;
  void* out = nullptr;
  for (int32_t k = 0; source_->GetInfo(k, kInfoConverters, &out) != 0; ++k) {
    names.push_back(static_cast<const TConverterInfo*>(out)->Name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"PdfConv", "TxtConv"}));
  EXPECT_TRUE(Loaded(kDocConverterLibrary));
}

// Converting ahead in worker threads. The data source chooses its workers from the processors the
// driving thread may use, so each case runs with one processor (no worker) and with several.

// Every converter of both libraries, and a file type for each of their extensions.
const std::vector<std::string> kEveryConverter = {
    "MSWordConv|QXConv.TMSWordConv", "HtmlConv|QXConv.THtmlConv",   "TxtConv|QXConv.TTxtConv",
    "UniConv|QXConv.TUniConv",       "RTFConv|QXConv.TRTFConv",     "PdfConv|QXDocConv.TPdfConv",
    "OoxmlConv|QXDocConv.TOoxmlConv", "OdfConv|QXDocConv.TOdfConv", "EpubConv|QXDocConv.TEpubConv",
    "XlsConv|QXDocConv.TXlsConv"};
constexpr char kEveryFileType[] =
    "MSWordConv.DOC\r\nHtmlConv.HTM\r\nTxtConv.TXT\r\nRTFConv.RTF\r\nPdfConv.PDF\r\n"
    "OoxmlConv.DOCX\r\nOoxmlConv.XLSX\r\nOoxmlConv.PPTX\r\nOdfConv.ODT\r\nOdfConv.ODS\r\n"
    "OdfConv.ODP\r\nEpubConv.EPUB\r\nXlsConv.XLS\r\nUniConv.*";

// Every field of a block, identity and contents, one a line.
std::string Fields(const TRecBlock& block) {
  std::string text;
  for (const std::unique_ptr<TRecString>& field : block.Items) {
    if (!field) continue;
    text += field->Name + " " + std::to_string(field->Id) + " " + std::to_string(field->Group) +
            " " + std::to_string(field->Flags) + " [" + field->Attribute + "] [" + field->Value +
            "] " + (field->Data ? "[" + *field->Data + "]" : "null") + "\n";
  }
  return text;
}

// The threads of this process.
size_t Threads() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                           std::filesystem::directory_iterator()));
}

class ConvertingAheadTest : public ZoneDataSourceTest {
 protected:
  void SetUp() override {
    ZoneDataSourceTest::SetUp();
    if (test::ProcessorsLimited(1).Available() < 2) GTEST_SKIP() << "one processor: no workers";
    ASSERT_EQ(RegisterServerLibrary(kDocConverterLibrary), S_OK);
    source_->Finish();
    WriteSettings(kEveryConverter);
    source_ = Create();
    // Each format a few times, a damaged and an encrypted document among them, and texts large
    // enough to keep the workers busy.
    namespace fs = std::filesystem;
    const std::string data = QX_DOCCONV_TEST_DATA;
    for (const char* file : {"report.pdf", "report.docx", "report.odt", "report.epub",
                             "sheet.xlsx", "sheet.ods", "sheet.xls", "slides.pptx", "slides.odp",
                             "encrypted.pdf"}) {
      for (const char* copy : {"a", "b", "c"}) {
        fs::copy_file(data + "/" + file, docs_ + "/" + copy + "-" + file);
      }
    }
    std::string pdf;
    ASSERT_TRUE(ReadWholeFile(data + "/report.pdf", pdf));
    env.WriteFile("docs/cut.pdf", pdf.substr(0, pdf.size() / 2));
    env.WriteFile("docs/broken.docx", "PK\x03\x04 not really a package");
    for (int i = 0; i < 12; ++i) {
      env.WriteFile("docs/long" + std::to_string(i) + ".txt",
                    std::string(200000, 'x') + " word" + std::to_string(i) + "\n");
    }
  }

  // Opens the zone of every type and takes (GetData, FreeData) or passes the documents Next hands
  // out as `take` says for the position, on that many processors: each document's descriptor, its
  // answer and its fields. `most_threads` gets the most threads the process had meanwhile.
  std::string Run(int processors, const std::function<bool(size_t)>& take,
                  size_t* most_threads = nullptr) {
    const test::ProcessorsLimited limited(processors);
    std::string transcript;
    EXPECT_NE(source_->Open(Zone(kEveryFileType).c_str(), nullptr, &stop_flag), 0);
    const char* descriptor = nullptr;
    for (size_t position = 0; source_->Next(&descriptor) != kNoMoreDocuments; ++position) {
      transcript += std::string(descriptor) + "\n";
      if (most_threads) *most_threads = std::max(*most_threads, Threads());
      if (!take(position)) continue;
      TRecBlock* block = nullptr;
      const HRESULT answer = source_->GetData(descriptor, &block);
      transcript += std::to_string(answer) + "\n";
      if (!block) continue;
      transcript += Fields(*block);
      EXPECT_EQ(source_->FreeData(&block), S_OK);
    }
    EXPECT_EQ(source_->Close(), S_OK);
    return transcript;
  }
};

// The blocks, their answers and their order are the same whoever converts them: a first indexing,
// documents passed by between taken ones, damaged and encrypted documents.
TEST_F(ConvertingAheadTest, WorkersHandOutWhatConvertingInGetDataGives) {
  using Take = std::function<bool(size_t)>;
  const Take every = [](size_t) { return true; };
  const Take runs_of_three = [](size_t position) { return position % 5 < 3; };
  for (const Take& take : {every, runs_of_three}) {
    const std::string alone = Run(1, take);
    EXPECT_NE(alone.find("lighthouse"), std::string::npos);
    EXPECT_NE(alone.find("Lanterns"), std::string::npos);
    EXPECT_NE(alone.find("Fireworks"), std::string::npos);
    EXPECT_NE(alone.find("cut.pdf\n1\n"), std::string::npos);  // S_FALSE: no block
    for (const int processors : {2, 4}) {
      size_t most_threads = 0;
      EXPECT_EQ(Run(processors, take, &most_threads), alone) << processors;
      EXPECT_GT(most_threads, 1u) << processors;
    }
  }
}

// Only a caller that takes documents in a row gets workers: one that passes everything by (an
// update that finds the zone indexed) or takes a lone document now and then makes none.
TEST_F(ConvertingAheadTest, PassingDocumentsByStartsNoWorker) {
  const size_t before = Threads();
  using Take = std::function<bool(size_t)>;
  const Take none = [](size_t) { return false; };
  const Take every_other = [](size_t position) { return position % 2 == 0; };
  for (const Take& take : {none, every_other}) {
    size_t most_threads = 0;
    Run(4, take, &most_threads);
    EXPECT_EQ(most_threads, before);
  }
}

// A stop while the workers convert, Close, and the object going without Close all end the workers
// (AddressSanitizer sees any block left behind); the document being taken at the stop is whole.
TEST_F(ConvertingAheadTest, StopCloseAndDestructionEndTheWorkers) {
  const size_t before = Threads();
  const test::ProcessorsLimited limited(4);
  for (const bool close : {true, false}) {
    stop_flag = 0;
    ASSERT_NE(source_->Open(Zone(kEveryFileType).c_str(), nullptr, &stop_flag), 0);
    const char* descriptor = nullptr;
    for (int taken = 0; taken < 4 && source_->Next(&descriptor) != kNoMoreDocuments; ++taken) {
      TRecBlock* block = nullptr;
      source_->GetData(descriptor, &block);
      if (block) {
        EXPECT_EQ(source_->FreeData(&block), S_OK);
      }
    }
    EXPECT_GT(Threads(), before);
    // The stop comes while the next document is converted ahead: it is still handed out whole.
    ASSERT_EQ(source_->Next(&descriptor), 0);
    const std::string stopped_at = descriptor;
    stop_flag = 1;
    TRecBlock* block = nullptr;
    const HRESULT answer = source_->GetData(descriptor, &block);
    const std::string fields = block ? Fields(*block) : "";
    if (block) {
      EXPECT_EQ(source_->FreeData(&block), S_OK);
    }
    EXPECT_EQ(source_->Next(&descriptor), 0);  // the kernel stops: the data source still answers
    ASSERT_EQ(source_->GetData(stopped_at.c_str(), &block), answer);
    if (block) {
      EXPECT_EQ(Fields(*block), fields);
      EXPECT_EQ(source_->FreeData(&block), S_OK);
    }
    if (close) {
      EXPECT_EQ(source_->Close(), S_OK);
    } else {
      source_.Reset();
      source_ = Create();
    }
    EXPECT_EQ(Threads(), before) << close;
  }
}

}  // namespace
}  // namespace qx
