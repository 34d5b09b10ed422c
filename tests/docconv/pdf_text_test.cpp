// The PDF reader directly: a document read in parts, each from a document loaded for it (to drop
// what poppler keeps of the pages shown), by one thread or several, gives the text of one load,
// page after page.
#include "docconv/pdf_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_env.h"

namespace qx {
namespace {

const std::string kData = QX_DOCCONV_TEST_DATA;

TEST(PdfTextTest, ReadingInPartsOnSeveralThreadsGivesTheSameText) {
  // Five pages saved by LibreOffice, one word of its own on each, a link on the first.
  const std::string bytes = test::TestEnvironment::ReadFile(kData + "/pages.pdf");
  PdfText once;
  ASSERT_EQ(ReadPdfText(bytes, once), PdfResult::Ok);
  ASSERT_EQ(once.Pages, 5);
  size_t at = 0;
  for (const char* word : {"anchor", "barometer", "compass", "driftwood", "estuary"}) {
    const size_t found = once.Text.find(word, at);
    ASSERT_NE(found, std::string::npos) << word;
    at = found;
  }
  struct Case {
    int pages_per_load;
    int readers;
  };
  for (const Case c : {Case{1, 1}, Case{2, 1}, Case{4, 1}, Case{5, 3}, Case{1, 2}, Case{1, 5},
                       Case{2, 3}, Case{3, 8}}) {
    SCOPED_TRACE(testing::Message() << c.pages_per_load << " pages a part, " << c.readers
                                    << " readers");
    PdfText parts;
    ASSERT_EQ(ReadPdfText(bytes, parts, c.pages_per_load, c.readers), PdfResult::Ok);
    EXPECT_EQ(parts.Text, once.Text);
    EXPECT_EQ(parts.Pages, once.Pages);
    EXPECT_EQ(parts.Title, once.Title);
  }
}

}  // namespace
}  // namespace qx
