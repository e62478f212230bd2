#include "platform/help.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace platform {

THelpViewer::~THelpViewer() = default;

namespace {
// How long the desktop's opener may take before its viewer counts as shown.
constexpr int OpenerPatienceMs = 4000;
}  // namespace

bool TDesktopHelpViewer::Open(const QUrl& page) {
  // The desktop's opener is waited for: it fails when no viewer is set up
  // (it says so on its error output only), and its start alone would count
  // as success. An opener that runs the viewer itself returns only when the
  // viewer ends: after a while it counts as shown and runs on by itself.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return QDesktopServices::openUrl(page);
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({page.toString()});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted()) {
    delete process;
    return false;
  }
  QEventLoop loop;
  QTimer patience;
  patience.setSingleShot(true);
  QObject::connect(&patience, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
  patience.start(OpenerPatienceMs);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (process->state() != QProcess::NotRunning) {
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
  }
  const bool shown = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
  delete process;
  return shown;
}

namespace {

TDesktopHelpViewer desktopViewer;
THelpViewer* viewer = &desktopViewer;

}  // namespace

THelpViewer* SetHelpViewer(THelpViewer* v) {
  THelpViewer* old = viewer == &desktopViewer ? nullptr : viewer;
  viewer = v ? v : &desktopViewer;
  return old;
}

QString HelpPage(const QString& helpFolder, int context) {
  if (helpFolder.isEmpty()) return {};
  const QDir dir(helpFolder);
  if (context > 0) {
    const QString own = dir.filePath(QStringLiteral("%1.html").arg(context));
    if (QFileInfo(own).isFile()) return QFileInfo(own).absoluteFilePath();
  }
  const QString contents = dir.filePath(QStringLiteral("index.html"));
  return QFileInfo(contents).isFile() ? QFileInfo(contents).absoluteFilePath() : QString();
}

bool OpenPage(const QUrl& page) { return page.isValid() && viewer->Open(page); }

bool ShowHelp(const QString& helpFolder, int context) {
  const QString page = HelpPage(helpFolder, context);
  return !page.isEmpty() && viewer->Open(QUrl::fromLocalFile(page));
}

}  // namespace platform
