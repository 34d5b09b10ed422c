// Reading document files: only regular files, never more than the size limit, and the limit's
// machine setting.
#include "convkit/document_file.h"

#include <sys/stat.h>

#include <string>

#include "platform/registry.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

using DocumentFileTest = test::QuarrixTest;

TEST_F(DocumentFileTest, ReadsRegularFilesUpToTheLimit) {
  const std::string small = env.WriteFile("small.txt", "12345");
  const std::string empty = env.WriteFile("empty.txt", "");
  const std::string fifo = env.Path("fifo");
  // The FIFO gets no writer, so a plain blocking open for reading would hang the test here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    int64_t limit;
    DocumentRead result;
    std::string content;
  };
  // The limit is inclusive: five bytes pass with limit 5 and are TooLarge with 4, and an empty
  // file passes even with limit 0. The directory, the FIFO and the device exist but are no regular
  // files, so they answer like a missing path.
  const Case cases[] = {
      {small, 5, DocumentRead::Ok, "12345"},
      {small, 4, DocumentRead::TooLarge, ""},
      {empty, 0, DocumentRead::Ok, ""},
      {env.Path("missing"), 100, DocumentRead::CannotOpen, ""},
      {env.Dir(), 100, DocumentRead::CannotOpen, ""},
      {fifo, 100, DocumentRead::CannotOpen, ""},  // answers at once: no writer is waited for
      {"/dev/zero", 100, DocumentRead::CannotOpen, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path);
    // The old content must be gone after every outcome, failures included; a result left untouched
    // would still read "stale".
    std::string out = "stale";
    EXPECT_EQ(ReadDocumentFile(test.path, test.limit, out), test.result);
    EXPECT_EQ(out, test.content);
  }
}

// The same string is reused on purpose: after "abcdef" the two-byte file must give "ab", replaced
// and not appended. A file shorter than the prefix is a success, not an error.
TEST_F(DocumentFileTest, PrefixReadsTheFirstBytesOfFilesOfAnySize) {
  const std::string file = env.WriteFile("file.bin", "abcdefgh");
  std::string out;
  ASSERT_TRUE(ReadDocumentPrefix(file, 6, out));
  EXPECT_EQ(out, "abcdef");
  ASSERT_TRUE(ReadDocumentPrefix(env.WriteFile("short.bin", "ab"), 6, out));
  EXPECT_EQ(out, "ab");
  EXPECT_FALSE(ReadDocumentPrefix(env.Dir(), 6, out));
  EXPECT_FALSE(ReadDocumentPrefix(env.Path("missing"), 6, out));
}

// The setting counts units of 2^20 bytes, so 2 means 2097152. The first expectation needs a hive
// without the value; each later write replaces the one before, so the order of the steps matters.
TEST_F(DocumentFileTest, LimitComesFromTheMachineSetting) {
  EXPECT_EQ(DocumentSizeLimit(), int64_t{64} << 20);
  ASSERT_EQ(RegistryWriteDword(RegRoot::LocalMachine, kConverterSettingsKey, kMaxFileSizeValue, 2),
            RegResult::Ok);
  EXPECT_EQ(DocumentSizeLimit(), int64_t{2} << 20);
  // The largest DWORD shifted by 20 needs 52 bits, so the widening to 64 bits has to come before
  // the shift.
  ASSERT_EQ(RegistryWriteDword(RegRoot::LocalMachine, kConverterSettingsKey, kMaxFileSizeValue,
                               0xFFFFFFFF),
            RegResult::Ok);
  EXPECT_EQ(DocumentSizeLimit(), int64_t{0xFFFFFFFF} << 20);  // no overflow
  // Zero counts as no setting and gives the default, not a limit that would refuse every non-empty
  // file.
  ASSERT_EQ(RegistryWriteDword(RegRoot::LocalMachine, kConverterSettingsKey, kMaxFileSizeValue, 0),
            RegResult::Ok);
  EXPECT_EQ(DocumentSizeLimit(), kDefaultMaxFileSize);
  ASSERT_EQ(
      RegistryWriteString(RegRoot::LocalMachine, kConverterSettingsKey, kMaxFileSizeValue, "9"),
      RegResult::Ok);
  EXPECT_EQ(DocumentSizeLimit(), kDefaultMaxFileSize);  // a text is not a size
}

}  // namespace
}  // namespace qx
