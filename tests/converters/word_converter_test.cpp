// The Word converter through the component path, on documents saved by a word processor and on
// compound files built here.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/coding.h"
#include "converters/class_ids.h"
#include "platform/codepage.h"
#include "tests/converters/compound_builder.h"
#include "tests/converters/converter_fixture.h"

namespace qx::test {
namespace {

const std::string kWordData = std::string(QX_CONVERTERS_TEST_DATA) + "/word/";

bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 ||
         c == 0xA8 || c == 0xB8;
}

// The words of an ANSI text, with how often each occurs.
std::map<std::string, int> Words(std::string_view text) {
  std::map<std::string, int> words;
  std::string word;
  for (const char c : std::string(text) + ' ') {
    if (IsWordByte(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      ++words[word];
      word.clear();
    }
  }
  return words;
}

struct Coverage {
  int delivered = 0;
  int total = 0;
};

// How many of the words of the plain-text export (UTF-8) the converted text holds.
Coverage WordsDelivered(const std::string& export_path, std::string_view converted) {
  std::string exported = TestEnvironment::ReadFile(export_path);
  if (exported.starts_with("\xEF\xBB\xBF")) exported.erase(0, 3);
  std::map<std::string, int> found = Words(converted);
  Coverage coverage;
  for (const auto& [word, count] : Words(Utf8ToAnsi(exported))) {
    coverage.total += count;
    coverage.delivered += std::min(count, found[word]);
  }
  return coverage;
}

class WordConverterTest : public ConverterTest {
 protected:
  // Opens the file with a new converter; the "TXT" value, or "<open failed>".
  std::string Convert(const std::string& path) {
    ComPtr<ITAbstractConv> word = CreateInitialized(kTMSWordConvProgId);
    if (!word) return "<no converter>";
    if (word->Open(Descriptor(path).c_str()) != 1) return "<open failed>";
    const TRecBlock* block = Data(word);
    const TRecString* text = block ? block->FindByName("TXT") : nullptr;
    return text ? text->Value : "<no TXT>";
  }
};

TEST_F(WordConverterTest, DeliversTheWordsOfDocumentsSavedByAWordProcessor) {
  for (const char* name :
       {"plain", "cyrillic", "table", "fields", "accents", "russian_mixed", "links"}) {
    const std::string text = Convert(kWordData + name + ".doc");
    const Coverage coverage = WordsDelivered(kWordData + name + ".txt", text);
    EXPECT_GT(coverage.total, 10) << name;
    EXPECT_EQ(coverage.delivered, coverage.total) << name << ": " << text;
  }
}

TEST_F(WordConverterTest, FieldInstructionsAreBlankedAndCellsSeparated) {
  const std::string fields = Convert(kWordData + "fields.doc");
  EXPECT_EQ(fields.find("TOC"), std::string::npos);
  EXPECT_EQ(fields.find("PAGE"), std::string::npos);
  EXPECT_NE(fields.find("Introduction\t1\r"), std::string::npos) << fields;
  // The instruction of the PAGE field goes, its result stays.
  EXPECT_NE(fields.find(" 1\r of the site map"), std::string::npos) << fields;
  // 8-bit text ends cells with TAB; this table holds Cyrillic and is stored as UTF-16, where the
  // cell ends are controls that become spaces.
  const std::string table = Convert(kWordData + "table.doc");
  EXPECT_NE(table.find("Hammers 7 Upper shelf "), std::string::npos) << table;
  EXPECT_NE(table.find("\xCA\xEB\xE5\xF9\xE8 3 \xDF\xF9\xE8\xEA"), std::string::npos) << table;
}

// Runs with letters the code page lacks are kept, folded ("Jürgen Müller" in a Russian text once
// emptied the document), and the instructions of hyperlinks, picture links and merge fields do
// not reach the text.
TEST_F(WordConverterTest, AccentedRunsStayAndFieldInstructionsGo) {
  const std::string mixed = Convert(kWordData + "russian_mixed.doc");
  EXPECT_NE(mixed.find("Jurgen Muller"), std::string::npos) << mixed;
  EXPECT_NE(mixed.find("\xF0\xF3\xF1\xF1\xEA\xE8\xE9"), std::string::npos) << mixed;  // "русский"
  const std::string links = Convert(kWordData + "links.doc");
  for (const char* instruction :
       {"HYPERLINK", "github", "MERGEFIELD", "INCLUDEPICTURE", "companylogo", "srv"}) {
    EXPECT_EQ(links.find(instruction), std::string::npos) << instruction << " in " << links;
  }
  for (const char* result : {"project page", "customername", "shown here"})
    EXPECT_NE(links.find(result), std::string::npos) << result << " in " << links;
}

TEST_F(WordConverterTest, OpenBuildsTheBlockWithTheTextOnce) {
  const std::string path = kWordData + "plain.doc";
  ComPtr<ITAbstractConv> word = CreateInitialized(kTMSWordConvProgId);
  ASSERT_TRUE(word);
  EXPECT_EQ(word->IsCorrectFormat(Descriptor(path).c_str()), 1);
  ASSERT_EQ(word->Open(Descriptor(path).c_str()), 1);
  EXPECT_EQ(word->Open(Descriptor(path).c_str()), 0);  // one document at a time
  Data(word);
  const TRecBlock* block = Data(word);  // "TXT" was added by Open, not by GetData
  ASSERT_NE(block, nullptr);
  std::vector<std::string> names;
  for (const auto& field : block->Items) names.push_back(field->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"DATE", "NAME", "DD", "SD", "TXT"}));
  EXPECT_EQ(block->FindByName("NAME")->Value, path);
  EXPECT_EQ(word->Close(), 1);
  EXPECT_EQ(Data(word), nullptr);
  EXPECT_EQ(word->Open(Descriptor(path).c_str()), 1);
}

// A WordDocument stream of the Word 6/95 layout holding the text at fcMin.
std::string WordStream(std::string_view text) {
  std::string stream(0x200, '\0');
  EncodeFixed32(stream.data() + 0x18, 0x200);
  EncodeFixed32(stream.data() + 0x1C, static_cast<uint32_t>(0x200 + text.size()));
  stream += text;
  stream += std::string(16, '\0');
  return stream;
}

TEST_F(WordConverterTest, ReadsBuiltCompoundFilesAndRefusesOthers) {
  const std::string document = WordStream(
      "See chapter \x13 PAGEREF _Toc1234 \\h \x14"
      "12\x15 and the \x13 HYPERLINK \x14 site\x15 here");
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"a document", BuildCompoundFile({{"WordDocument", document}}).Bytes,
       "See chapter " + std::string(23, ' ') + "12\r and the " + std::string(13, ' ') +
           " site\r here"},
      {"a large document in sectors of its own",
       BuildCompoundFile({{"\x01"
                           "CompObj",
                           "x"},
                          {"WordDocument", WordStream(std::string(5000, 'w'))}},
                         4)
           .Bytes,
       std::string(5000, 'w')},
      {"an empty WordDocument stream", BuildCompoundFile({{"WordDocument", ""}}).Bytes, ""},
      {"a stream without text",
       BuildCompoundFile({{"WordDocument", std::string(0x300, '\0')}}).Bytes, ""},
      {"no WordDocument stream", BuildCompoundFile({{"Workbook", document}}).Bytes,
       "<open failed>"},
      {"a storage named WordDocument is no stream",
       [&] {
         BuiltCompoundFile built = BuildCompoundFile({{"WordDocument", document}});
         built.Bytes[built.EntryOffset(1) + 0x42] = 1;
         return built.Bytes;
       }(),
       "<open failed>"},
      {"a signature and nothing else", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "<open failed>"},
      {"a text file", "plain text", "<open failed>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(env.WriteFile("a.doc", c.bytes)), c.text) << c.name;
  }
  EXPECT_EQ(Convert(env.Path("missing.doc")), "<open failed>");
}

}  // namespace
}  // namespace qx::test
