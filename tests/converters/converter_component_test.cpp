// The converter contract through the real component path: registration, identities, the
// environment check, format tests, the calling order of Open, GetData and Close, and dispatch.
#include <dlfcn.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/extension_list.h"
#include "converters/class_ids.h"
#include "convkit/document_file.h"
#include "platform/com_client.h"
#include "platform/com_registry_keys.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tests/converters/converter_fixture.h"

namespace qx::test {
namespace {

// Pairs a class with its program identifier, so that the registration test can check the links
// between the two in both directions and later their removal.
struct ClassEntry {
  CLSID clsid;
  const char* prog_id;
};
const ClassEntry kClasses[] = {
    {kTMSWordConvClassId, kTMSWordConvProgId}, {kTHtmlConvClassId, kTHtmlConvProgId},
    {kTTxtConvClassId, kTTxtConvProgId},       {kTUniConvClassId, kTUniConvProgId},
    {kTRTFConvClassId, kTRTFConvProgId},
};

// Any failed read gives the marker "<missing>", so an absent key or value cannot pass for one that
// is present but empty.
std::string ReadClassesRoot(std::string_view key, std::string_view name = "") {
  std::string value;
  return RegistryReadString(RegRoot::ClassesRoot, key, name, value) == RegResult::Ok ? value
                                                                                     : "<missing>";
}

// RTLD_NOLOAD returns a handle only if the library is already in the process, so asking does not
// load it. A successful call still adds a reference, and dlclose gives it back; without that, the
// check itself would keep the library loaded and the unload test below would fail.
bool LibraryLoaded() {
  void* handle = dlopen(kConverterLibraryPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// Keeps the order of the block and any repeated names, so a comparison also catches a field that
// is misplaced or was added twice.
std::vector<std::string> FieldNames(const TRecBlock& block) {
  std::vector<std::string> names;
  for (const auto& field : block.Items) names.push_back(field->Name);
  return names;
}

using ConverterContractTest = ConverterTest;

// The body starts with the classes already registered, checks the keys, then unregisters and looks
// for leftovers.
TEST_F(ConverterContractTest,
       RegistrationWritesEveryClassAndTheTypeLibraryAndUnregistrationRemovesThem) {
  const std::string library_id = FormatGuid(kQXConvLibraryId);
  for (const ClassEntry& entry : kClasses) {
    SCOPED_TRACE(entry.prog_id);
    const std::string class_key = ClassKeyPath(entry.clsid);
    EXPECT_EQ(ReadClassesRoot(class_key), "");
    EXPECT_EQ(ReadClassesRoot(class_key + "\\InprocServer32"), kConverterLibraryPath);
    EXPECT_EQ(ReadClassesRoot(class_key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(ReadClassesRoot(class_key + "\\ProgID"), entry.prog_id);
    EXPECT_EQ(ReadClassesRoot(class_key + "\\Version"), "1.0");
    EXPECT_EQ(ReadClassesRoot(class_key + "\\Typelib"), library_id);
    EXPECT_EQ(ReadClassesRoot(entry.prog_id), "");
    // The reverse link: the class key names the program identifier above, and the program
    // identifier leads back to the same class here.
    EXPECT_EQ(ReadClassesRoot(std::string(entry.prog_id) + "\\CLSID"), FormatGuid(entry.clsid));
  }
  const std::string type_library = "TypeLib\\" + library_id + "\\1.0";
  EXPECT_EQ(ReadClassesRoot(type_library), "QX Converters Library");
  EXPECT_EQ(ReadClassesRoot(type_library + "\\409\\linux"), kConverterLibraryPath);
  const std::string interface_key = "Interface\\" + FormatGuid(ITAbstractConv::kIid);
  EXPECT_EQ(ReadClassesRoot(interface_key), "ITAbstractConv");
  EXPECT_EQ(ReadClassesRoot(interface_key + "\\TypeLib"), library_id);

  ASSERT_EQ(UnregisterServerLibrary(kConverterLibraryPath), S_OK);
  // This is the parent of the \1.0 key checked above, so an empty parent left behind also fails
  // the test.
  std::vector<std::string> removed = {"TypeLib\\" + library_id, interface_key};
  for (const ClassEntry& entry : kClasses) {
    removed.push_back(ClassKeyPath(entry.clsid));
    removed.push_back(entry.prog_id);
  }
  for (const std::string& key : removed) {
    // NotFound is asked for by name, so a registry call that fails for another reason does not
    // count as a removed key.
    EXPECT_EQ(RegistryKeyExists(RegRoot::ClassesRoot, key), RegResult::NotFound) << key;
  }
}

TEST_F(ConverterContractTest, InitializeGivesEachConverterItsIdentity) {
  // The fields stand in the order ProgId, Name, Title, Extensions, Version, Flags. An Extensions
  // text that ends in "|" is compared as a prefix, any other as a whole.
  const TConverterInfo expected[] = {
      {"QXConv.TMSWordConv", "MSWordConv", "MSWord Converter", ".DOC|.DOT", "1.0.0.1", 0},
      {"QXConv.THtmlConv", "HtmlConv", "Hyper Text Converter", ".HTML|.HTM", "1.0.0.1", 0},
      // The plain text converter's list: ".TXT" first, then the other text extensions (below).
      {"QXConv.TTxtConv", "TxtConv", "Plain Text Converter", ".TXT|", "1.0.0.1", 0},
      {"QXConv.TUniConv", "UniConv", "Universal Converter", "", "1.0.0.1", 256},
      {"QXConv.TRTFConv", "RTFConv", "RTF Converter", ".RTF", "1.0.0.1", 0},
  };
  for (const TConverterInfo& identity : expected) {
    SCOPED_TRACE(identity.ProgId);
    ComPtr<ITAbstractConv> converter = Create(identity.ProgId);
    ASSERT_TRUE(converter);
    EXPECT_EQ(Info(converter).Name, "");  // empty until Initialize
    ASSERT_EQ(converter->Initialize(""), S_OK);
    const TConverterInfo& info = Info(converter);
    EXPECT_EQ(info.ProgId, identity.ProgId);
    EXPECT_EQ(info.Name, identity.Name);
    EXPECT_EQ(info.Title, identity.Title);
    if (identity.Extensions.ends_with("|")) {
      EXPECT_TRUE(info.Extensions.starts_with(identity.Extensions)) << info.Extensions;
    } else {
      EXPECT_EQ(info.Extensions, identity.Extensions);
    }
    EXPECT_EQ(info.Version, identity.Version);
    EXPECT_EQ(info.Flags, identity.Flags);
  }
  // The loop above checked just the start of this list, so the rest is tested by membership. The
  // order of these extensions in the converter's list does not matter.
  ComPtr<ITAbstractConv> txt = CreateInitialized(kTTxtConvProgId);
  ASSERT_TRUE(txt);
  for (const char* extension : {".PY", ".SH", ".C", ".H", ".CPP", ".JS", ".CSS", ".MD", ".JSON",
                                ".XML", ".CSV", ".YAML", ".INI", ".CONF", ".TEX", ".LOG"}) {
    EXPECT_TRUE(ExtensionListHolds(Info(txt).Extensions, extension)) << extension;
  }
}

TEST_F(ConverterContractTest, SetInfoReplacesTheRecordUntilInitializeRestoresIt) {
  ComPtr<ITAbstractConv> converter = CreateInitialized(kTTxtConvProgId);
  ASSERT_TRUE(converter);
  // A null record is accepted and changes nothing, as the unchanged name on the next check shows.
  EXPECT_EQ(converter->SetInfo(nullptr), S_OK);
  EXPECT_EQ(Info(converter).Name, "TxtConv");

  TConverterInfo replacement{"P", "N", "T", ".XYZ", "9", 7};
  EXPECT_EQ(converter->SetInfo(&replacement), S_OK);
  const TConverterInfo& info = Info(converter);
  EXPECT_EQ(info.ProgId, "P");
  EXPECT_EQ(info.Extensions, ".XYZ");
  EXPECT_EQ(info.Flags, 7);
  EXPECT_NE(&info, &replacement);  // a copy: the caller's record stays the caller's

  // Initialize writes the built-in identity again, so a caller that wants its own record has to
  // call SetInfo after Initialize, not before.
  EXPECT_EQ(converter->Initialize(""), S_OK);
  EXPECT_EQ(Info(converter).Name, "TxtConv");
  // Unlike SetInfo, GetInfo needs a place to write to, so null is an error here.
  EXPECT_EQ(converter->GetInfo(nullptr), E_POINTER);
}

TEST_F(ConverterContractTest, EnvironmentDecidesWhetherTheHtmlConverterOpens) {
  const std::string page = Descriptor(env.WriteFile("page.htm", "<p>text</p>"));
  {
    // Never initialised: the class's environment is still empty.
    ComPtr<ITAbstractConv> html = Create(kTHtmlConvProgId);
    ASSERT_TRUE(html);
    // This has to come before the table below: Initialize sets the environment for the whole
    // class, and an accepted one left by an earlier object would let this Open succeed.
    EXPECT_EQ(html->Open(page.c_str()), 0);
  }
  struct Case {
    const char* environment;
    int32_t opens;
  };
  const Case cases[] = {
      {"DataSource|1.0.0.1", 0},             // one line only
      {"Quarrix\r\nDataSource|1.0.0.0", 0},  // lower version
      {"Quarrix\nDataSource|1.0.0.1", 1},
      {"Quarrix\rDataSource|2", 1},  // text comparison: "2" > "1.0.0.1"
      {"Quarrix\r\nDataSource|10", 1},
      {"Quarrix\r\ndatasource|2", 0},  // the name's letter case counts
      {"DataSource|2\r\nQuarrix", 0},  // the contract is the second line
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.environment);
    ComPtr<ITAbstractConv> html = Create(kTHtmlConvProgId);
    ASSERT_TRUE(html);
    ASSERT_EQ(html->Initialize(test.environment), S_OK);
    EXPECT_EQ(html->Open(page.c_str()), test.opens);
    // Close gives 1 whether the Open before it succeeded or was refused.
    EXPECT_EQ(html->Close(), 1);
  }
}

// Two HTML converters share one environment, while the text converter has no part in it. The calls
// are ordered so that each object's Open is decided by an Initialize made on the other.
TEST_F(ConverterContractTest, EnvironmentBelongsToTheClassNotTheObject) {
  const std::string page = Descriptor(env.WriteFile("page.html", "x"));
  ComPtr<ITAbstractConv> first = Create(kTHtmlConvProgId);
  ComPtr<ITAbstractConv> second = Create(kTHtmlConvProgId);
  ComPtr<ITAbstractConv> text = Create(kTTxtConvProgId);
  ASSERT_TRUE(first && second && text);
  ASSERT_EQ(first->Initialize(std::string(kDataSourceEnvironment).c_str()), S_OK);
  ASSERT_EQ(text->Initialize("refused by nobody"), S_OK);  // another class: no effect on HTML
  // The second object was not initialised itself; it opens on the environment given to the first.
  EXPECT_EQ(second->Open(page.c_str()), 1);
  // One line without the DataSource entry takes the permission away again, for the first object
  // too, although that one was initialised with an accepted environment.
  ASSERT_EQ(second->Initialize("Quarrix"), S_OK);  // the latest Initialize of the class counts
  EXPECT_EQ(first->Close(), 1);
  EXPECT_EQ(first->Open(page.c_str()), 0);
}

// Create, not CreateInitialized, is the point here: both converters open a file with no Initialize
// call before it.
TEST_F(ConverterContractTest, ConvertersWithoutEnvironmentCheckOpenUninitialised) {
  const std::string text = Descriptor(env.WriteFile("a.txt", "plain"));
  const std::string rich = Descriptor(env.WriteFile("a.rtf", "{\\rtf1 rich}"));
  ComPtr<ITAbstractConv> txt = Create(kTTxtConvProgId);
  ComPtr<ITAbstractConv> rtf = Create(kTRTFConvProgId);
  ASSERT_TRUE(txt && rtf);
  EXPECT_EQ(txt->Open(text.c_str()), 1);
  EXPECT_EQ(rtf->Open(rich.c_str()), 1);
}

// The converters decide in different ways. HTML and RTF go by the extension of the path, so the
// files need not exist. Word reads the first bytes, plain text tries the extension and then the
// content, and the universal converter takes a file it cannot even find.
TEST_F(ConverterContractTest, FormatTests) {
  // Four signature bytes are enough for the Word converter, as copy.bin shows, and the two bytes
  // of short.doc are not.
  const std::string word_file = env.WriteFile("report.doc", Bytes("\xD0\xCF\x11\xE0\xA1\xB1"));
  const std::string other_name = env.WriteFile("copy.bin", Bytes("\xD0\xCF\x11\xE0"));
  const std::string short_file = env.WriteFile("short.doc", "\xD0\xCF");
  const std::string text_file = env.WriteFile("text.doc", "plain text");
  struct Case {
    const char* prog_id;
    std::string path;
    int32_t taken;
  };
  // HTML looks for the extension as a piece of its list, so ".ht" is taken, while RTF refuses
  // ".rt". Letter case does not count for either. For plain text, ".doc" is not in the list, so
  // the content decides: text.doc is taken and report.doc refused. The same goes for missing.bin,
  // which has no content to read and is refused, while missing.py is taken by name alone.
  const Case cases[] = {
      {kTHtmlConvProgId, "/d/a.htm", 1},
      {kTHtmlConvProgId, "/d/a.HTML", 1},
      {kTHtmlConvProgId, "/d/x.ht", 1},  // a substring of ".HTML|.HTM|"
      {kTHtmlConvProgId, "/d/x.htmlx", 0},
      {kTHtmlConvProgId, "/d/noextension", 0},
      {kTHtmlConvProgId, "/d.htm/file", 0},  // the dot of a folder is no extension
      {kTRTFConvProgId, "/d/report.Rtf", 1},
      {kTRTFConvProgId, "/d/report.rtf.bak", 0},
      {kTRTFConvProgId, "/d/report.rt", 0},
      // The plain text converter takes a file of its extensions whatever it holds, any other file
      // when it is text.
      {kTTxtConvProgId, "/d/missing.py", 1},
      {kTTxtConvProgId, text_file, 1},
      {kTTxtConvProgId, word_file, 0},
      {kTTxtConvProgId, env.Path("missing.bin"), 0},
      {kTUniConvProgId, "/d/anything.bin", 1},
      {kTMSWordConvProgId, word_file, 1},
      {kTMSWordConvProgId, other_name, 1},  // the signature decides, not the name
      {kTMSWordConvProgId, short_file, 0},
      {kTMSWordConvProgId, text_file, 0},
      {kTMSWordConvProgId, env.Path("missing.doc"), 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.prog_id) + " " + test.path);
    ComPtr<ITAbstractConv> converter = CreateInitialized(test.prog_id);
    ASSERT_TRUE(converter);
    EXPECT_EQ(converter->IsCorrectFormat(Descriptor(test.path).c_str()), test.taken);
  }
}

// The list is read from the current record at the time of the test, not from a fixed one: the new
// extension is taken and the old one no longer is.
TEST_F(ConverterContractTest, HtmlFormatTestFollowsTheExtensionsOfSetInfo) {
  ComPtr<ITAbstractConv> html = CreateInitialized(kTHtmlConvProgId);
  ASSERT_TRUE(html);
  TConverterInfo info = Info(html);
  info.Extensions = ".XYZ";
  ASSERT_EQ(html->SetInfo(&info), S_OK);
  EXPECT_EQ(html->IsCorrectFormat(Descriptor("/d/a.xyz").c_str()), 1);
  EXPECT_EQ(html->IsCorrectFormat(Descriptor("/d/a.htm").c_str()), 0);
}

TEST_F(ConverterContractTest, OpenBuildsTheDocumentFieldsInOrder) {
  const std::string path = env.WriteFile("my notes.txt", "text");
  // The descriptor has three parts divided by "|": a prefix, a number and the path. The number
  // 0x2A67 is 10855 and packs a date in the DOS way: 10855 >> 9 = 21 gives 1980 + 21 = 2001, the
  // next four bits give month 3 and the low five bits day 7.
  const std::string descriptor = "ab|" + std::to_string(0x2A67) + "|" + path;
  ComPtr<ITAbstractConv> txt = CreateInitialized(kTTxtConvProgId);
  ASSERT_TRUE(txt);
  ASSERT_EQ(txt->Open(descriptor.c_str()), 1);
  // GetData adds the TXT field, so the list below has five names.
  const TRecBlock* block = Data(txt);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(FieldNames(*block), (std::vector<std::string>{"DATE", "NAME", "DD", "SD", "TXT"}));
  EXPECT_EQ(block->Items[0]->Value, "2001.03.07");
  EXPECT_EQ(block->Items[1]->Value, path);
  EXPECT_EQ(block->Items[2]->Value, descriptor);
  // The SD value joins the upper-cased prefix, the number in decimal and the file name without its
  // folder, upper-cased and with the space turned into an underscore.
  EXPECT_EQ(block->Items[3]->Value, "AB10855MY_NOTES.TXT");
  for (const auto& field : block->Items) {
    EXPECT_EQ(field->Flags, 0) << field->Name;
    EXPECT_EQ(field->Id, 0) << field->Name;
  }

  // A number token that is not a number gives the date of 0.
  ASSERT_EQ(txt->Close(), 1);
  // A bad number does not make Open fail. It counts as 0, which unpacks to 1980 with month 0 and
  // day 0, so readers of DATE must expect values that are no calendar date.
  ASSERT_EQ(txt->Open(("ab|x|" + path).c_str()), 1);
  EXPECT_EQ(Data(txt)->Items[0]->Value, "1980.00.00");
}

TEST_F(ConverterContractTest, GetDataAddsTextPerConverter) {
  const std::string text = Descriptor(env.WriteFile("a.txt", "plain"));
  const std::string rich = Descriptor(env.WriteFile("a.rtf", "{\\rtf1 First\\par Second\\par}"));
  const std::string page = Descriptor(env.WriteFile("a.htm", "<b>page</b>"));
  struct Case {
    const char* prog_id;
    std::string descriptor;
    std::vector<std::string> texts_after_two_calls;
  };
  // GetData may change the block. Plain text adds the whole text again at the second call, RTF
  // adds an empty field because its text was handed over the first time, and HTML stays at one
  // field. In the HTML text each character of a tag becomes a space: three for <b>, four for </b>.
  const Case cases[] = {
      {kTTxtConvProgId, text, {"plain", "plain"}},
      {kTRTFConvProgId, rich, {"First\r\nSecond\r\n", ""}},
      {kTHtmlConvProgId, page, {"   page    "}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.prog_id);
    ComPtr<ITAbstractConv> converter = CreateInitialized(test.prog_id);
    ASSERT_TRUE(converter);
    EXPECT_EQ(Data(converter), nullptr);  // before any Open
    ASSERT_EQ(converter->Open(test.descriptor.c_str()), 1);
    const TRecBlock* first = Data(converter);
    // The second call is made for its effect on the fields. Both pointers lead to the same block,
    // so what the loop below counts is the state after two calls.
    const TRecBlock* second = Data(converter);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);  // the converter's own block, the same every time
    std::vector<std::string> texts;
    for (const auto& field : second->Items) {
      if (field->Name == "TXT") texts.push_back(field->Value);
    }
    EXPECT_EQ(texts, test.texts_after_two_calls);
    // With no place for the block, GetData reports failure by 0, not by an HRESULT.
    EXPECT_EQ(converter->GetData("", nullptr), 0);
    EXPECT_EQ(converter->Close(), 1);
    EXPECT_EQ(Data(converter), nullptr);  // after Close
    EXPECT_EQ(converter->Close(), 1);     // with nothing open
  }
}

// Callers that reuse a converter must close it between documents, unless it is the RTF one, where
// a second Open drops the first document.
TEST_F(ConverterContractTest, OnlyTheRtfConverterTakesASecondOpenWithoutClose) {
  const std::string text = Descriptor(env.WriteFile("a.txt", "plain"));
  const std::string page = Descriptor(env.WriteFile("a.htm", "page"));
  const std::string rich = Descriptor(env.WriteFile("a.rtf", "{\\rtf1 one}"));
  const std::string other_rich = Descriptor(env.WriteFile("b.rtf", "{\\rtf1 two}"));
  for (const auto& [prog_id, descriptor] :
       {std::pair{kTTxtConvProgId, text}, std::pair{kTHtmlConvProgId, page}}) {
    ComPtr<ITAbstractConv> converter = CreateInitialized(prog_id);
    ASSERT_TRUE(converter);
    EXPECT_EQ(converter->Open(descriptor.c_str()), 1) << prog_id;
    // The refusal is not permanent: after Close, the same object opens the same file again.
    EXPECT_EQ(converter->Open(descriptor.c_str()), 0) << prog_id;
    EXPECT_EQ(converter->Close(), 1);
    EXPECT_EQ(converter->Open(descriptor.c_str()), 1) << prog_id;
  }
  ComPtr<ITAbstractConv> rtf = CreateInitialized(kTRTFConvProgId);
  ASSERT_TRUE(rtf);
  EXPECT_EQ(rtf->Open(rich.c_str()), 1);
  EXPECT_EQ(rtf->Open(other_rich.c_str()), 1);  // replaces the first document
  const TRecBlock* block = Data(rtf);
  ASSERT_NE(block, nullptr);
  // Both fields are checked, since a replaced descriptor with the old text, or the reverse, would
  // mean a half-replaced document.
  EXPECT_EQ(block->FindByName("DD")->Value, other_rich);
  // The source has no \par, yet the text ends in a line break: the end of the document closes the
  // last paragraph.
  EXPECT_EQ(block->FindByName("TXT")->Value, "two\r\n");
}

TEST_F(ConverterContractTest, FilesThatCannotBeReadFailOpenWithoutABlock) {
  const std::string folder = env.Path("folder.txt");
  ASSERT_TRUE(MakeDirectories(folder));
  const std::string fifo = env.Path("pipe.txt");
  // A plain open of a FIFO for reading waits for a writer, and there is none here, so a converter
  // that did not check the file type first would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = env.WriteFile("big.txt", std::string((1 << 20) + 1, 'a'));
  const std::string fits = env.WriteFile("fits.txt", std::string(1 << 20, 'a'));
  // The value counts in megabytes of 1 << 20 bytes. With 1 as the limit, 1048576 bytes still open
  // and 1048577 do not. It has to be written before the Open calls below.
  ASSERT_EQ(RegistryWriteDword(RegRoot::LocalMachine, kConverterSettingsKey, kMaxFileSizeValue, 1),
            RegResult::Ok);
  for (const char* prog_id : {kTTxtConvProgId, kTHtmlConvProgId, kTRTFConvProgId}) {
    ComPtr<ITAbstractConv> converter = CreateInitialized(prog_id);
    ASSERT_TRUE(converter);
    for (const std::string& path : {env.Path("missing.txt"), folder, fifo, big}) {
      EXPECT_EQ(converter->Open(Descriptor(path).c_str()), 0) << prog_id << " " << path;
      EXPECT_EQ(Data(converter), nullptr) << prog_id << " " << path;
    }
    // The same object has just failed four times and was not closed, so this also shows that a
    // failed Open leaves nothing open that would block the next one.
    EXPECT_EQ(converter->Open(Descriptor(fits).c_str()), 1) << prog_id;  // the limit itself
  }
}

// Callers on the other side of the library call by table slot: IDispatch ends at slot 6 and the
// converter methods follow in their designed order.
TEST_F(ConverterContractTest, MethodsSitInTheirDesignedSlots) {
  ComPtr<ITAbstractConv> txt = Create(kTTxtConvProgId);
  ASSERT_TRUE(txt);
  // The object starts with the pointer to its method table, so one dereference gives the slots.
  // The object itself is passed as the first argument, the way a member function receives it.
  // Adding, removing or reordering a virtual method of the interface would move the slots and
  // break callers that use the numbers.
  void* const* slots = *reinterpret_cast<void* const* const*>(txt.Get());
  using TextSlot = int32_t (*)(void*, const char*);
  using CloseSlot = int32_t (*)(void*);
  using InfoSlot = HRESULT (*)(void*, void*);
  using DataSlot = int32_t (*)(void*, const char*, void**);
  using InitializeSlot = HRESULT (*)(void*, const char*);
  // Initialize has the last slot but is called first, since it would overwrite the record that
  // SetInfo stores below.
  ASSERT_EQ(reinterpret_cast<InitializeSlot>(slots[13])(txt.Get(), ""), S_OK);
  EXPECT_EQ(reinterpret_cast<TextSlot>(slots[7])(txt.Get(), "x|1|/no/f.txt"), 1);  // IsCorrectFormat
  EXPECT_EQ(reinterpret_cast<TextSlot>(slots[8])(txt.Get(), "x|1|/no/file"), 0);  // Open
  EXPECT_EQ(reinterpret_cast<CloseSlot>(slots[9])(txt.Get()), 1);                 // Close
  TConverterInfo replacement{"P", "Renamed", "T", "", "", 0};
  EXPECT_EQ(reinterpret_cast<InfoSlot>(slots[10])(txt.Get(), &replacement), S_OK);  // SetInfo
  // The variable starts out pointing at itself, so the null found afterwards must have been
  // written by GetData. With nothing open, GetData still returns 1 and delivers null.
  void* data = &data;
  EXPECT_EQ(reinterpret_cast<DataSlot>(slots[11])(txt.Get(), "", &data), 1);  // GetData
  EXPECT_EQ(data, nullptr);
  void* info = nullptr;
  // SetInfo takes the record itself and GetInfo the address of a pointer to it. Both pass as
  // void*, so one function type serves both, and the compiler would not notice a mix-up.
  EXPECT_EQ(reinterpret_cast<InfoSlot>(slots[12])(txt.Get(), &info), S_OK);  // GetInfo
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(static_cast<TConverterInfo*>(info)->Name, "Renamed");
}

TEST_F(ConverterContractTest, InvokeCallsTheMethodsByDispatchId) {
  ComPtr<ITAbstractConv> txt = Create(kTTxtConvProgId);
  ASSERT_TRUE(txt);
  // The lower-case spelling is found, so names are looked up without regard to letter case.
  const char* names[] = {"initialize"};
  DISPID id = 0;
  ASSERT_EQ(txt->GetIDsOfNames(IID{}, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, kDispIdInitialize);
  const char* unknown[] = {"Convert"};
  EXPECT_EQ(txt->GetIDsOfNames(IID{}, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
  // A failed lookup also overwrites the identifier, which still held the one of Initialize.
  EXPECT_EQ(id, DISPID_UNKNOWN);

  // DISPPARAMS lists arguments from last to first, and callers of this helper must pass them that
  // way. The vector is a parameter, so the array that rgvarg points to lives until Invoke returns.
  auto invoke = [&](DISPID member, std::vector<VARIANT> arguments_last_first, VARIANT* result,
                    EXCEPINFO* exception = nullptr) {
    DISPPARAMS params;
    params.rgvarg = arguments_last_first.data();
    params.cArgs = static_cast<uint32_t>(arguments_last_first.size());
    return txt->Invoke(member, IID{}, 0, DISPATCH_METHOD, &params, result, exception, nullptr);
  };
  VARIANT text;
  text.vt = VT_LPSTR;
  text.pszVal = "";
  VARIANT result;
  ASSERT_EQ(invoke(kDispIdInitialize, {text}, &result), S_OK);
  // Initialize returns just an HRESULT, so there is no value to hand back. Open returns a number,
  // which arrives as VT_I4.
  EXPECT_EQ(result.vt, VT_EMPTY);

  const std::string descriptor = Descriptor(env.WriteFile("a.txt", "invoked"));
  // The VARIANT borrows this pointer, so descriptor has to outlive the calls that use text.
  text.pszVal = descriptor.c_str();
  ASSERT_EQ(invoke(kDispIdOpen, {text}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 1);

  void* block = nullptr;
  VARIANT out;
  out.vt = VT_BYREF | VT_PTR;
  out.byref = &block;
  // GetData takes the text first and the output second, so in reversed order out comes first. The
  // swapped pair below fails on its types.
  ASSERT_EQ(invoke(kDispIdGetData, {out, text}, &result), S_OK);
  EXPECT_EQ(result.lVal, 1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(static_cast<TRecBlock*>(block)->FindByName("TXT")->Value, "invoked");

  EXPECT_EQ(invoke(kDispIdGetData, {text, out}, &result), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(invoke(kDispIdGetData, {out}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(invoke(99, {}, &result), DISP_E_MEMBERNOTFOUND);

  VARIANT null_out;
  null_out.vt = VT_BYREF | VT_PTR;
  null_out.byref = nullptr;
  EXCEPINFO exception;
  // GetInfo itself answers null with E_POINTER. Invoke does not pass that code on directly: it
  // returns DISP_E_EXCEPTION and puts the method's code and the program identifier into the
  // EXCEPINFO.
  EXPECT_EQ(invoke(kDispIdGetInfo, {null_out}, &result, &exception), DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, E_POINTER);
  EXPECT_EQ(exception.source, kTTxtConvProgId);

  ASSERT_EQ(invoke(kDispIdClose, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 1);
}

TEST_F(ConverterContractTest, LibraryUnloadsOnceItsConvertersAreReleased) {
  ComPtr<ITAbstractConv> converter = CreateInitialized(kTRTFConvProgId);
  ASSERT_TRUE(converter);
  // Called while a converter is alive, this must not unload the library, whose code the object
  // still needs. The second call, after Reset, has to unload it, so an object or reference left
  // over inside the library would show up here.
  FreeUnusedLibraries();
  EXPECT_TRUE(LibraryLoaded());
  converter.Reset();
  FreeUnusedLibraries();
  EXPECT_FALSE(LibraryLoaded());
}

}  // namespace
}  // namespace qx::test
