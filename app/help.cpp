/*
 * Builds a help page's path from the folder and context, so 1010 gives help/1010.html, and opens
 * the page if it exists.
 */
#include "app/help.h"

#include "app/desktop_open.h"

#include "platform/files.h"

namespace qx {

std::string HelpPagePath(const std::string& program_path, int context) {
  return JoinPath(JoinPath(program_path, "help"), std::to_string(context) + ".html");
}

bool ShowHelpTopic(const std::string& program_path, int context) {
  const std::string page = HelpPagePath(program_path, context);
  return FileExists(page) && OpenOnDesktop(nullptr, page);
}

}  // namespace qx
