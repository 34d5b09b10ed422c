// The PDF reader directly: a document loaded again part way through (to drop what poppler keeps of
// the pages shown) gives the text of one load, page after page.
#include "docconv/pdf_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_env.h"

namespace qx {
namespace {

const std::string kData = QX_DOCCONV_TEST_DATA;

TEST(PdfTextTest, LoadingAgainEveryFewPagesGivesTheSameText) {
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
  for (const int pages_per_load : {1, 2, 4, 5}) {
    PdfText reloaded;
    ASSERT_EQ(ReadPdfText(bytes, reloaded, pages_per_load), PdfResult::Ok);
    EXPECT_EQ(reloaded.Text, once.Text) << pages_per_load;
    EXPECT_EQ(reloaded.Pages, once.Pages);
    EXPECT_EQ(reloaded.Title, once.Title);
  }
}

}  // namespace
}  // namespace qx
