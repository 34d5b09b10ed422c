/*
 * Maps a help context to its page, so 1010 under "/opt/q" is "/opt/q/help/1010.html", and opens
 * that page.
 */
#include "app/help.h"

#include "platform/files.h"
#include "platform/shell.h"

namespace qx {

std::string HelpPagePath(const std::string& program_path, int context) {
  return JoinPath(JoinPath(program_path, "help"), std::to_string(context) + ".html");
}

bool ShowHelpTopic(const std::string& program_path, int context) {
  const std::string page = HelpPagePath(program_path, context);
  // A missing page returns false before ShellOpen is tried.
  return FileExists(page) && ShellOpen(page);
}

}  // namespace qx
