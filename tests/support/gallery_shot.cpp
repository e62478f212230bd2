/*
 * Drives Qt windows for screenshots: it reads the target folder from the command line, pumps
 * events until a window is ready, and saves pictures. Activate relies on WaitFor; the two savers
 * create the folder first.
 */
#include "tests/support/gallery_shot.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace gallery {

QString ShotDir(int argc, char** argv, QStringList* rest) {
  QString dir;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    // As the last argument, --shot has no folder to take and goes to rest like the others. When it
    // is repeated, the last folder wins.
    if (arg == QLatin1String("--shot") && i + 1 < argc) dir = QString::fromLocal8Bit(argv[++i]);
    else if (rest) rest->append(arg);
  }
  return dir;
}

bool WaitFor(const std::function<bool()>& condition) {
  QDeadlineTimer deadline(1000);
  while (!condition()) {
    // Tested after the condition, so a condition that already holds succeeds without waiting.
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  // One more round handles events that were queued while the condition became true.
  QCoreApplication::processEvents();
  return true;
}

bool Activate(QWidget* window) {
  window->activateWindow();
  window->raise();
  return WaitFor([window] { return window->isActiveWindow(); });
}

bool SaveShot(QWidget* widget, const QString& dir, const QString& name) {
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
  if (widget->grab().save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

bool SaveScreen(const QString& dir, const QString& name) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  QDir().mkpath(dir);
  return screen->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace gallery
