// The shell's "open" verb in the windows: the desktop's handler for a file, folder or address
// (xdg-open, from an argument vector), watched until it ends (platform/shell.h SpawnWatched). When it ends with a failure (no
// program for the target, or none could be started) the user is told so with a warning that names
// the target, owned by `owner` while that window lives (screen-centred otherwise). The handler
// may run for as long as the user keeps the document open; the program never waits for it and
// leaves it running when it ends. User-interface thread only.
#pragma once

#include <QString>

#include <string>

class QWidget;

namespace qx {

// The warning shown when target could not be opened.
QString CannotOpenText(const QString& target);

// False when xdg-open could not be started at all (the warning is shown then too).
bool OpenOnDesktop(QWidget* owner, const std::string& target);

}  // namespace qx
