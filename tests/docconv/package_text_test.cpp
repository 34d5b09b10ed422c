// The package readers directly: how markup becomes text (spaces, tabs, breaks, notes, skipped
// parts), how workbook cells are read, and how an e-book's paths are resolved.
#include <gtest/gtest.h>

#include <string>

#include "docconv/epub_text.h"
#include "docconv/office_xml_text.h"
#include "docconv/open_document_text.h"
#include "docconv/zip_archive.h"
#include "tests/converters/plain_text.h"
#include "tests/docconv/zip_writer.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

// Runs a reader function on a small package built in the test, without the converter layer, so a
// failure shows up as the reader's own result text.
class PackageTextTest : public test::QuarrixTest {
 protected:
  // The text the reader gives for a package of the entries, or "<result text>" on failure.
  std::string Read(ZipResult (*reader)(ZipArchive&, std::string&),
                   const test::ZipEntries& entries) {
    const std::string path = env.Path("package.zip");
    EXPECT_TRUE(test::WriteZip(path, entries));
    // The archive is opened from bytes in memory. They are declared before it and so outlive it.
    const std::string bytes = test::TestEnvironment::ReadFile(path);
    ZipArchive archive;
    ZipResult result = archive.Open(bytes, ZipLimits{});
    std::string text;
    // The reader runs only on an archive that opened. Both steps share one result, so a failed
    // Open and a failed reader are reported in the same form.
    if (result == ZipResult::Ok) result = reader(archive, text);
    // What gets indexed: the originals of folded characters taken out.
    return result == ZipResult::Ok ? test::PlainText(text)
                                   : "<" + std::string(ZipResultText(result)) + ">";
  }
};

// A space element without a count gives one blank, and text:c="3" gives three. Tracked deletions
// are left out. A note starts on a new line with its mark and a tab, and the sentence goes on
// after it, which leaves the "." on its own line. A cell ends with a tab after its paragraph's
// line break, hence "x\n\t".
TEST_F(PackageTextTest, OpenDocumentMarkupGivesSpacesTabsAndBreaks) {
  const std::string content =
      "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\" xmlns:table=\"b\">"
      "<office:body><office:text>"
      "<text:tracked-changes><text:p>deleted words</text:p></text:tracked-changes>"
      "<text:h>Title</text:h>"
      "<text:p>a<text:s text:c=\"3\"/>b<text:s/>c<text:tab/>d<text:line-break/>e</text:p>"
      "<text:p>storm<text:note><text:note-citation>1</text:note-citation>"
      "<text:note-body><text:p>Note text</text:p></text:note-body></text:note>.</text:p>"
      "<table:table><table:table-row><table:table-cell><text:p>x</text:p></table:table-cell>"
      "<table:table-cell><text:p>y</text:p></table:table-cell></table:table-row></table:table>"
      "</office:text></office:body></office:document-content>";
  EXPECT_EQ(Read(ReadOpenDocumentText, {{"content.xml", content}}),
            "Title\na   b c\td\ne\nstorm\n1\tNote text\n.\nx\n\ty\n\t");
  // Badly nested XML is reported with the same result as a damaged entry.
  EXPECT_EQ(Read(ReadOpenDocumentText, {{"content.xml", "<a><b></a>"}}),
            "<archive entry damaged or encrypted>");
  // The archive itself is sound here, but the content.xml the reader needs is not in it.
  EXPECT_EQ(Read(ReadOpenDocumentText, {{"styles.xml", "<a/>"}}), "<archive entry missing>");
}

TEST_F(PackageTextTest, WorkbookCellsGiveTheirTexts) {
  // Shared strings are numbered from 0: "first", then "richtext" joined from its two runs, then
  // "line\none". The phonetic reading in rPh is not part of the text.
  const std::string strings =
      "<sst><si><t>first</t></si><si><r><t>rich</t></r><r><t>text</t></r>"
      "<rPh><t>reading</t></rPh></si><si><t>line\none</t></si></sst>";
  // A cell of type "s" holds an index into the shared strings, so the values 1 and 2 give the
  // second and third string. Index 99 is out of range and gives an empty cell, which still gets
  // its tab so the columns stay apart. Of a formula cell only the stored result 7 is read.
  const std::string sheet =
      "<worksheet><sheetData><row>"
      "<c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c><c><v>3.5</v></c>"
      "<c t=\"inlineStr\"><is><t>inline</t></is></c><c t=\"b\"><v>1</v></c>"
      "<c t=\"s\"><v>99</v></c><c><f>SUM(A1)</f><v>7</v></c>"
      "</row><row><c t=\"s\"><v>0</v></c></row></sheetData></worksheet>";
  // sheet10 is listed first but read last: sheets go by number, not by archive or alphabetical
  // order. Its cell stands outside a row, so no line break follows "ten".
  EXPECT_EQ(Read(ReadOfficeXmlText,
                 {{"xl/workbook.xml", "<workbook/>"},
                  {"xl/sharedStrings.xml", strings},
                  {"xl/worksheets/sheet10.xml", "<worksheet><c><v>ten</v></c></worksheet>"},
                  {"xl/worksheets/sheet2.xml", sheet}}),
            "richtext\tline\none\t3.5\tinline\t1\t\t7\t\nfirst\t\nten\t");
}

TEST_F(PackageTextTest, ArchivesOverTheEntryLimitAreRefused) {
  const std::string path = env.Path("three.zip");
  ASSERT_TRUE(test::WriteZip(path, {{"a", ""}, {"b", ""}, {"c", ""}}));
  const std::string bytes = test::TestEnvironment::ReadFile(path);
  ZipArchive archive;
  // Three entries are over a limit of 2 but within a limit of 3, so the limit itself is still
  // allowed. A refused Open leaves no names behind, and the same object can be opened again.
  EXPECT_EQ(archive.Open(bytes, ZipLimits{.MaxEntries = 2}), ZipResult::TooManyEntries);
  EXPECT_TRUE(archive.Names().empty());
  EXPECT_EQ(archive.Open(bytes, ZipLimits{.MaxEntries = 3}), ZipResult::Ok);
  EXPECT_EQ(archive.Names().size(), 3u);
}

TEST_F(PackageTextTest, EbookPathsAreResolvedInsideTheArchive) {
  struct Case {
    const char* base;
    const char* href;
    const char* path;
  };
  // Escapes are decoded and the fragment is dropped, while "." and ".." are worked out against the
  // base folder. In the fourth case the first ".." uses up "OEBPS" and the second would leave the
  // archive, so the result is empty, as it is for an empty href.
  for (const Case& c : {Case{"OEBPS/", "text/ch%201.xhtml#top", "OEBPS/text/ch 1.xhtml"},
                        Case{"OEBPS/text/", "../ch2.xhtml", "OEBPS/ch2.xhtml"},
                        Case{"", "./a/./b.html", "a/b.html"},
                        Case{"OEBPS/", "../../etc/passwd", ""}, Case{"", "", ""}}) {
    EXPECT_EQ(ResolvePackagePath(c.base, c.href), c.path) << c.base << c.href;
  }
}

TEST_F(PackageTextTest, EbookSpineGivesItsDocumentsInOrder) {
  // The spine sets the order, so "a" comes before "b" although the manifest lists "b" first. The
  // item whose path leaves the archive and the reference with no manifest item are passed over
  // without failing the book.
  const std::string package =
      "<package><manifest><item id=\"b\" href=\"b.xhtml\"/><item id=\"a\" href=\"t/a.xhtml\"/>"
      "<item id=\"out\" href=\"../../x.xhtml\"/></manifest>"
      "<spine><itemref idref=\"a\"/><itemref idref=\"out\"/><itemref idref=\"b\"/>"
      "<itemref idref=\"unknown\"/></spine></package>";
  // Paths in the package document count from its own folder, so "t/a.xhtml" is found as
  // "OPS/t/a.xhtml". In the result, the 12 characters of "<html><body>" become the 12 leading
  // blanks.
  const test::ZipEntries book{
      {"META-INF/container.xml",
       "<container><rootfiles><rootfile full-path=\"OPS/book.opf\"/></rootfiles></container>"},
      {"OPS/book.opf", package},
      {"OPS/t/a.xhtml", "<html><body><p>caf&eacute;</p></body></html>"},
      {"OPS/b.xhtml", "<p>second</p>"}};
  // Each document through the HTML path (markup blanked position for position, "<p>" a line
  // break), a line break after each.
  EXPECT_EQ(Read(ReadEpubText, book), "            \n  cafe                  \n\n  second    \n");
}

}  // namespace
}  // namespace qx
