// The converters of QXDocConv through the component layer on documents saved by LibreOffice: the
// words of each converter's text against the words of a reference text of the same document
// (pdftotext for the PDF, LibreOffice's own text export for the others; data/make_fixtures.sh).
// Recall (reference words found) and precision (words given that the reference has) are printed
// per format. Words are compared as the index sees them: ANSI, folded, upper-cased.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "docconv/class_ids.h"
#include "platform/codepage.h"
#include "tests/converters/converter_fixture.h"

namespace qx {
namespace {

const std::string kData = QX_DOCCONV_TEST_DATA;

bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 ||
         c == 0xA8 || c == 0xB8;
}

std::set<std::string> Words(const std::string& ansi) {
  std::set<std::string> words;
  std::string word;
  for (const char c : ansi + " ") {
    if (IsWordByte(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      words.insert(AnsiUpperCase(word));
      word.clear();
    }
  }
  return words;
}

double Share(const std::set<std::string>& of, const std::set<std::string>& in) {
  size_t found = 0;
  for (const std::string& word : of) found += in.count(word);
  return of.empty() ? 0.0 : static_cast<double>(found) / static_cast<double>(of.size());
}

struct FormatCase {
  const char* prog_id;
  const char* file;
  const char* reference;  // UTF-8
  double min_recall;      // below 1 where the reference glues a footnote mark to its word
  double min_precision;   // below 1 where the converter reads more than the reference shows
};

class DocumentWordsTest : public test::ConverterTest,
                          public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DocumentWordsTest, WordsMatchTheReference) {
  const FormatCase& format = GetParam();
  const std::string text = ConvertPath(format.prog_id, kData + "/" + format.file);
  ASSERT_FALSE(text.starts_with("<")) << text;
  const std::set<std::string> got = Words(text);
  const std::set<std::string> want =
      Words(Utf8ToAnsi(test::TestEnvironment::ReadFile(kData + "/" + format.reference)));
  const double recall = Share(want, got);
  const double precision = Share(got, want);
  std::printf("%-12s recall %.3f precision %.3f (%zu reference words, %zu given)\n", format.file,
              recall, precision, want.size(), got.size());
  std::string missing;
  for (const std::string& word : want) {
    if (!got.count(word)) missing += " " + AnsiToUtf8(word);
  }
  EXPECT_GE(recall, format.min_recall) << "missing:" << missing;
  EXPECT_GE(precision, format.min_precision);
}

// The office converters also read the page header and the footnote, which LibreOffice's text
// export leaves out (8 words), and keep the footnote mark apart from the word before it, where
// the text export writes "winter1" (1 word); the presentation reference is the notes pages' PDF.
INSTANTIATE_TEST_SUITE_P(
    Formats, DocumentWordsTest,
    ::testing::Values(FormatCase{kTPdfConvProgId, "report.pdf", "report.pdf.txt", 1.0, 1.0},
                      FormatCase{kTOoxmlConvProgId, "report.docx", "report.txt", 0.97, 0.8},
                      FormatCase{kTOdfConvProgId, "report.odt", "report.txt", 0.97, 0.8},
                      FormatCase{kTEpubConvProgId, "report.epub", "report.txt", 0.97, 0.8},
                      FormatCase{kTOoxmlConvProgId, "sheet.xlsx", "sheet.txt", 1.0, 1.0},
                      FormatCase{kTOdfConvProgId, "sheet.ods", "sheet.txt", 1.0, 1.0},
                      FormatCase{kTXlsConvProgId, "sheet.xls", "sheet.txt", 1.0, 1.0},
                      FormatCase{kTOoxmlConvProgId, "slides.pptx", "slides.txt", 1.0, 1.0},
                      FormatCase{kTOdfConvProgId, "slides.odp", "slides.txt", 1.0, 1.0}));

}  // namespace
}  // namespace qx
