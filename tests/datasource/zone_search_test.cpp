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
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/descriptor.h"
#include "datasource/zone_descriptor.h"
#include "engine/result_codes.h"
#include "platform/com_client.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"
#include "search/zone_status_hook.h"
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
    si_ = std::make_unique<TSI_QX>(program_, kKey, StopRequested);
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
  std::vector<std::string> Hits(const std::string& query) { return Search("Docs", query); }
  std::vector<std::string> Search(const std::string& zone, const std::string& query) {
    std::vector<std::string> words;
    std::vector<std::string> hits;
    EXPECT_EQ(si_->Search(zone, query, words, hits), QX_OK) << query;
    std::sort(hits.begin(), hits.end());
    return hits;
  }

  std::string program_;
  std::string docs_;
  int32_t StopRequested = 0;  // the stop flag of the front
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
      {"DATE:2002*", {dos}},
      {"DATE:2002.01.1*", {dos}},
      {"DATE:2002.02*", {}},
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
  EXPECT_EQ(Hits("DATE:2001.06*").size(), 6u);
  EXPECT_EQ(Hits("DATE:200*").size(), 7u);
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
  // The old version is gone: its words no longer find the file, and it counts once.
  EXPECT_EQ(Hits("lantern"), std::vector<std::string>{});
  EXPECT_EQ(Hits("DATE:2001.06.15").size(), 6u);
  EXPECT_EQ(si_->LastRun.Checked, 7u);
  EXPECT_EQ(si_->LastRun.Added, 1u);
  EXPECT_EQ(si_->LastRun.Removed, 1u);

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

// One small zone per row, changed on disk or in its lists and brought up to date: afterwards
// exactly the files the zone holds now are found, each once, under its current descriptor.
TEST_F(ZoneSearchTest, AnUpdateLeavesExactlyTheLiveFilesOfTheZoneSearchable) {
  constexpr char kTypes[] = "TxtConv.TXT\r\nRTFConv.RTF";
  struct Lists {
    std::string types = kTypes;
    std::string excluded;
  };
  const struct {
    const char* what;
    std::function<Lists(const std::string& folder)> change;
    std::vector<std::string> live;  // relative paths
    const char* gone_word;          // found before the change, by nothing after it
  } rows[] = {
      {"a file rewritten",
       [&](const std::string& folder) {
         env.WriteFile(folder + "/a.txt", "common epsilon");
         SetModified(env.Path(folder + "/a.txt"), LocalNoon(2001, 6, 16));
         return Lists{};
       },
       {"a.txt", "b.txt", "d.rtf", "sub/c.txt"}, "alpha"},
      {"a file deleted",
       [&](const std::string& folder) {
         std::filesystem::remove(env.Path(folder + "/b.txt"));
         return Lists{};
       },
       {"a.txt", "d.rtf", "sub/c.txt"}, "beta"},
      {"a file replaced by a folder of its name",
       [&](const std::string& folder) {
         std::filesystem::remove(env.Path(folder + "/b.txt"));
         env.WriteFile(folder + "/b.txt/inner.txt", "common zeta");
         return Lists{};
       },
       {"a.txt", "b.txt/inner.txt", "d.rtf", "sub/c.txt"}, "beta"},
      {"a folder excluded",
       [&](const std::string& folder) { return Lists{kTypes, env.Path(folder + "/sub")}; },
       {"a.txt", "b.txt", "d.rtf"}, "gamma"},
      {"a type dropped", [&](const std::string&) { return Lists{"TxtConv.TXT", ""}; },
       {"a.txt", "b.txt", "sub/c.txt"}, "delta"},
      {"a folder renamed",
       [&](const std::string& folder) {
         std::filesystem::rename(env.Path(folder + "/sub"), env.Path(folder + "/moved"));
         return Lists{};
       },
       {"a.txt", "b.txt", "d.rtf", "moved/c.txt"}, ""},
  };
  int number = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string zone = "Row" + std::to_string(++number);
    const std::string folder = "rows/" + zone;
    env.WriteFile(folder + "/a.txt", "common alpha");
    env.WriteFile(folder + "/b.txt", "common beta");
    env.WriteFile(folder + "/sub/c.txt", "common gamma");
    env.WriteFile(folder + "/d.rtf", "{\\rtf1\\ansi common delta\\par}");
    const std::string dirs = env.Path(folder);
    ASSERT_EQ(si_->CreateBase(zone, kTypes, dirs, ""), QX_OK);
    ASSERT_EQ(Search(zone, "common").size(), 4u);

    const Lists lists = row.change(folder);
    if (lists.types != kTypes || !lists.excluded.empty()) {
      ASSERT_EQ(si_->AppendBase(zone, lists.types, dirs, lists.excluded), QX_OK);
    } else {
      ASSERT_EQ(si_->UpdateZone(zone), QX_OK);
    }
    std::vector<std::string> expected;
    for (const std::string& live : row.live) {
      const std::string path = env.Path(folder + "/" + live);
      struct stat info {};
      ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
      expected.push_back(MakeZoneDescriptor(live.ends_with(".rtf") ? "RTFConv" : "TxtConv",
                                            DosTimeStamp(info.st_mtim.tv_sec), path));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Search(zone, "common"), expected);
    EXPECT_EQ(Search(zone, "NAME:txt OR NAME:rtf"), expected);
    if (*row.gone_word != '\0') {
      EXPECT_EQ(Search(zone, row.gone_word), std::vector<std::string>{});
    }
    EXPECT_EQ(si_->LastRun.Checked + si_->LastRun.Removed, 4u + si_->LastRun.Added);
    EXPECT_TRUE(env.Messages().empty());
  }
}

TEST_F(ZoneSearchTest, AStoppedUpdateOrAMissingZoneFolderRemovesNothingItDidNotSee) {
  env.WriteFile("two/x/a.txt", "common alpha");
  env.WriteFile("two/x/b.txt", "common beta");
  env.WriteFile("two/y/c.txt", "common gamma");
  const std::string x = env.Path("two/x");
  const std::string y = env.Path("two/y");
  ASSERT_EQ(si_->CreateBase("Two", "TxtConv.TXT", x + "\r\n" + y, ""), QX_OK);
  const std::vector<std::string> all = Search("Two", "common");
  ASSERT_EQ(all.size(), 3u);
  std::filesystem::remove(env.Path("two/x/a.txt"));

  // Stopped at its first document: the deleted file is still counted.
  SetZoneStatusHook([this](std::string_view name, std::string_view mode) {
    if (name.empty() && !mode.empty()) StopRequested = 1;
  });
  ASSERT_EQ(si_->UpdateZone("Two"), QX_OK);
  SetZoneStatusHook(nullptr);
  StopRequested = 0;
  EXPECT_FALSE(si_->LastRun.Pruned);
  EXPECT_EQ(Search("Two", "common"), all);

  // The second folder is missing (an unmounted disk): what it held stays, the rest is pruned.
  std::filesystem::rename(y, env.Path("two/away"));
  ASSERT_EQ(si_->UpdateZone("Two"), QX_OK);
  EXPECT_EQ(si_->LastRun.Removed, 1u);
  EXPECT_EQ(si_->LastRun.MissingFolders, std::vector<std::string>{y});
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].text, "Path not found: " + y);
  EXPECT_EQ(Search("Two", "common"), (std::vector<std::string>{all[1], all[2]}));

  // Back again: nothing to add, nothing to remove.
  std::filesystem::rename(env.Path("two/away"), y);
  ASSERT_EQ(si_->UpdateZone("Two"), QX_OK);
  EXPECT_EQ(si_->LastRun.Added + si_->LastRun.Removed, 0u);
  EXPECT_EQ(Search("Two", "common"), (std::vector<std::string>{all[1], all[2]}));
  EXPECT_EQ(env.Messages().size(), 1u);
}

// The bytes of the files in a folder and below it.
int64_t FolderBytes(const std::string& folder) {
  int64_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += static_cast<int64_t>(entry.file_size());
  }
  return bytes;
}

TEST_F(ZoneSearchTest, TheIndexIsBuiltAnewOnceRemovedDocumentsOutnumberTheLiveOnes) {
  const std::string churn = env.Path("churn");
  const auto rewrite_all = [&](int round) {
    for (int i = 0; i < 4; ++i) {
      const std::string name = "churn/f" + std::to_string(i) + ".txt";
      env.WriteFile(name, "common round" + std::to_string(round) + " " + std::string(3000, 'x'));
      SetModified(env.Path(name), LocalNoon(2001, 1, 1 + round));
    }
  };
  rewrite_all(0);
  ASSERT_EQ(si_->CreateBase("Churn", "TxtConv.TXT", churn, ""), QX_OK);
  const std::string index = env.Path("db/Churn");

  // Four of eight stored documents removed: not more than half, nothing rebuilt.
  rewrite_all(1);
  ASSERT_EQ(si_->UpdateZone("Churn"), QX_OK);
  EXPECT_EQ(si_->LastRun.Removed, 4u);
  EXPECT_FALSE(si_->LastRun.Compacted);
  EXPECT_EQ(si_->LastRun.Stored, 8u);
  const int64_t grown = FolderBytes(index);

  // Eight of twelve: the update builds the index anew, and it holds the live documents only.
  rewrite_all(2);
  ASSERT_EQ(si_->UpdateZone("Churn"), QX_OK);
  EXPECT_EQ(si_->LastRun.Removed, 4u);
  EXPECT_TRUE(si_->LastRun.Compacted);
  EXPECT_EQ(si_->LastRun.Stored, 4u);
  EXPECT_LT(FolderBytes(index), grown);
  EXPECT_EQ(Search("Churn", "round2").size(), 4u);
  EXPECT_EQ(Search("Churn", "round1 OR round0").size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(env.Path("db/.rebuild")));
  EXPECT_TRUE(env.Messages().empty());

  // The swapped-in index is the zone's for a new program too, and keeps taking updates.
  si_.reset();
  si_ = std::make_unique<TSI_QX>(program_, kKey, StopRequested);
  rewrite_all(3);
  ASSERT_EQ(si_->UpdateZone("Churn"), QX_OK);
  EXPECT_EQ(Search("Churn", "round3").size(), 4u);
  EXPECT_EQ(Search("Churn", "common").size(), 4u);

  // On demand; a walk that misses a folder keeps the old index as it is.
  EXPECT_EQ(si_->CompactZone("Churn"), QX_OK);
  EXPECT_EQ(si_->LastRun.Live, 4u);
  EXPECT_EQ(si_->LastRun.Stored, 4u);
  std::filesystem::rename(churn, env.Path("churn-away"));
  EXPECT_EQ(si_->CompactZone("Churn"), QX_FAILED);
  EXPECT_FALSE(si_->LastRun.Compacted);
  EXPECT_EQ(Search("Churn", "round3").size(), 4u);
  ASSERT_EQ(env.Messages().size(), 1u);
  EXPECT_EQ(env.Messages()[0].text, "Path not found: " + churn);
  EXPECT_EQ(si_->CompactZone("Nope"), QX_NOT_FOUND);
}

TEST_F(ZoneSearchTest, TheConvertersOfTheDataSourceAreTheDocumentTypes) {
  ASSERT_EQ(si_->ReloadConverters(), QX_OK);
  std::vector<std::string> converters = si_->Converters;
  ASSERT_EQ(converters.size(), 10u);
  // The plain text converter lists many text extensions, ".TXT" first.
  EXPECT_TRUE(converters[2].starts_with("TxtConv|.TXT|.")) << converters[2];
  converters[2] = "TxtConv|...";
  EXPECT_EQ(converters,
            (std::vector<std::string>{"MSWordConv|.DOC|.DOT", "HtmlConv|.HTML|.HTM",
                                      "TxtConv|...", "UniConv|", "RTFConv|.RTF", "PdfConv|.PDF",
                                      "OoxmlConv|.DOCX|.XLSX|.PPTX", "OdfConv|.ODT|.ODS|.ODP",
                                      "EpubConv|.EPUB", "XlsConv|.XLS"}));
}

}  // namespace
}  // namespace qx
