// The single-instance rule of the window program: one running `quarrix` per user.
//
// The first instance holds a lock file ("quarrix-<uid>.lock") in the user's runtime folder for its
// whole life; a later start finds it held and must end at once with exit code 0, without making a window
// and without disturbing the running one. A lock left behind by a crashed instance is stale and is
// taken over. The lock is released when the returned object is destroyed.
#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace qx {

// $XDG_RUNTIME_DIR, else the temporary folder: where the lock lives.
QString RuntimeFolder();

// The lock of this instance, or null when another instance holds it (or the folder is unusable).
std::unique_ptr<QLockFile> AcquireSingleInstance(const QString& folder);

}  // namespace qx
