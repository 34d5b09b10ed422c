#include "app/single_instance.h"

#include <QDir>
#include <QLockFile>

#include <unistd.h>

namespace qx {

QString RuntimeFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QDir(runtime).exists() ? runtime : QDir::tempPath();
}

std::unique_ptr<QLockFile> AcquireSingleInstance(const QString& folder) {
  auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QString("quarrix-%1.lock").arg(getuid())));
  lock->setStaleLockTime(0);  // only a lock whose process is gone counts as stale
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

}  // namespace qx
