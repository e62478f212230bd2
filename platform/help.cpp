#include "platform/help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

THelpViewer::~THelpViewer() = default;

bool THelpViewer::OpenWatched(const QUrl& page, const std::function<void()>&) { return Open(page); }

bool TDesktopHelpViewer::Open(const QUrl& page) { return OpenWatched(page, {}); }

bool TDesktopHelpViewer::OpenWatched(const QUrl& page, const std::function<void()>& failed) {
  // The opener's start alone is no success: it fails when no viewer is set
  // up (and says so on its error output only), so its end is watched.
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
  // Not the application's child: an opener still running at the end (one
  // that became the viewer) is left to run, not killed with the program.
  QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
    process->deleteLater();
    if ((status != QProcess::NormalExit || code != 0) && failed) failed();
  });
  return true;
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

bool OpenPage(const QUrl& page, const std::function<void()>& failedLater) {
  return page.isValid() && viewer->OpenWatched(page, failedLater);
}

bool ShowHelp(const QString& helpFolder, int context) {
  const QString page = HelpPage(helpFolder, context);
  return !page.isEmpty() && viewer->Open(QUrl::fromLocalFile(page));
}

}  // namespace platform
