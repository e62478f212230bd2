#include "platform/help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace platform {

THelpViewer::~THelpViewer() = default;

bool TDesktopHelpViewer::Open(const QUrl& page) { return QDesktopServices::openUrl(page); }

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
