// TLiveWatch: keeps the live search zones up to date while the window program runs, by running
// "quarrix-cli watch" beside it. The watch is a process of its own, so its indexing never holds
// the window and a search typed meanwhile answers as fast as without it; the zones' write locks
// keep the two apart as they keep any two programs apart. The watch follows the stored zones by
// itself (zones made live, dropped or deleted), and only one watch of the live zones runs per
// user: beside a watch the user runs as a service, this one waits.
//
// `Follow` starts the watch when a live zone exists and it is not running; one that ended by
// itself is started again at most once a minute. The watch's output comes out as signals, a line
// each. Destruction (or Stop) ends the watch with SIGTERM and waits for it briefly; a watch whose
// window program dies is ended by the kernel (parent-death signal). User-interface thread only.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QProcess;

namespace qx {

class TLiveWatch : public QObject {
  Q_OBJECT

 public:
  TLiveWatch(QString cli_path, QObject* parent = nullptr);
  ~TLiveWatch() override;

  void Follow(bool has_live_zone);
  void Stop();
  bool Running() const;

  // "quarrix-cli" beside the running program.
  static QString CliBesideProgram();

 signals:
  // A line of the watch: a zone updated, a file indexed or removed ("Docs: indexed /a/b.txt").
  void Reported(const QString& line);
  // A notice of the watch, without the program's name: the watch limit, lost events, a failure.
  void Notice(const QString& line);

 private:
  void Start();
  void ReadOutput();
  void ReadNotices();

  QString cli_path_;
  QProcess* process_ = nullptr;
  QElapsedTimer since_start_;
};

}  // namespace qx
