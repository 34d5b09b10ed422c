// quarrix-sample-search: shows that an installation works without a display. It indexes the
// installed sample documents (<program folder>/samples) as a zone in a scratch folder, answers a
// query and prints the hits; the user's own settings and zones are not touched.
//
//   quarrix-sample-search [QUERY]      (default query: lighthouse)
//
// The installation is found through the machine hive ("Path"), as the program finds it. Exit
// status 0 when the query found documents, 1 otherwise.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/descriptor.h"
#include "common/dos_date.h"
#include "engine/result_codes.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/system_info.h"
#include "search/settings_registry.h"
#include "search/si_qx.h"

namespace qx {
namespace {

constexpr const char* kZone = "Samples";

// A scratch folder for the zone's index and a user hive of its own, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    const std::string temp = GetEnv("TMPDIR").empty() ? "/tmp" : GetEnv("TMPDIR");
    std::string pattern = JoinPath(temp, "quarrix-samples-XXXXXX");
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// "Name.EXT" lines for every extension of every converter ("Name|.EXT|.EXT2" entries).
std::string AllFileTypes(const std::vector<std::string>& converters) {
  std::string types;
  for (const std::string& entry : converters) {
    const size_t bar = entry.find('|');
    if (bar == std::string::npos) continue;
    const std::string name = entry.substr(0, bar);
    for (size_t start = bar + 1; start < entry.size();) {
      const size_t end = std::min(entry.find('|', start), entry.size());
      if (end > start) types += (types.empty() ? "" : "\r\n") + name + entry.substr(start, end - start);
      start = end + 1;
    }
  }
  return types;
}

int Run(const std::string& query) {
  const std::string key(SettingsKey);
  std::string program;
  if (RegistryReadString(RegRoot::LocalMachine, key, "Path", program) != RegResult::Ok ||
      program.empty()) {
    std::fprintf(stderr, "Quarrix is not set up in %s: run quarrix-setup\n",
                 HivePath(RegRoot::LocalMachine).c_str());
    return 1;
  }
  const ScratchFolder scratch;
  if (scratch.Path().empty()) {
    std::fprintf(stderr, "cannot make a scratch folder\n");
    return 1;
  }
  setenv("QUARRIX_USER_HIVE", JoinPath(scratch.Path(), "user.reg").c_str(), 1);
  RegistryWriteString(RegRoot::CurrentUser, key, "DBPath", JoinPath(scratch.Path(), "db"));

  TSI_QX si(program, key);
  if (si.StartStatus != QX_OK || si.ReloadConverters() != QX_OK) {
    std::fprintf(stderr, "the engine does not start (%d)\n", si.StartStatus);
    return 1;
  }
  const std::string samples = JoinPath(program, "samples");
  const int32_t created = si.CreateBase(kZone, AllFileTypes(si.Converters), samples, "");
  if (created != QX_OK) {
    std::fprintf(stderr, "cannot index %s (%d)\n", samples.c_str(), created);
    return 1;
  }
  std::printf("Indexed %u sample documents from %s\n", si.DoneDocs, samples.c_str());

  std::vector<std::string> words;
  std::vector<std::string> hits;
  const int32_t found = si.Search(kZone, Utf8ToAnsi(query), words, hits);
  std::printf("Query \"%s\": %s\n", query.c_str(),
              found == QX_OK ? (std::to_string(hits.size()) + " document(s)").c_str()
                             : ("error " + std::to_string(found)).c_str());
  for (const std::string& hit : hits) {
    const DescriptorParts parts = ParseDescriptor(hit);
    std::printf("  %s  %s\n", FormatDosDate(static_cast<uint16_t>(parts.Number)).c_str(),
                parts.Path.c_str());
  }
  return found == QX_OK && !hits.empty() ? 0 : 1;
}

}  // namespace
}  // namespace qx

int main(int argc, char** argv) {
  std::string query = "lighthouse";
  if (argc > 1) {
    query.clear();
    for (int i = 1; i < argc; ++i) query += (i > 1 ? " " : "") + std::string(argv[i]);
  }
  return qx::Run(query);
}
