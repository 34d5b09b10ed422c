// Hostile and damaged documents through the QXDocConv converters: each is refused by Open (the
// data source then skips the document) or read for what it holds; none crashes, hangs or writes a
// file. Packages are made to order with libzip (tests/docconv/zip_writer.h).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "convkit/document_file.h"
#include "docconv/class_ids.h"
#include "platform/registry.h"
#include "tests/converters/converter_fixture.h"
#include "tests/docconv/zip_writer.h"

namespace qx {
namespace {

// Folder of the ready-made sample documents, set by the build through a macro.
const std::string kData = QX_DOCCONV_TEST_DATA;
// The text that stands for a refusal: the tests compare a conversion's result with it, so a
// refused document and one that converts to nothing stay distinct.
constexpr const char* kRefused = "<open failed>";

// The body is kept in two halves so that the unpacking test can put padding between the paragraph
// and the closing tags and still have well-formed XML.
const std::string kBodyStart =
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body><w:p><w:r><w:t>harbour</w:t></w:r></w:p>";
const std::string kBodyEnd = "</w:body></w:document>";
const std::string kBody = kBodyStart + kBodyEnd;

class HostileDocumentsTest : public test::ConverterTest {
 protected:
  // Converts a package written from the entries as "name".
  std::string ConvertZip(const char* prog_id, const std::string& name,
                         const test::ZipEntries& entries) {
    const std::string path = env.Path(name);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so can't be used in a
    // function that returns a string.
    EXPECT_TRUE(test::WriteZip(path, entries));
    return ConvertPath(prog_id, path);
  }

  // The number of files in the test's folder, to see that converting wrote none.
  size_t FilesInTestFolder() const {
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(env.Dir())) {
      // A regular file adds 1 and a folder adds 0. The walk is recursive, so a file unpacked into
      // a new subfolder is counted too.
      count += entry.is_regular_file();
    }
    return count;
  }
};

// The control case: the same package builder with a sound body gives its text, so the refusals
// below come from what is put into the packages and not from how they are built.
TEST_F(HostileDocumentsTest, AWellFormedPackageIsRead) {
  EXPECT_EQ(ConvertZip(kTOoxmlConvProgId, "plain.docx", test::DocxEntries(kBody)), "harbour\n");
}

TEST_F(HostileDocumentsTest, AnEncryptedPdfIsRefused) {
  EXPECT_EQ(ConvertPath(kTPdfConvProgId, kData + "/encrypted.pdf"), kRefused);
}

TEST_F(HostileDocumentsTest, PackagesThatBreakTheLimitsAreRefused) {
  // Each entity from lol2 on is ten of the one before, so lol9 stands for 10^8 copies of "lol",
  // about 300 MB of text from a document of about a kilobyte.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
      "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">"
      "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">"
      "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">"
      "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">"
      "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">"
      "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">]>"
      "<w:document xmlns:w=\"x\"><w:body><w:p><w:r><w:t>&lol9;</w:t></w:r></w:p></w:body>"
      "</w:document>";
  std::string deep;
  // 100000 elements opened inside each other and never closed, to strain a parser that recurses or
  // keeps a stack per level.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  // The entity points at a local file. If it were resolved, that file's content would turn up in
  // the converted text.
  const std::string external =
      "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<w:document xmlns:w=\"x\"><w:body><w:p><w:r><w:t>&x;</w:t></w:r></w:p></w:body>"
      "</w:document>";

  // Taken before the first package is written, so that files already in the folder drop out of the
  // comparison at the end.
  const size_t files_before = FilesInTestFolder();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ConvertZip(kTOoxmlConvProgId, "laughs.docx", test::DocxEntries(laughs)), kRefused);
  EXPECT_EQ(ConvertZip(kTOoxmlConvProgId, "external.docx", test::DocxEntries(external)), kRefused);
  EXPECT_EQ(ConvertZip(kTOoxmlConvProgId, "deep.docx", test::DocxEntries(deep)), kRefused);
  // The body is the sound one, so the refusal is due to the extra entry, whose name climbs out of
  // the package's root.
  EXPECT_EQ(ConvertZip(kTOoxmlConvProgId, "escape.docx", test::DocxEntries(kBody, {{"../x", "x"}})),
            kRefused);
  // This package is a readable zip but has no content part to take text from.
  EXPECT_EQ(ConvertZip(kTOdfConvProgId, "empty.odt", {{"mimetype", "x"}}), kRefused);
  // One time allowance covers writing and converting the five packages together. The steady clock
  // keeps a change of the system time from distorting it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(FilesInTestFolder(), files_before + 5);  // the five packages, nothing else
  // Where "../x" would land if the package were unpacked into a direct subfolder of the test's
  // folder.
  EXPECT_FALSE(std::filesystem::exists(env.Path("x")));
}

TEST_F(HostileDocumentsTest, UnpackingStopsAtTheMachineLimit) {
  // 8 MiB of blanks inside the body compress to a few KiB: a small zip bomb.
  const std::string padded = kBodyStart + std::string(8 << 20, ' ') + kBodyEnd;
  // Both conversions use the same entries, so the setting is the one thing that differs between
  // them.
  const test::ZipEntries bomb = test::DocxEntries(padded);
  // The blanks stand outside any text run, so they add nothing to the text.
  EXPECT_EQ(ConvertZip(kTOoxmlConvProgId, "bomb.docx", bomb), "harbour\n");
  // 8 MiB of padding is over a limit of 4 MB. The value is written after a successful conversion,
  // so the next line also shows that a changed limit takes effect within the same process.
  ASSERT_EQ(RegistryWriteDword(RegRoot::LocalMachine, kConverterSettingsKey, "MaxUnpackedMB", 4),
            RegResult::Ok);
  EXPECT_EQ(ConvertZip(kTOoxmlConvProgId, "bomb.docx", bomb), kRefused);
}

struct DamageCase {
  const char* prog_id;
  const char* file;
};

class DamagedDocumentsTest : public HostileDocumentsTest,
                             public ::testing::WithParamInterface<DamageCase> {};

// A cut or bit-flipped zip package is refused (its directory or a part's check sum fails); a
// damaged PDF or workbook gives what can still be read, or is refused.
TEST_P(DamagedDocumentsTest, CutAndFlippedFilesGiveTextOrARefusal) {
  const DamageCase& damage = GetParam();
  const std::string bytes = test::TestEnvironment::ReadFile(kData + "/" + damage.file);
  // Wrapping one side in string_view compares the characters; two plain C strings would be
  // compared by address.
  const bool package = std::string_view(damage.prog_id) != kTPdfConvProgId &&
                       std::string_view(damage.prog_id) != kTXlsConvProgId;
  // Half the file, all but the last byte, and the first 30 bytes. A zip keeps its directory and
  // end record at the end, so even the one-byte cut damages a package. For the PDF and the
  // workbook nothing is asserted about the text: the check is that the conversion returns.
  for (const size_t cut : {bytes.size() / 2, bytes.size() - 1, size_t{30}}) {
    const std::string text = ConvertFile(damage.prog_id, damage.file, bytes.substr(0, cut));
    if (package) {
      EXPECT_EQ(text, kRefused) << "cut at " << cut;
    }
  }
  for (const size_t step : {size_t{97}, size_t{1009}}) {
    // A fresh copy for each step, so the damage of the first round doesn't carry over into the
    // second.
    std::string flipped = bytes;
    // The first 64 bytes stay intact, which leaves the start of the file recognisable. XOR with a
    // non-zero value changes every byte it is applied to: 0x50 becomes 0x0A, for example.
    for (size_t i = 64; i < flipped.size(); i += step)
      flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    const std::string text = ConvertFile(damage.prog_id, damage.file, flipped);
    if (package) {
      EXPECT_EQ(text, kRefused) << "flipped every " << step;
    }
  }
}

// Each document goes through five conversions, three cut and two flipped. A new format that is not
// a zip package must also be excluded from the package test above, or its readable remains would
// count as failures.
INSTANTIATE_TEST_SUITE_P(Formats, DamagedDocumentsTest,
                         ::testing::Values(DamageCase{kTPdfConvProgId, "report.pdf"},
                                           DamageCase{kTOoxmlConvProgId, "report.docx"},
                                           DamageCase{kTOoxmlConvProgId, "sheet.xlsx"},
                                           DamageCase{kTOoxmlConvProgId, "slides.pptx"},
                                           DamageCase{kTOdfConvProgId, "report.odt"},
                                           DamageCase{kTOdfConvProgId, "sheet.ods"},
                                           DamageCase{kTOdfConvProgId, "slides.odp"},
                                           DamageCase{kTEpubConvProgId, "report.epub"},
                                           DamageCase{kTXlsConvProgId, "sheet.xls"}));

}  // namespace
}  // namespace qx
