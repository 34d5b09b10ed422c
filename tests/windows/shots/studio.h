// The screenshot studio: a program that builds each window in a prepared state on the offscreen
// platform and saves a picture of it, so the windows can be looked at without a display.
//
// Each shots_*.cpp file registers its scenes with QX_SCREENSHOTS(group). A scene gets a Studio
// with a private test environment (hives and files in a temporary folder, messages recorded) and
// calls Save for every picture it wants. scripts/screenshots.sh runs them all into
// docs/screenshots.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

#include "tests/support/test_env.h"

namespace qx::test {

class Studio {
 public:
  explicit Studio(QString output_folder) : output_folder_(std::move(output_folder)) {}

  TestEnvironment& Env() { return env_; }
  // Lays the widget out, lets pending events run and saves "<name>.png"; false when it cannot.
  bool Save(QWidget& widget, const QString& name);

 private:
  QString output_folder_;
  TestEnvironment env_;
};

using Scene = std::function<void(Studio&)>;

struct SceneRegistrar {
  SceneRegistrar(const char* group, Scene scene);
};

#define QX_SCREENSHOTS(group)                                        \
  static void Scene_##group(::qx::test::Studio& studio);             \
  static ::qx::test::SceneRegistrar registrar_##group(#group, Scene_##group); \
  static void Scene_##group(::qx::test::Studio& studio)

}  // namespace qx::test
