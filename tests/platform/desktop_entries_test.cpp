// Desktop entries: parsing, the handlers of a MIME type from a fixture of XDG folders, and the
// argument vector built from an Exec command (any bytes: fuzz/fuzz_desktop_entry.cpp).
#include "platform/desktop_entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/platform/scoped_env.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

// The backslashes here pass through two layers. The compiler turns \\s into \s, which the parser
// then reads as a space, so Name becomes Text Viewer. The Name[de] line must not replace the plain
// Name, and the Exec and Name of the later action group must not leak into the entry.
TEST(DesktopEntryTest, ParsesTheEntryGroupOnly) {
  const std::optional<DesktopEntry> entry = ParseDesktopEntry(
      "# comment\r\n[Desktop Entry]\r\nName = Text\\sViewer\r\nName[de]=Betrachter\r\n"
      "Exec=view \\\\\"a b\\\\\" %f\r\nMimeType=text/plain;text/x-c\\;odd;;\r\n"
      "NoDisplay=true\r\n[Desktop Action New]\r\nExec=other\r\nName=Other\r\n");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->Name, "Text Viewer");
  // Only the escaping of the entry file is undone at this stage: two backslashes before a quote
  // become one. The remaining backslash belongs to the quoting rules of the command line, which
  // ExecArguments applies later.
  EXPECT_EQ(entry->Exec, "view \\\"a b\\\" %f");
  // An escaped semicolon stays inside its item, and the empty items left by the closing semicolons
  // are dropped.
  EXPECT_EQ(entry->MimeTypes, (std::vector<std::string>{"text/plain", "text/x-c;odd"}));
  EXPECT_TRUE(entry->NoDisplay);
  EXPECT_FALSE(entry->Hidden);
  // NoDisplay does not make an entry unusable, while Hidden does, as the last check of this test
  // shows.
  EXPECT_TRUE(entry->Usable());

  // The entry group must be present for a result, but it may be empty. The Hidden case below also
  // ends without a line break, so the last line has to count.
  EXPECT_FALSE(ParseDesktopEntry("[Desktop Action X]\nExec=x\n"));
  EXPECT_FALSE(ParseDesktopEntry(""));
  EXPECT_TRUE(ParseDesktopEntry("[Desktop Entry]\n"));
  const std::optional<DesktopEntry> hidden = ParseDesktopEntry("[Desktop Entry]\nExec=x\nHidden=true");
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->Usable());
}

TEST(ExecArgumentsTest, FieldCodesQuotingAndThePathAsOneArgument) {
  // The path holds a space and shell syntax. It has to arrive as one unchanged element of the
  // vector, because splitting or expanding it would alter the file name or run a command.
  const std::string path = "/home/u/a b;$(touch x)`id`.txt";
  struct Case {
    std::string exec;
    std::vector<std::string> argv;
  };
  // Inside double quotes a backslash before a quote or a dollar sign is removed, and $HOME is not
  // expanded. The codes %i, %c and %k vanish without leaving empty arguments. A quoted %f does not
  // count as a file code, so the path is still appended. An unterminated quote gives an empty
  // vector, the same as an empty command.
  const std::vector<Case> cases = {
      {"viewer %f", {"viewer", path}},
      {"viewer %U --new", {"viewer", path, "--new"}},
      {"viewer --file=%u", {"viewer", "--file=" + path}},
      {"viewer %F %f", {"viewer", path}},  // one file, once
      {"viewer %i %c %k -x %f", {"viewer", "-x", path}},
      {"viewer", {"viewer", path}},  // no file code: the path goes last
      {"\"/opt/my app/run\" \"a \\\"q\\\" \\$HOME\" 100%%", {"/opt/my app/run", "a \"q\" $HOME", "100%", path}},
      {"sh -c 'echo %f'", {"sh", "-c", "'echo", path + "'"}},  // single quotes mean nothing
      {"viewer \"%f\"", {"viewer", "%f", path}},  // codes inside quotes stay literal
      {"viewer \"unterminated", {}},
      {"", {}},
      {"   %f", {path}},
  };
  for (const Case& c : cases) EXPECT_EQ(ExecArguments(c.exec, path), c.argv) << c.exec;
}

class MimeHandlersTest : public test::QuarrixTest {
 protected:
  // The base class is built first, so env can already supply paths here. The relative item stands
  // between two absolute data folders, since the XDG rules tell readers to ignore such items.
  MimeHandlersTest()
      : home_("XDG_DATA_HOME", env.Path("home").c_str()),
        dirs_("XDG_DATA_DIRS", (env.Path("sys") + ":relative:" + env.Path("sys2")).c_str()),
        config_("XDG_CONFIG_HOME", env.Path("config").c_str()),
        path_("PATH", env.Path("bin").c_str()) {}

  void Entry(const std::string& folder, const std::string& name, const std::string& body) {
    env.WriteFile(folder + "/applications/" + name, "[Desktop Entry]\nType=Application\n" + body);
  }

  std::vector<std::string> Ids(const std::vector<DesktopEntry>& entries) {
    std::vector<std::string> ids;
    for (const DesktopEntry& entry : entries) ids.push_back(entry.Id);
    return ids;
  }

  test::ScopedEnv home_, dirs_, config_, path_;  // PATH without xdg-mime: the list files decide
};

TEST_F(MimeHandlersTest, DefaultsAddedCachedAndDeclaredHandlersInOrder) {
  Entry("home", "mine.desktop", "Name=Mine\nExec=mine %f\n");
  // The id of a file in a subfolder joins the folder and the name with a hyphen, so this one is
  // listed as vendor-editor.desktop.
  Entry("sys", "vendor/editor.desktop", "Name=Editor\nExec=editor %F\nMimeType=text/plain;\n");
  Entry("sys", "viewer.desktop", "Name=Viewer\nExec=viewer %u\n");
  Entry("sys", "declared.desktop", "Name=Declared\nExec=declared\nMimeType=text/plain\n");
  Entry("sys", "gone.desktop", "Name=Gone\nExec=gone %f\nMimeType=text/plain\nHidden=true\n");
  Entry("sys", "unwanted.desktop", "Name=Unwanted\nExec=u %f\nMimeType=text/plain\n");
  Entry("sys2", "viewer.desktop", "Name=Shadowed\nExec=shadowed %f\n");
  // The first default has no entry file, so the search must go on to mine.desktop rather than
  // stop.
  env.WriteFile("config/mimeapps.list",
                "[Default Applications]\ntext/plain=missing.desktop;mine.desktop\n"
                "[Removed Associations]\ntext/plain=unwanted.desktop\n");
  env.WriteFile("sys/applications/mimeapps.list",
                "[Added Associations]\ntext/plain=vendor-editor.desktop;\n");
  env.WriteFile("sys/applications/mimeinfo.cache",
                "[MIME Cache]\ntext/plain=viewer.desktop;unwanted.desktop;gone.desktop\n"
                "image/png=viewer.desktop\n");

  // The order follows the sources: default, added association, cache, then MimeType declarations.
  // The editor is both added and declared but appears once. The removed and the hidden entries
  // stay out although the cache names them and they declare the type.
  EXPECT_EQ(Ids(EntriesForMimeType("text/plain")),
            (std::vector<std::string>{"mine.desktop", "vendor-editor.desktop", "viewer.desktop",
                                      "declared.desktop"}));
  const std::vector<DesktopEntry> png = EntriesForMimeType("image/png");
  ASSERT_EQ(png.size(), 1u);
  EXPECT_EQ(png[0].Name, "Viewer");  // the first data folder wins
  EXPECT_TRUE(EntriesForMimeType("application/x-none").empty());

  const std::optional<DesktopEntry> fallback = DefaultEntryForMimeType("text/plain");
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->Id, "mine.desktop");
  // Viewer handles this type through the cache, yet that does not make it a default.
  EXPECT_FALSE(DefaultEntryForMimeType("image/png"));
  ASSERT_TRUE(FindDesktopEntry("vendor-editor.desktop"));
  EXPECT_EQ(FindDesktopEntry("vendor-editor.desktop")->Exec, "editor %F");
}

TEST_F(MimeHandlersTest, TheDefaultIsWhatXdgMimeNames) {
  Entry("sys", "viewer.desktop", "Exec=viewer %f\n");
  Entry("sys", "other.desktop", "Exec=other %f\n");
  env.WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=other.desktop\n");
  // PATH holds only this folder, so the script names its shell by full path and relies on echo
  // being built into the shell. Its answer must beat other.desktop from the list file.
  env.WriteFile("bin/xdg-mime", "#!/bin/sh\necho viewer.desktop\n");
  chmod(env.Path("bin/xdg-mime").c_str(), 0755);
  const std::optional<DesktopEntry> entry = DefaultEntryForMimeType("text/plain");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->Id, "viewer.desktop");
}

TEST_F(MimeHandlersTest, OversizedFilesAreRefused) {
  // The filler is one long comment line, so the entry would be valid if its size were ignored. The
  // header and keys push the file past the limit.
  Entry("sys", "big.desktop", "Exec=big %f\nMimeType=text/plain\n" +
                                  std::string(kMaxDesktopFileSize, '#'));
  EXPECT_TRUE(EntriesForMimeType("text/plain").empty());
  EXPECT_FALSE(FindDesktopEntry("big.desktop"));
}

}  // namespace
}  // namespace qx
