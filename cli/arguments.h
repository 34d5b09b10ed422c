// The command line of quarrix-cli: a command, its positional words and its options. An option is
// "--name"; the options that take values ("--type", "--dir", "--exclude") take every following
// word up to the next option, "--page" and "--sort" take one word, the others none. Unknown
// options and missing values are errors (`Error` holds the text). Pure parsing, nothing else.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qx::cli {

struct Arguments {
  std::string Command;
  std::vector<std::string> Words;
  std::map<std::string, std::vector<std::string>> Options;
  std::string Error;

  bool Has(const std::string& name) const { return Options.count(name) != 0; }
  const std::vector<std::string>& Values(const std::string& name) const;
  std::string Value(const std::string& name, const std::string& fallback) const;
};

Arguments ParseArguments(const std::vector<std::string>& args);

}  // namespace qx::cli
