#include "app/help.h"

#include "platform/files.h"
#include "platform/shell.h"
#include "search/program_state.h"

namespace qx {

std::string HelpPagePath(int context) {
  return JoinPath(JoinPath(ProgramPath, "help"), std::to_string(context) + ".html");
}

bool ShowHelpTopic(int context) {
  const std::string page = HelpPagePath(context);
  return FileExists(page) && ShellOpen(page);
}

}  // namespace qx
