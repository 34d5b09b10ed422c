// The whole system on a real disk: the search interface over the installed DS_QX and QXConv (a
// program folder set up by the installer's last step against the test's hives), indexing a zone of
// every document type with the traps a disk holds (an unknown type, an excluded folder, a link
// loop, a FIFO, a hidden file), then queries, updates and fresh document fields.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/descriptor.h"
#include "datasource/zone_descriptor.h"
#include "engine/result_codes.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "search/program_state.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "tests/installer/installed_program.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

const std::string kKey(SettingsKey);
const std::string kWordDocument = std::string(QX_CONVERTERS_TEST_DATA) + "/word/plain.doc";
constexpr char kFileTypes[] =
    "MSWordConv.DOC\r\nHtmlConv.HTM\r\nHtmlConv.HTML\r\nTxtConv.TXT\r\nRTFConv.RTF";

// Local noon of a day.
std::time_t LocalNoon(int year, int month, int day) {
  std::tm moment{};
  moment.tm_year = year - 1900;
  moment.tm_mon = month - 1;
  moment.tm_mday = day;
  moment.tm_hour = 12;
  moment.tm_isdst = -1;
  return std::mktime(&moment);
}

void SetModified(const std::string& path, std::time_t moment) {
  const timespec times[2] = {{moment, 0}, {moment, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class ZoneSearchTest : public test::QuarrixTest {
 protected:
  void SetUp() override {
    program_ = test::InstallProgram(env);
    ASSERT_EQ(RegistryWriteString(RegRoot::CurrentUser, kKey, "DBPath", env.Path("db")),
              RegResult::Ok);
    docs_ = env.Path("docs");
    // Windows-1251, DOS 866 and UTF-8 texts.
    Write("ansi.txt", "\xCD\xEE\xF7\xED\xE0\xFF \xE3\xF0\xEE\xE7\xE0\r\nThe lantern swayed.\r\n");
    Write("dos.txt",
          "\x8E\xE2\xE7\xA5\xE2 \xAE \xAF\xAE\xA5\xA7\xA4\xAA\xA5 \xAD\xA0 \xAE\xA7\xA5\xE0\xAE."
          "\r\n\x8F\xAE\xA3\xAE\xA4\xA0 \xA1\xEB\xAB\xA0 \xAE\xE2\xAB\xA8\xE7\xAD\xA0\xEF.\r\n");
    Write("utf8.txt", "\xD0\x92\xD0\xB5\xD1\x81\xD0\xBD\xD0\xB0 \xD0\xB8 \xD0\xBB\xD1\x83\xD0\xB3 "
                     "\xE2\x80\x94 a meadow in spring\n");
    Write("page.htm", "<html><head><title>Garden</title></head>"
                      "<body><p>Notes about <b>orchards</b></p></body></html>");
    Write("more/page.html", "<html><body>A second page with tulips</body></html>");
    Write("letter.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}The violinist practised.\\par}");
    std::filesystem::copy_file(kWordDocument, docs_ + "/report.doc");
    Write("data.xyz", "xylophone");
    Write("old/secret.txt", "submarine");
    Write(".hidden.txt", "phantom");
    ASSERT_EQ(mkfifo((docs_ + "/pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(symlink(docs_.c_str(), (docs_ + "/loop").c_str()), 0);
    for (const char* name : {"ansi.txt", "utf8.txt", "page.htm", "more/page.html", "letter.rtf",
                             "report.doc"}) {
      SetModified(Path(name), LocalNoon(2001, 6, 15));
    }
    SetModified(Path("dos.txt"), LocalNoon(2002, 1, 10));

    StopRequested = 0;
    si_ = std::make_unique<TSI_QX>(program_, kKey);
    ASSERT_EQ(si_->StartStatus, QX_OK);
  }

  void TearDown() override {
    si_.reset();
    FreeUnusedLibraries();
  }

  std::string Path(const std::string& name) const { return docs_ + "/" + name; }
  void Write(const std::string& name, const std::string& content) {
    env.WriteFile("docs/" + name, content);
  }

  // The descriptor the data source gives the file now.
  std::string Descriptor(const std::string& converter, const std::string& name) const {
    struct stat info {};
    EXPECT_EQ(stat(Path(name).c_str(), &info), 0);
    return MakeZoneDescriptor(converter, DosTimeStamp(info.st_mtim.tv_sec), Path(name));
  }

  int32_t CreateZone() {
    return si_->CreateBase("Docs", kFileTypes, docs_, docs_ + "/old");
  }

  // The hits of a query, sorted.
  std::vector<std::string> Hits(const std::string& query) {
    std::vector<std::string> words;
    std::vector<std::string> hits;
    EXPECT_EQ(si_->Search("Docs", query, words, hits), QX_OK) << query;
    std::sort(hits.begin(), hits.end());
    return hits;
  }

  std::string program_;
  std::string docs_;
  std::unique_ptr<TSI_QX> si_;
};

TEST_F(ZoneSearchTest, FindsTheWordsOfEveryDocumentType) {
  ASSERT_EQ(CreateZone(), QX_OK);
  const std::string ansi = Descriptor("TxtConv", "ansi.txt");
  const std::string dos = Descriptor("TxtConv", "dos.txt");
  const std::string utf8 = Descriptor("TxtConv", "utf8.txt");
  const std::string htm = Descriptor("HtmlConv", "page.htm");
  const std::string html = Descriptor("HtmlConv", "more/page.html");
  const std::string rtf = Descriptor("RTFConv", "letter.rtf");
  const std::string doc = Descriptor("MSWordConv", "report.doc");
  const struct {
    std::string query;
    std::vector<std::string> hits;
  } cases[] = {
      {"lantern", {ansi}},
      {"\xE3\xF0\xEE\xE7\xFB", {ansi}},  // another form of the Cyrillic word
      {"\xEE\xE7\xE5\xF0\xEE", {dos}},   // from the DOS text
      {"\xEF\xEE\xE3\xEE\xE4\xE0", {dos}},
      {"meadow", {utf8}},
      {"\xEB\xF3\xE3", {utf8}},          // from the UTF-8 text
      {"orchards", {htm}},
      {"tulips", {html}},
      {"violinist", {rtf}},
      {"raspberries", {doc}},
      {"rasp*", {doc}},
      {"NAME:ansi", {ansi}},
      {"NAME:page", {html, htm}},
      // A date is one term, as the results show it.
      {"DATE:2002.01.10", {dos}},
      {"DATE:2001", {}},
      {"lantern OR tulips", {html, ansi}},
      // The unknown type, the excluded folder and the hidden file were not taken.
      {"xylophone", {}},
      {"submarine", {}},
      {"phantom", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected = c.hits;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Hits(c.query), expected) << c.query;
  }
  // Every document once: the link loop added nothing and the FIFO did not stop the walk.
  EXPECT_EQ(Hits("DATE:2001.06.15").size(), 6u);
}

TEST_F(ZoneSearchTest, UpdatesAddOnlyWhatChanged) {
  ASSERT_EQ(CreateZone(), QX_OK);
  const std::string before = Descriptor("TxtConv", "ansi.txt");
  const std::vector<std::string> all = Hits("DATE:2001.06.15");
  ASSERT_EQ(all.size(), 6u);

  ASSERT_EQ(si_->UpdateZone("Docs"), QX_OK);
  EXPECT_EQ(Hits("DATE:2001.06.15"), all);

  // The same day, four seconds later: a new descriptor, indexed again.
  Write("ansi.txt", "The zeppelin landed.\r\n");
  SetModified(Path("ansi.txt"), LocalNoon(2001, 6, 15) + 4);
  const std::string after = Descriptor("TxtConv", "ansi.txt");
  ASSERT_NE(after, before);
  ASSERT_EQ(si_->UpdateZone("Docs"), QX_OK);
  EXPECT_EQ(Hits("zeppelin"), std::vector<std::string>{after});
  EXPECT_EQ(Hits("lantern"), std::vector<std::string>{before});
  EXPECT_EQ(Hits("DATE:2001.06.15").size(), 7u);

  // The fields are read afresh: the old descriptor now gives the current text.
  const std::unique_ptr<TRecBlock> fields = si_->GetDocumentFields(before);
  ASSERT_NE(fields, nullptr);
  ASSERT_NE(fields->FindByName("TXT"), nullptr);
  EXPECT_EQ(fields->FindByName("TXT")->Value, "The zeppelin landed.\r\n");
  EXPECT_EQ(fields->FindByName("NAME")->Value, Path("ansi.txt"));
  EXPECT_EQ(fields->FindByName("DATE")->Value, "2001.06.15");

  std::filesystem::remove(Path("ansi.txt"));
  EXPECT_EQ(si_->GetDocumentFields(after), nullptr);
}

TEST_F(ZoneSearchTest, TheConvertersOfTheDataSourceAreTheDocumentTypes) {
  ASSERT_EQ(si_->ReloadConverters(), QX_OK);
  EXPECT_EQ(si_->Converters,
            (std::vector<std::string>{"MSWordConv|.DOC|.DOT", "HtmlConv|.HTML|.HTM",
                                      "TxtConv|.TXT", "UniConv|", "RTFConv|.RTF"}));
}

}  // namespace
}  // namespace qx
