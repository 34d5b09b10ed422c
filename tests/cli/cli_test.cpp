// quarrix-cli as a user runs it: a zone over a folder of text files is created, searched, updated
// and deleted, with the program's output and exit status checked at every step.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/registry.h"
#include "search/settings_ini.h"
#include "platform/system_info.h"
#include "tests/cli/cli_process.h"
#include "tests/installer/installed_program.h"
#include "tests/support/processors_limited.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

using Outcome = test::CliOutcome;

// Drives quarrix-cli through child processes and compares its output and exit status with exact
// expectations. The fixture installs the program, points its data folder into the test environment
// and writes two small documents; no zone exists until a test creates one. Nothing is held in
// memory between two runs, so zones, index and settings pass from step to step on disk, and the
// steps of a test depend on their order. Expected counts follow from the files written, rewritten
// and removed since the previous step. Status 0 stands for success, 1 for a search without hits
// and 2 for a request that is refused.
class CliTest : public test::QuarrixTest {
 protected:
  // The variable has to be set before the first run, because a child takes its environment from
  // this process. Zones and indexes then land below data/quarrix in the test's own folder.
  void SetUp() override {
    test::InstallProgram(env);
    setenv("XDG_DATA_HOME", env.Path("data").c_str(), 1);
    docs_ = env.Path("docs");
    // The tests lean on these words: "lighthouse" occurs only in keeper.txt and "tomatoes" only in
    // garden.txt, and the first line of keeper.txt is the title a search prints. Changing a text
    // here changes hit counts further down.
    env.WriteFile("docs/keeper.txt", "The lighthouse keeper wrote a journal.\nStorms came daily.");
    env.WriteFile("docs/garden.txt", "Tomatoes and beans grow in the garden.");
  }
  // The environment belongs to the whole test process, so a value left behind would send a later
  // test to this test's folder.
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  // Returns after the program has ended, so the next step sees whatever it stored. Each call is a
  // new process and can know of a zone only from disk.
  Outcome Run(const std::vector<std::string>& args) { return test::RunCli(env, args); }

  // The zone's folder. Expected paths are built from this very string, so the program must print
  // the folder as it was given.
  std::string docs_;
};

TEST_F(CliTest, ZoneLifecycleThroughTheTerminal) {
  // An assertion, not an expectation: every later step needs the zone and would only repeat this
  // failure.
  Outcome created = Run({"create", "Docs", "--type", "txt", "--dir", docs_});
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.out, "Docs: 2 document(s) indexed\n");
  EXPECT_TRUE(std::filesystem::is_directory(env.Path("data/quarrix")));  // first-run setup

  // A name already taken is refused with 2, and the listing below still shows the zone once.
  EXPECT_EQ(Run({"create", "Docs", "--type", "txt", "--dir", docs_}).status, 2);
  Outcome zones = Run({"zones"});
  // One line a zone: name, schedule and folders, parted by tabs. A zone created without a schedule
  // is listed as weekly.
  EXPECT_EQ(zones.out, "Docs\tweekly\t" + docs_ + "\n");

  Outcome found = Run({"search", "Docs", "lighthouse"});
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_NE(found.out.find("Found 1 document(s)"), std::string::npos) << found.out;
  EXPECT_NE(found.out.find("1. The lighthouse keeper wrote a journal."), std::string::npos);
  EXPECT_NE(found.out.find(docs_ + "/keeper.txt"), std::string::npos);
  EXPECT_NE(found.out.find("The **lighthouse** keeper"), std::string::npos) << found.out;

  // One word from each document, so the total is 2, and sorting by name must put garden.txt before
  // keeper.txt.
  Outcome json = Run({"search", "Docs", "tomatoes OR lighthouse", "--json", "--sort", "name"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"total\":2"), std::string::npos) << json.out;
  EXPECT_LT(json.out.find("garden.txt"), json.out.find("keeper.txt"));
  // In JSON the found words come as a list in place of the asterisks the terminal output puts
  // around them.
  EXPECT_NE(json.out.find("\"marks\":[\"lighthouse\"]"), std::string::npos);

  struct Failure {
    std::string query;
    int status;
    std::string message;
  };
  // A valid query without hits gives 1, while one that cannot be run gives 2: here an unclosed
  // bracket and an unknown property. The message goes to stderr in each case.
  for (const Failure& f : std::vector<Failure>{
           {"nothinglikethis", 1, "Documents not found!"},
           {"(lighthouse", 2, "Syntax error in query. Please check your query parameters."},
           {"FOO:lighthouse", 2, "Irrelevant query! Document property is incorrect."},
       }) {
    Outcome outcome = Run({"search", "Docs", f.query});
    EXPECT_EQ(outcome.status, f.status) << f.query;
    EXPECT_NE(outcome.err.find(f.message), std::string::npos) << outcome.err;
  }

  env.WriteFile("docs/harbour.txt", "A second lighthouse stands at the harbour.");
  Outcome updated = Run({"update", "Docs"});
  ASSERT_EQ(updated.status, 0) << updated.err;
  // Checked counts the files looked at, changed or not: keeper, garden and the new harbour make 3,
  // of which only harbour is added.
  EXPECT_EQ(updated.out, "Docs: updated, 3 checked, 1 added, 0 removed\n");
  EXPECT_NE(Run({"search", "Docs", "lighthouse"}).out.find("Found 2 document(s)"),
            std::string::npos);

  // For scripts: every hit's path, one a line, in the order asked for; nothing for no hits.
  Outcome paths = Run({"search", "Docs", "lighthouse OR tomatoes", "--paths", "--sort", "name"});
  EXPECT_EQ(paths.status, 0) << paths.err;
  EXPECT_EQ(paths.out, docs_ + "/garden.txt\n" + docs_ + "/harbour.txt\n" + docs_ +
                           "/keeper.txt\n");
  // No hits means status 1 in both script forms, but the output differs: --paths prints nothing at
  // all, while --json still prints a complete object, with page 1 of 0 pages and an empty list.
  Outcome no_paths = Run({"search", "Docs", "nothinglikethis", "--paths"});
  EXPECT_EQ(no_paths.status, 1);
  EXPECT_EQ(no_paths.out, "");
  Outcome no_json = Run({"search", "Docs", "nothinglikethis", "--json"});
  EXPECT_EQ(no_json.status, 1);
  EXPECT_EQ(no_json.out,
            "{\"zone\":\"Docs\",\"query\":\"nothinglikethis\",\"total\":0,\"page\":1,"
            "\"pages\":0,\"hits\":[]}\n");
  EXPECT_EQ(Run({"search", "Docs", "(lighthouse", "--json"}).status, 2);

  // A file that is gone shows so once and leaves the index.
  std::filesystem::remove(docs_ + "/harbour.txt");
  // The index still holds the file, so this search counts as a hit with status 0. Showing the
  // entry as gone also drops it, which is why the same search right after it gives 1.
  Outcome gone = Run({"search", "Docs", "harbour"});
  EXPECT_EQ(gone.status, 0);
  EXPECT_NE(gone.out.find("The document has been moved or deleted!"), std::string::npos)
      << gone.out;
  EXPECT_EQ(Run({"search", "Docs", "harbour"}).status, 1);

  // An update takes a deleted or rewritten file out without anybody looking at it first; with
  // three of four stored documents removed, it builds the index anew.
  env.WriteFile("docs/keeper.txt", "The keeper retired.");
  // An hour older than the first version: a new descriptor, whatever the clock's resolution.
  std::filesystem::last_write_time(
      docs_ + "/keeper.txt", std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  std::filesystem::remove(docs_ + "/garden.txt");
  // A rewritten file counts twice: the new keeper.txt as added, its old version as removed. With
  // garden.txt that makes 2 removed; harbour.txt is not among them, since the search above already
  // took it out. Of the four documents stored so far only the new keeper.txt is left.
  updated = Run({"update", "Docs"});
  EXPECT_EQ(updated.out, "Docs: updated, 1 checked, 1 added, 2 removed, index compacted\n");
  // The words of the old version must be gone along with it, not just its entry in the count.
  EXPECT_EQ(Run({"search", "Docs", "lighthouse OR tomatoes", "--paths"}).status, 1);
  EXPECT_EQ(Run({"search", "Docs", "retired", "--paths"}).out, docs_ + "/keeper.txt\n");
  // The update has just compacted the index, so this also shows that compacting an already compact
  // index succeeds and keeps its document.
  Outcome compacted = Run({"compact", "Docs"});
  EXPECT_EQ(compacted.status, 0) << compacted.err;
  EXPECT_EQ(compacted.out, "Docs: compacted, 1 document(s)\n");
  EXPECT_EQ(Run({"update", "Docs", "--reindex"}).out, "Docs: re-indexed, 1 document(s)\n");
  EXPECT_EQ(Run({"search", "Docs", "retired", "--paths"}).out, docs_ + "/keeper.txt\n");

  EXPECT_EQ(Run({"schedule", "Docs", "monthly"}).status, 0);
  EXPECT_EQ(Run({"zones"}).out, "Docs\tmonthly\t" + docs_ + "\n");
  EXPECT_EQ(Run({"schedule", "Docs", "live"}).status, 0);
  EXPECT_EQ(Run({"zones"}).out, "Docs\tlive\t" + docs_ + "\n");
  // A word that is no schedule is refused with 2.
  EXPECT_EQ(Run({"schedule", "Docs", "hourly"}).status, 2);

  EXPECT_EQ(Run({"delete", "Docs"}).status, 0);
  EXPECT_EQ(Run({"zones"}).out, "");
  // A zone that does not exist is a mistake in the request, so the status is 2 and not the 1 of a
  // search without hits.
  Outcome missing = Run({"search", "Docs", "lighthouse"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no search zone \"Docs\""), std::string::npos);
}

// An update reads what the zone holds once, and indexes only what changed: a rewritten, a new and
// a deleted file among unchanged ones; an update after it finds nothing to do.
TEST_F(CliTest, AnUpdateTakesTheChangedNewAndDeletedFilesAmongUnchangedOnes) {
  // Eight files beside the two of the fixture give the 10 checked below. Each holds "lighthouse",
  // so the search at the end shows which versions the index kept.
  for (int i = 0; i < 8; ++i) {
    const std::string number = std::to_string(i);
    env.WriteFile("docs/log" + number + ".txt", "Entry " + number + " of the lighthouse log.");
  }
  ASSERT_EQ(Run({"create", "Docs", "--type", "txt", "--dir", docs_}).status, 0);
  EXPECT_EQ(Run({"update", "Docs"}).out, "Docs: updated, 10 checked, 0 added, 0 removed\n");
  // The new text drops "lighthouse" and brings "lamp", so a stale entry would show in one search
  // and a missing one in the other.
  env.WriteFile("docs/log3.txt", "The lamp was replaced.");
  std::filesystem::last_write_time(
      docs_ + "/log3.txt", std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  env.WriteFile("docs/log8.txt", "A lighthouse log for the new year.");
  std::filesystem::remove(docs_ + "/log5.txt");
  // One file went and one came, so 10 are checked again. Added are the new log3 and log8, removed
  // are the old log3 and log5. The line has no "index compacted", unlike the one in the lifecycle
  // test, where most stored documents were removed.
  EXPECT_EQ(Run({"update", "Docs"}).out, "Docs: updated, 10 checked, 2 added, 2 removed\n");
  EXPECT_EQ(Run({"update", "Docs"}).out, "Docs: updated, 10 checked, 0 added, 0 removed\n");
  std::string expected;
  // log3 is missing because its new text lacks the word, log5 because it was deleted, and garden
  // because it never held it. The names stand in sorted order, as the output is compared whole.
  for (const char* name : {"keeper", "log0", "log1", "log2", "log4", "log6", "log7", "log8"}) {
    expected += docs_ + "/" + name + ".txt\n";
  }
  EXPECT_EQ(Run({"search", "Docs", "lighthouse", "--paths", "--sort", "name"}).out, expected);
  EXPECT_EQ(Run({"search", "Docs", "lamp", "--paths"}).out, docs_ + "/log3.txt\n");
}

TEST_F(CliTest, FilesThatCannotBeReadAreNamedAfterTheJob) {
  // Written to the hive before the first run, which reads it from there. The limit of 1 MB is what
  // makes the file below unreadable.
  ASSERT_EQ(RegistryWriteDword(RegRoot::LocalMachine,
                               "SOFTWARE\\Pellona\\The Quarrix!\\3.21.1\\Converters",
                               "MaxFileSizeMB", 1),
            RegResult::Ok);
  // 2 << 20 is 2,097,152 bytes, twice 1 MB.
  env.WriteFile("docs/big.txt", std::string(2 << 20, 'a'));
  // The report goes to stderr, so the count on stdout stays a single line for scripts.
  const std::string named = "1 file(s) could not be read:\n  " + docs_ + "/big.txt\n";
  Outcome created = Run({"create", "Docs", "--type", "txt", "--dir", docs_});
  // A file that cannot be read does not fail the job.
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.out, "Docs: 2 document(s) indexed\n");
  EXPECT_NE(created.err.find(named), std::string::npos) << created.err;
  Outcome updated = Run({"update", "Docs"});
  // The big file is among the 3 checked but not added. It is named again here because each update
  // tries it anew.
  EXPECT_EQ(updated.out, "Docs: updated, 3 checked, 0 added, 0 removed\n");
  EXPECT_NE(updated.err.find(named), std::string::npos) << updated.err;
}

TEST_F(CliTest, ExtendAddsFoldersAndKeepsTheZonesLists) {
  ASSERT_EQ(Run({"create", "Docs", "--type", "txt", "--dir", docs_}).status, 0);
  env.WriteFile("more/ship.txt", "The lighthouse guided the ship.");
  // Holds the word too but is no txt file. Were the zone's list of types not applied to the new
  // folder, the search would find 3 documents.
  env.WriteFile("more/ship.html", "<p>lighthouse in a page</p>");
  Outcome extended = Run({"extend", "Docs", "--dir", env.Path("more")});
  ASSERT_EQ(extended.status, 0) << extended.err;
  // Folders are joined with a semicolon, the added one last.
  EXPECT_EQ(Run({"zones"}).out, "Docs\tweekly\t" + docs_ + ";" + env.Path("more") + "\n");
  Outcome found = Run({"search", "Docs", "lighthouse", "--sort", "folder", "--desc"});
  EXPECT_NE(found.out.find("Found 2 document(s)"), std::string::npos) << found.out;
  EXPECT_LT(found.out.find("ship.txt"), found.out.find("keeper.txt"));  // "more" after "docs"
  EXPECT_EQ(Run({"extend", "Nope", "--dir", docs_}).status, 2);
}

TEST_F(CliTest, UpdateDueTakesOnlyTheZonesWhoseScheduleHasCome) {
  ASSERT_EQ(Run({"create", "Docs", "--type", "txt", "--dir", docs_}).status, 0);
  ASSERT_EQ(Run({"schedule", "Docs", "daily"}).status, 0);
  // Creating the zone counts as its update for today, so a daily schedule has nothing to do yet.
  EXPECT_EQ(Run({"update", "--due"}).out, "");  // updated today: not due

  // Last updated long ago: due.
  const std::string ini = env.Path("data/quarrix/" + UserName() + "/Docs/database.ini");
  std::string text = test::TestEnvironment::ReadFile(ini);
  const size_t at = text.find("LastUpdate=");
  ASSERT_NE(at, std::string::npos) << text;
  // The file's lines end in CR LF. Replacing only up to the CR keeps the line ending and the rest
  // of the file as they were.
  text.replace(at, text.find('\r', at) - at, "LastUpdate=36500");
  // WriteFile takes a path relative to the environment's folder, whereas ReadFile was given the
  // full one, so the folder and the slash after it are cut off.
  env.WriteFile(ini.substr(env.Dir().size() + 1), text);
  Outcome due = Run({"update", "--due"});
  EXPECT_EQ(due.status, 0) << due.err;
  EXPECT_EQ(due.out, "Docs: updated, 2 checked, 0 added, 0 removed\n");
  // The update stored a new date, so the zone is not due a second time.
  EXPECT_EQ(Run({"update", "--due"}).out, "");
}

TEST_F(CliTest, ConvertPrintsTheFieldsOnOneLineEach) {
  // A backslash is written doubled, so that a text holding "\n" and one holding a line break
  // print differently.
  env.WriteFile("docs/slash.txt", "C:\\new and\nnew");
  // The file holds one backslash before "new" and a real line break before the second "new". The
  // first comes out as two backslashes and the letter n, the second as one backslash and n.
  Outcome slashed = Run({"convert", docs_ + "/slash.txt"});
  EXPECT_NE(slashed.out.find("TXT\tC:\\\\new and\\nnew\n"), std::string::npos) << slashed.out;
  Outcome converted = Run({"convert", docs_ + "/keeper.txt"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  // The leading line break pins NAME to the start of a line, so the same text inside another field
  // would not match.
  EXPECT_NE(converted.out.find("\nNAME\t" + docs_ + "/keeper.txt\n"), std::string::npos)
      << converted.out;
  EXPECT_NE(converted.out.find("TXT\tThe lighthouse keeper wrote a journal.\\nStorms"),
            std::string::npos)
      << converted.out;
  EXPECT_EQ(Run({"convert", docs_ + "/none.txt"}).status, 2);
}

TEST_F(CliTest, TranslateHelpAndMistakes) {
  Outcome translated = Run({"translate", "storm AND NOT garden"});
  EXPECT_EQ(translated.status, 0) << translated.err;
  std::vector<std::string> lines;
  // Collects only text that ends in a line break, so four lines also means that the last one is
  // terminated.
  for (size_t start = 0, end; (end = translated.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(translated.out.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 4u) << translated.out;
  EXPECT_TRUE(lines[0].starts_with("dnf: "));
  // Words come out in capitals and in the order of the query, the one behind NOT included.
  EXPECT_EQ(lines[1], "words: STORM,GARDEN");
  EXPECT_TRUE(lines[2].starts_with("code: "));
  EXPECT_EQ(lines[3], "error: 0");
  // Cuts the output from its last "error" to the end, which leaves just the final line.
  EXPECT_EQ(
      Run({"translate", "(storm"}).out.substr(Run({"translate", "(storm"}).out.rfind("error")),
      "error: 1\n");

  EXPECT_EQ(Run({"--help"}).status, 0);
  EXPECT_EQ(Run({"search", "--help"}).status, 0);
  // Asking for help succeeds, but giving no command at all is a mistake, like an unknown command,
  // a search without a query or an unknown type.
  EXPECT_EQ(Run({}).status, 2);
  EXPECT_EQ(Run({"frobnicate"}).status, 2);
  EXPECT_EQ(Run({"search", "Docs"}).status, 2);
  EXPECT_EQ(Run({"create", "X", "--type", "nosuchtype", "--dir", docs_}).status, 2);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

TEST_F(CliTest, InstallPluginRegistersLibrariesAndRefusesOtherFiles) {
  Outcome installed = Run({"install-plugin", QX_TEST_COMPONENT_PATH});
  EXPECT_EQ(installed.status, 0) << installed.err;
  // The child wrote the key and this process reads it back, which works because both use the hives
  // of the test environment.
  EXPECT_EQ(RegistryKeyExists(RegRoot::ClassesRoot, "QxTest.Adder\\CLSID"), RegResult::Ok);

  const std::string text = env.WriteFile("notes.txt", "not a library");
  Outcome refused = Run({"install-plugin", text});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("not a plug-in library"), std::string::npos) << refused.err;

  // The same content as notes.txt under a library's name. The name alone moves the failure from
  // the check of the file to the installation, with another message.
  const std::string broken = env.WriteFile("broken.so", "not a library");
  Outcome failed = Run({"install-plugin", broken});
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find("Plug-ins installation failed !"), std::string::npos) << failed.err;
}

// A zone of every type over documents of the second converter library: each format's words are
// found, with extracts, and the converters are listed by `types`.
TEST_F(CliTest, DocumentsOfEveryFormatAreFound) {
  namespace fs = std::filesystem;
  const std::string office = env.Path("office");
  fs::create_directories(office);
  for (const char* file : {"report.pdf", "report.docx", "report.odt", "report.epub", "sheet.xlsx",
                           "sheet.ods", "sheet.xls", "slides.pptx", "slides.odp",
                           "encrypted.pdf"}) {
    fs::copy_file(std::string(QX_DOCCONV_TEST_DATA) + "/" + file, office + "/" + file);
  }
  Outcome types = Run({"types"});
  // Each line is the converter's name, a tab and its extensions parted by spaces. The line break
  // in the expected text makes sure that no further extension follows.
  for (const char* line : {"PdfConv\t.PDF\n", "OoxmlConv\t.DOCX .XLSX .PPTX\n",
                           "OdfConv\t.ODT .ODS .ODP\n", "EpubConv\t.EPUB\n", "XlsConv\t.XLS\n"}) {
    EXPECT_NE(types.out.find(line), std::string::npos) << types.out;
  }

  Outcome created = Run({"create", "Office", "--type", "all", "--dir", office});
  ASSERT_EQ(created.status, 0) << created.err;
  // Ten files were copied. The encrypted one cannot be read, so it is named on stderr and left out
  // of the count.
  EXPECT_EQ(created.out, "Office: 9 document(s) indexed\n");
  EXPECT_NE(created.err.find(office + "/encrypted.pdf"), std::string::npos) << created.err;

  struct Query {
    const char* words;
    std::vector<const char*> files;
  };
  const Query queries[] = {
      {"lighthouse", {"report.pdf", "report.docx", "report.odt", "report.epub"}},
      {"\xD0\xBC\xD0\xB0\xD1\x8F\xD0\xBA AND zurich",  // маяк
       {"report.pdf", "report.docx", "report.odt", "report.epub"}},
      {"lanterns AND \xD0\xB2\xD0\xB5\xD1\x80\xD1\x91\xD0\xB2\xD0\xBA\xD0\xB0",  // верёвка
       {"sheet.xlsx", "sheet.ods", "sheet.xls"}},
      {"fireworks AND permits", {"slides.pptx", "slides.odp"}},
  };
  for (const Query& query : queries) {
    Outcome found = Run({"search", "Office", query.words, "--paths"});
    ASSERT_EQ(found.status, 0) << query.words << ": " << found.err;
    // The number of lines together with the search for every path below proves the exact set of
    // hits, in whatever order they come.
    EXPECT_EQ(std::count(found.out.begin(), found.out.end(), '\n'),
              static_cast<std::ptrdiff_t>(query.files.size()))
        << query.words << ": " << found.out;
    // The line break after the name matters: without it sheet.xls would also match within
    // sheet.xlsx.
    for (const char* file : query.files) {
      EXPECT_NE(found.out.find(office + "/" + file + "\n"), std::string::npos)
          << query.words << ": " << found.out;
    }
  }
  Outcome extract = Run({"search", "Office", "oysters"});
  EXPECT_NE(extract.out.find("mentions **oysters** and seaweed"), std::string::npos) << extract.out;
}

// A zone built by the installed program with its conversion workers (several processors) holds
// the same index files, byte for byte, and answers the same as one built on one processor.
TEST_F(CliTest, ConversionWorkersLeaveTheIndexAsOneProcessorBuildsIt) {
  namespace fs = std::filesystem;
  // With a single processor both runs would build the index the same way and the comparison would
  // show nothing. The temporary object is gone before the next statement.
  if (test::ProcessorsLimited(1).Available() < 2) GTEST_SKIP() << "one processor: no workers";
  const std::string mixed = env.Path("mixed");
  // Twelve files in each of four folders, 48 in all. The number in keeper.htm makes the copies
  // differ, so documents stored in another order would change the index.
  for (int copy = 0; copy < 4; ++copy) {
    const std::string folder = mixed + "/" + std::to_string(copy);
    fs::create_directories(folder);
    for (const char* file : {"report.pdf", "report.docx", "report.odt", "report.epub",
                             "sheet.xlsx", "sheet.ods", "sheet.xls", "slides.pptx", "slides.odp",
                             "encrypted.pdf", "report.txt"}) {
      fs::copy_file(std::string(QX_DOCCONV_TEST_DATA) + "/" + file, folder + "/" + file);
    }
    env.WriteFile("mixed/" + std::to_string(copy) + "/keeper.htm",
                  "<p>lighthouse keeper number " + std::to_string(copy) + "</p>");
  }
  // Every index file of the data folder with its bytes; the creation time an "HZ" file header
  // holds (bytes 6 to 9) is left out.
  const auto index_files = [&] {
    std::map<std::string, std::string> files;
    const std::string data = env.Path("data/quarrix");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
      if (!entry.is_regular_file()) continue;
      std::string bytes;
      // An expectation, since ASSERT macros need a function returning void and this one returns
      // the map.
      EXPECT_TRUE(ReadWholeFile(entry.path(), bytes));
      // Overwrites the four bytes in place, so the length and all other offsets stay. The size
      // check keeps a shorter file from being lengthened: one of 8 bytes would grow to 10.
      if (bytes.starts_with("HZ") && bytes.size() >= 10) bytes.replace(6, 4, 4, '\0');
      files[fs::relative(entry.path(), data)] = bytes;
    }
    return files;
  };
  std::map<std::string, std::string> index[2];
  std::string answers[2];
  for (const int run : {0, 1}) {
    // A named object, so the limit holds for the whole pass, searches included. The first pass on
    // one processor gives the reference, the second runs with four.
    const test::ProcessorsLimited limited(run == 0 ? 1 : 4);
    Outcome created = Run({"create", "Mixed", "--type", "all", "--dir", mixed});
    ASSERT_EQ(created.status, 0) << created.err;
    // Includes stderr, so the files that could not be read must also be reported alike and in the
    // same order.
    answers[run] = created.out + created.err;
    for (const char* query : {"lighthouse", "lanterns OR fireworks", "keeper AND NOT number",
                              "NAME:report*"}) {
      for (const std::vector<std::string>& form :
           {std::vector<std::string>{"search", "Mixed", query, "--paths"},
            {"search", "Mixed", query, "--json"}}) {
        answers[run] += Run(form).out;
      }
    }
    // Must be taken before the zone is deleted below. The deletion in turn frees the name, as a
    // second create under the same name would be refused.
    index[run] = index_files();
    ASSERT_EQ(Run({"delete", "Mixed"}).status, 0);
  }
  EXPECT_EQ(answers[1], answers[0]);
  // Has to come before the loop, because looking up a missing file with [] adds it to the map and
  // would even out the sizes.
  ASSERT_EQ(index[1].size(), index[0].size());
  // Compares inside EXPECT_TRUE so that a difference prints the file's name and not its binary
  // content.
  for (const auto& [file, bytes] : index[0]) EXPECT_TRUE(index[1][file] == bytes) << file;
}

// Every type also means files of any other extension: the plain text converter reads those that
// are text, the universal converter the rest.
TEST_F(CliTest, AllTypesAlsoTakeFilesOfAnyOtherExtension) {
  const std::string other = env.Path("other");
  env.WriteFile("other/build.py", "print('beacon')\n");
  env.WriteFile("other/Makefile", "all:\n\techo beacon\n");
  // The length 5 is given because the literal holds zero bytes; without it the string would end
  // after three. The word between control bytes and 64 zeros is what the universal converter has
  // to dig out.
  env.WriteFile("other/blob.bin", std::string("\x7F\x01\x02\0\0", 5) + "beacon signal" +
                                      std::string(64, '\0'));
  ASSERT_EQ(Run({"create", "Other", "--type", "all", "--dir", other}).status, 0);
  Outcome found = Run({"search", "Other", "beacon", "--paths"});
  // The expected order is by byte value: the capital M comes before the small letters, and "bl"
  // before "bu".
  EXPECT_EQ(found.out, other + "/Makefile\n" + other + "/blob.bin\n" + other + "/build.py\n")
      << found.err;
  // Only what was asked for without "all".
  ASSERT_EQ(Run({"create", "Python", "--type", "py", "--dir", other}).status, 0);
  EXPECT_EQ(Run({"search", "Python", "beacon", "--paths"}).out, other + "/build.py\n");
}

// Registering the converter library again, as a plug-in, lists its converters once.
TEST_F(CliTest, InstallPluginListsTheLibrarysConvertersOnce) {
  const std::string program = env.Path("prefix/lib/quarrix");
  const std::string ini = program + "/DS_QX.ini";
  std::vector<std::string> installed;
  IniReadList(ini, "Converters", installed);
  ASSERT_EQ(installed.size(), 10u);
  // Keeps the first five of ten entries. The check of `types` below confirms that the document
  // converters are gone, so their return must come from the plug-in installation.
  const std::vector<std::string> without(installed.begin(), installed.begin() + 5);
  ASSERT_EQ(IniWriteList(ini, "Converters", without), QX_OK);
  ASSERT_EQ(Run({"types"}).out.find("PdfConv"), std::string::npos);

  // The first pass puts the missing entries back, the second finds them present and must add
  // nothing. Comparing whole lists also fixes their order.
  for (int run = 0; run < 2; ++run) {
    Outcome plugged = Run({"install-plugin", program + "/libQXDocConv.so"});
    ASSERT_EQ(plugged.status, 0) << plugged.err;
    std::vector<std::string> listed;
    IniReadList(ini, "Converters", listed);
    EXPECT_EQ(listed, installed);
  }
  EXPECT_NE(Run({"types"}).out.find("PdfConv\t.PDF\n"), std::string::npos);
}

// A UTF-8 letter with accented words: a query finds them by either spelling, typed with or
// without the accents, and a leftover piece of a word finds nothing.
TEST_F(CliTest, AccentedWordsAreFoundByEitherSpelling) {
  // UTF-8 is written as hex escapes. An escape takes in every hex digit that follows it, so a
  // letter from a to f right after one would need the literal split in two.
  env.WriteFile("docs/visit.txt", "Herr M\xC3\xBCller besucht das Caf\xC3\xA9 in Z\xC3\xBCrich.");
  ASSERT_EQ(Run({"create", "Docs", "--type", "txt", "--dir", docs_}).status, 0);
  for (const char* query : {"M\xC3\xBCller", "Muller", "Z\xC3\xBCrich", "zurich",
                            "caf\xC3\xA9 AND m\xC3\xBCller", "NAME:visit"}) {
    Outcome found = Run({"search", "Docs", query});
    EXPECT_EQ(found.status, 0) << query << ": " << found.err;
    EXPECT_NE(found.out.find(docs_ + "/visit.txt"), std::string::npos) << query << ": " << found.out;
  }
  // What would be left of Zürich and Müller if the index broke words at the accented letter.
  for (const char* leftover : {"rich", "ller"})
    EXPECT_EQ(Run({"search", "Docs", leftover}).status, 1) << leftover;

  // The extract shows the document's own letters, marked wherever either spelling found them.
  const Outcome plain = Run({"search", "Docs", "muller OR zurich"});
  // The query is typed without accents and in small letters, yet the extract keeps the document's
  // spelling and marks whole words.
  EXPECT_NE(plain.out.find("Herr **M\xC3\xBCller** besucht das Caf\xC3\xA9 in **Z\xC3\xBCrich**."),
            std::string::npos)
      << plain.out;
  const Outcome json = Run({"search", "Docs", "M\xC3\xBCller", "--json"});
  EXPECT_NE(json.out.find("\"marks\":[\"M\xC3\xBCller\"]"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"header\":\"Herr M\xC3\xBCller besucht"), std::string::npos) << json.out;
}

}  // namespace
}  // namespace qx
