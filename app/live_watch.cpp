/*
 * Runs the command-line watch as a child process and passes its output on as signals, line by
 * line. Follow is meant to be called repeatedly: it starts the watch when needed and never ends
 * it, which is left to Stop and the destructor. process_ stays set after the child ends, which
 * tells a restart from a first start.
 */
#include "app/live_watch.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QProcess>

namespace qx {
namespace {

constexpr qint64 kRestartAfterMs = 60'000;
constexpr int kEndWaitMs = 5'000;
const QLatin1String kNoticePrefix("quarrix-cli: ");

}  // namespace

TLiveWatch::TLiveWatch(QString cli_path, QObject* parent)
    : QObject(parent), cli_path_(std::move(cli_path)) {
  setObjectName("LiveWatch");
}

TLiveWatch::~TLiveWatch() { Stop(); }

QString TLiveWatch::CliBesideProgram() {
  return QCoreApplication::applicationDirPath() + "/quarrix-cli";
}

bool TLiveWatch::Running() const {
  return process_ != nullptr && process_->state() != QProcess::NotRunning;
}

void TLiveWatch::Follow(bool has_live_zone) {
  if (!has_live_zone || Running()) return;
  // The minute counts from the last start, not from the end: a watch that ran for an hour restarts
  // at once, one that failed after a second waits 59 more.
  if (process_ != nullptr && since_start_.elapsed() < kRestartAfterMs) return;
  Start();
}

void TLiveWatch::Start() {
  delete process_;
  process_ = new QProcess(this);
  process_->setProgram(cli_path_);
  process_->setArguments({"watch"});
  process_->setStandardInputFile(QProcess::nullDevice());
  // The watch must not outlive a window program that is killed.
  process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
  connect(process_, &QProcess::readyReadStandardOutput, this, &TLiveWatch::ReadOutput);
  connect(process_, &QProcess::readyReadStandardError, this, &TLiveWatch::ReadNotices);
  since_start_.start();
  process_->start();
}

void TLiveWatch::Stop() {
  if (!Running()) return;
  process_->terminate();
  // After 5 seconds the watch is killed, so Stop can block its caller for up to 10 seconds in all.
  if (!process_->waitForFinished(kEndWaitMs)) {
    process_->kill();
    process_->waitForFinished(kEndWaitMs);
  }
}

void TLiveWatch::ReadOutput() {
  // An unfinished line stays in the buffer until its rest arrives.
  while (process_->canReadLine()) {
    emit Reported(QString::fromUtf8(process_->readLine()).trimmed());
  }
}

void TLiveWatch::ReadNotices() {
  process_->setReadChannel(QProcess::StandardError);
  while (process_->canReadLine()) {
    QString line = QString::fromUtf8(process_->readLine()).trimmed();
    if (line.startsWith(kNoticePrefix)) line.remove(0, kNoticePrefix.size());
    emit Notice(line);
  }
  // canReadLine and readLine use the current channel, so it must be standard output again before
  // ReadOutput runs.
  process_->setReadChannel(QProcess::StandardOutput);
}

}  // namespace qx
