/*
 * Turns a macro text into autostart files in two passes. The first pass reads every line into a
 * list of actions and gives up at the first one it cannot accept, so nothing on disk has changed
 * by then. The second pass carries the actions out in macro order, each writing or removing one
 * file named after its title. The parsing helpers pass views into the macro text, which must
 * outlive them; the actions own copies. On the way out, a command line is quoted argument by
 * argument and then escaped as a whole.
 */
#include "platform/startup_group.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/files.h"
#include "platform/system_info.h"

namespace qx {
namespace {

constexpr std::string_view kStartupGroup = "Startup";
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

struct StartupAction {
  bool add = false;
  std::string title;
  std::vector<std::string> argv;  // add only
};

// The title becomes a file name, so this check keeps the entry inside the autostart folder. Bytes
// from 0x80 up pass, which lets UTF-8 titles through.
bool IsAcceptableTitle(std::string_view title) {
  if (title.empty() || title.front() == '.' || title.find('/') != std::string_view::npos) return false;
  for (const char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// Removes blanks only; tabs stay part of the text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The text without surrounding double quotes, when it has them.
std::string_view Unquote(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// Splits at commas outside double quotes; nullopt when a quote is left open.
std::optional<std::vector<std::string_view>> SplitArguments(std::string_view text) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ',' && !quoted) {
      // The parts keep their quotes: "Startup",7 gives "Startup" with its quotes and 7. Callers
      // remove them with Unquote.
      parts.push_back(Trim(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (quoted) return std::nullopt;
  parts.push_back(Trim(text.substr(start)));
  return parts;
}

// "program args" or "\"program with blanks\" args" as an argument vector.
std::optional<std::vector<std::string>> SplitCommandLine(std::string_view line) {
  line = Trim(line);
  std::vector<std::string> argv;
  if (!line.empty() && line.front() == '"') {
    const size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    argv.emplace_back(line.substr(1, close - 1));
    line.remove_prefix(close + 1);
    // The closing quote must end the program name: "a b"c is refused, while "a b" c gives the two
    // arguments a b and c.
    if (!line.empty() && line.front() != ' ') return std::nullopt;
  } else {
    const size_t blank = line.find(' ');
    argv.emplace_back(line.substr(0, blank));
    line.remove_prefix(blank == std::string_view::npos ? line.size() : blank);
  }
  if (argv.front().empty()) return std::nullopt;
  // Trimming in each round swallows runs of blanks, so no empty argument arises. Quotes have no
  // meaning here: they stay in the argument and do not join words.
  while (!(line = Trim(line)).empty()) {
    const size_t blank = line.find(' ');
    argv.emplace_back(line.substr(0, blank));
    line.remove_prefix(blank == std::string_view::npos ? line.size() : blank);
  }
  return argv;
}

// One macro line: its command name and the text between the parentheses.
std::optional<std::pair<std::string_view, std::string_view>> SplitCommand(std::string_view line) {
  line = Trim(line);
  // Four characters are the least that can hold both bracket pairs, as in [()].
  if (line.size() < 4 || line.front() != '[' || line.back() != ']') return std::nullopt;
  line = line.substr(1, line.size() - 2);
  const size_t open = line.find('(');
  // The text runs from the first "(" to the last ")", so the arguments may hold parentheses
  // themselves. With ")" at the end, the "(" found lies before it and the length below cannot go
  // negative.
  if (open == std::string_view::npos || line.back() != ')') return std::nullopt;
  return std::pair{Trim(line.substr(0, open)), line.substr(open + 1, line.size() - open - 2)};
}

// Reads the whole macro into actions; nullopt when any line is not understood or refused.
std::optional<std::vector<StartupAction>> ParseMacro(std::string_view macro) {
  std::vector<StartupAction> actions;
  bool in_startup = false;
  while (!macro.empty()) {
    const size_t end = macro.find('\n');
    std::string_view line = macro.substr(0, end);
    macro.remove_prefix(end == std::string_view::npos ? macro.size() : end + 1);
    // Lines are split at LF, so a CR LF ending leaves a CR that would hide the closing bracket.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Trim(line).empty()) continue;
    const auto command = SplitCommand(line);
    if (!command) return std::nullopt;
    const auto [name, arguments] = *command;
    if (name == "ShowGroup") {
      const auto parts = SplitArguments(arguments);
      if (!parts || parts->size() != 2) return std::nullopt;
      // Naming another group is not an error in itself, but it switches the state off, and an item
      // command after it refuses the whole macro.
      in_startup = Unquote(parts->front()) == kStartupGroup;
      continue;
    }
    if (!in_startup) return std::nullopt;
    StartupAction action;
    if (name == "AddItem") {
      // Searching from the end leaves commas in the command line alone: /opt/q -x a,b,Tool gives
      // the command /opt/q -x a,b and the title Tool. SplitArguments serves here only to refuse an
      // open quote.
      const size_t comma = arguments.rfind(',');
      if (comma == std::string_view::npos || !SplitArguments(arguments)) return std::nullopt;
      auto argv = SplitCommandLine(arguments.substr(0, comma));
      if (!argv) return std::nullopt;
      action.add = true;
      action.argv = std::move(*argv);
      action.title = std::string(Unquote(Trim(arguments.substr(comma + 1))));
    } else if (name == "DeleteItem") {
      action.title = std::string(Unquote(Trim(arguments)));
    } else {
      return std::nullopt;
    }
    // Deletions are checked too, since their title also becomes a path, one that is passed to
    // unlink.
    if (!IsAcceptableTitle(action.title)) return std::nullopt;
    actions.push_back(std::move(action));
  }
  return actions;
}

// A desktop-entry string value: backslash and line breaks escaped.
std::string EscapeString(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\t': escaped += "\\t"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string QuoteExecArgument(std::string_view argument) {
  std::string quoted;
  const bool needs_quotes =
      argument.empty() || argument.find_first_of(kReservedInExec) != std::string_view::npos;
  if (needs_quotes) quoted += '"';
  for (const char c : argument) {
    // These four characters are all in kReservedInExec, so an argument holding one always gets the
    // quotes in which the backslash has its meaning.
    if (needs_quotes && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
    // Doubled with or without quotes, because a single "%" starts a field code in an Exec value.
    // The argument 5% $x becomes "5%% \$x", quotes included.
    if (c == '%') quoted += '%';
  }
  if (needs_quotes) quoted += '"';
  return quoted;
}

bool Carry(const StartupAction& action) {
  const std::string path = StartupEntryPath(action.title);
  // ENOENT counts as success, so deleting the same title twice is harmless.
  if (!action.add) return unlink(path.c_str()) == 0 || errno == ENOENT;
  // The autostart folder may not exist yet, and the entry cannot be written without it.
  if (!MakeDirectories(FileFolderPart(path))) return false;
  const std::string entry = "[Desktop Entry]\nType=Application\nName=" + EscapeString(action.title) +
                            "\nExec=" + DesktopExecValue(action.argv) + "\nTerminal=false\n";
  return ReplaceFileAtomically(path, entry);
}

}  // namespace

std::string StartupEntryPath(std::string_view title) {
  return JoinPath(JoinPath(ConfigHome(), "autostart"), std::string(title) + ".desktop");
}

std::string DesktopExecValue(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& argument : argv) {
    // An empty first argument is quoted as "", so the line is not empty after it and the separator
    // is still added.
    if (!line.empty()) line += ' ';
    line += QuoteExecArgument(argument);
  }
  // Escaping comes second because a reader undoes it first. A lone $ is quoted as "\$" and then
  // stored as "\\$"; in the other order the backslash from the quoting would be lost on reading.
  return EscapeString(line);
}

bool RunStartupMacro(std::string_view macro) {
  const auto actions = ParseMacro(macro);
  if (!actions) return false;
  bool done = true;
  // Carry stands on the left so that it runs even after a failure. Actions already done are not
  // undone when a later one fails.
  for (const StartupAction& action : *actions) done = Carry(action) && done;
  return done;
}

}  // namespace qx
