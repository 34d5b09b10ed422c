// The preview of a 10 MB text in the results browser (offscreen): how soon its first screen shows,
// the longest time the window goes without handling events while the rest fills in, and how soon
// the stop picture ends the filling. Also the page build that shows the document's view.
//
// Goals: the first screen within 1 s, events at least every 100 ms, a stop within 0.5 s.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/program.h"
#include "browser/hit_view_widget.h"
#include "browser/results_browser.h"
#include "engine/words_adapter.h"
#include "platform/files.h"
#include "tests/windows/browser_documents.h"

namespace qx {
namespace {

QApplication& Application() {
  static int argc = 1;
  static char name[] = "bench_preview";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication application(argc, argv);
  return application;
}

std::string TenMegabytes() {
  std::string text;
  for (int line = 0; text.size() < 10'000'000; ++line) {
    text += "Line " + std::to_string(line) +
            (line % 500 == 0 ? " names quarrix here" : " of plain filler words") + "\r\n";
  }
  return text;
}

struct PreviewScene {
  PreviewScene() {
    Application();
    const std::string dir = folder.path().toStdString();
    MakeDirectories(dir + "/Dict");
    ReplaceFileAtomically(dir + "/Dict/Dict.ini",
                          "[Dictionary]\r\nMinWordLen=2\r\nMaxWordLen=30\r\n");
    ReplaceFileAtomically(dir + "/long.txt", TenMegabytes());
    program.Path = QUARRIX_SOURCE_DATA_DIR;
    adapter = std::make_unique<TWordsAdapter>(dir + "/Dict");
    browser = std::make_unique<TFBrows>(program);
    browser->UseDocuments(&documents, adapter.get());
    descriptor = test::FileDescriptor(dir + "/long.txt");
  }

  QTemporaryDir folder;
  Program program;
  std::unique_ptr<TWordsAdapter> adapter;
  test::FileDocuments documents;
  std::unique_ptr<TFBrows> browser;
  std::string descriptor;
};

// One preview, watched by a zero timer: it fires whenever the window handles events.
struct Watched {
  double first_screen_ms = 0;
  double longest_gap_ms = 0;
  double total_ms = 0;
};

Watched Preview(PreviewScene& scene, int stop_after_ms) {
  scene.browser->ShowResults("quarrix", {"TXT:quarrix"}, {scene.descriptor});
  TBBlock& block = *scene.browser->Blocks.front();
  Watched watched;
  QElapsedTimer clock;
  qint64 last = -1;
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last < 0 && !block.Extract->document()->isEmpty()) watched.first_screen_ms = now / 1e6;
    if (last >= 0) watched.longest_gap_ms = std::max(watched.longest_gap_ms, (now - last) / 1e6);
    last = now;
    if (stop_after_ms >= 0 && now / 1e6 >= stop_after_ms) scene.browser->StopClick();
  });
  clock.start();
  watcher.start();
  block.TogglePreview();
  watched.total_ms = clock.nsecsElapsed() / 1e6;
  watcher.stop();
  return watched;
}

void BM_PreviewOfTenMegabytes(benchmark::State& state) {
  PreviewScene scene;
  Watched watched;
  for (auto _ : state) watched = Preview(scene, -1);
  state.counters["first_screen_ms"] = watched.first_screen_ms;
  state.counters["longest_gap_ms"] = watched.longest_gap_ms;
  state.counters["fill_ms"] = watched.total_ms;
}
BENCHMARK(BM_PreviewOfTenMegabytes)->Unit(benchmark::kMillisecond)->Iterations(2);

// The stop picture pressed 300 ms into the filling: how long until the preview is done.
void BM_StopDuringThePreview(benchmark::State& state) {
  constexpr int kStopAt = 300;
  PreviewScene scene;
  Watched watched;
  for (auto _ : state) watched = Preview(scene, kStopAt);
  state.counters["stop_ms"] = std::max(0.0, watched.total_ms - kStopAt);
}
BENCHMARK(BM_StopDuringThePreview)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PageOfTheTenMegabyteDocument(benchmark::State& state) {
  PreviewScene scene;
  for (auto _ : state) {
    scene.browser->ShowResults("quarrix", {"TXT:quarrix"}, {scene.descriptor});
    scene.browser->close();
  }
}
BENCHMARK(BM_PageOfTheTenMegabyteDocument)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace qx
