// The screenshot program: quarrix_screenshots <output folder> [group...]
#include "tests/windows/shots/studio.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>
#include <map>

namespace qx::test {
namespace {

// A static inside the function is created on first use. The registrars run before main and in no
// fixed order across source files, so a plain global map might not exist yet.
std::map<std::string, Scene>& Scenes() {
  static std::map<std::string, Scene> scenes;
  return scenes;
}

}  // namespace

SceneRegistrar::SceneRegistrar(const char* group, Scene scene) { Scenes()[group] = std::move(scene); }

bool Studio::Save(QWidget& widget, const QString& name) {
  if (!widget.isVisible()) widget.show();
  // Handling events can post new ones, such as layout requests, so several rounds are run before
  // the picture is taken.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QString path = QDir(output_folder_).filePath(name + ".png");
  const bool saved = widget.grab().save(path);
  std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
  return saved;
}

}  // namespace qx::test

int main(int argc, char** argv) {
  // Has to happen before QApplication is constructed, which picks the platform then. A value
  // already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: quarrix_screenshots <output folder> [group...]\n");
    return 2;
  }
  QDir().mkpath(argv[1]);
  for (const auto& [group, scene] : qx::test::Scenes()) {
    // Without group names every scene runs.
    bool wanted = argc == 2;
    for (int i = 2; i < argc; ++i) wanted = wanted || group == argv[i];
    if (!wanted) continue;
    // A new Studio per group, so no scene sees the files or settings of another.
    qx::test::Studio studio(QString::fromLocal8Bit(argv[1]));
    scene(studio);
  }
  return 0;
}
