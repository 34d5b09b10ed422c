/*
 * Sorts command line words into a command, free words and options with their values; parsing stops
 * at the first error, and what was read before it stays in the result.
 */
#include "cli/arguments.h"

#include <set>

namespace qx::cli {
namespace {

const std::set<std::string> kListOptions = {"type", "dir", "exclude"};
const std::set<std::string> kValueOptions = {"page", "sort"};
const std::set<std::string> kFlags = {"desc", "json", "paths", "due", "reindex", "help"};

}  // namespace

const std::vector<std::string>& Arguments::Values(const std::string& name) const {
  // The result is a reference, so an option that was not given needs an empty list that outlives
  // the call.
  static const std::vector<std::string> kNone;
  const auto it = Options.find(name);
  return it == Options.end() ? kNone : it->second;
}

std::string Arguments::Value(const std::string& name, const std::string& fallback) const {
  const std::vector<std::string>& values = Values(name);
  return values.empty() ? fallback : values.front();
}

Arguments ParseArguments(const std::vector<std::string>& args) {
  Arguments parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h") {
      // Naming the key is enough: a flag is recorded as an entry with no values.
      parsed.Options["help"];
      continue;
    }
    if (!arg.starts_with("--") || arg.size() == 2) {
      if (parsed.Command.empty()) {
        parsed.Command = arg;
      } else {
        parsed.Words.push_back(arg);
      }
      continue;
    }
    const std::string name = arg.substr(2);
    std::vector<std::string>& values = parsed.Options[name];
    if (kFlags.count(name) != 0) continue;
    const bool list = kListOptions.count(name) != 0;
    if (!list && kValueOptions.count(name) == 0) {
      parsed.Error = "unknown option " + arg;
      return parsed;
    }
    // A list option takes every word up to the next "--": "--type doc pdf --desc" gives two
    // values. A value option takes one, so "--page 2 report" leaves report to be the command or a
    // word.
    while (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
      values.push_back(args[++i]);
      if (!list) break;
    }
    if (values.empty()) {
      parsed.Error = "option " + arg + " needs a value";
      return parsed;
    }
  }
  return parsed;
}

}  // namespace qx::cli
