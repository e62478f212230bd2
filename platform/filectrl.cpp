#include "platform/filectrl.h"

#include "platform/canvas.h"

namespace platform {

namespace {

// Drops the first folder of Dir: "/a/b/" gives "/.../b/", ".../b/" gives
// ".../", and the last folder leaves nothing.
QString CutFirstDirectory(QString dir) {
  const bool root = dir.startsWith(u'/');
  if (root) dir.remove(0, 1);
  if (dir.startsWith(QLatin1String(".../"))) dir.remove(0, 4);
  const qsizetype slash = dir.indexOf(u'/');
  dir = slash < 0 ? QString() : QStringLiteral(".../") + dir.mid(slash + 1);
  return root ? u'/' + dir : dir;
}

}  // namespace

QString MinimizeName(const QString& FileName, const std::function<int(const QString&)>& TextWidth, int MaxLen) {
  const qsizetype slash = FileName.lastIndexOf(u'/');
  QString dir = FileName.left(slash + 1);
  const QString name = FileName.mid(slash + 1);
  QString result = FileName;
  while (!dir.isEmpty() && TextWidth(result) > MaxLen) {
    QString next = dir == u"/.../" ? QStringLiteral(".../") : CutFirstDirectory(dir);
    // "/" alone cuts to itself: the name is all that can go.
    dir = next == dir ? QString() : next;
    result = dir + name;
  }
  return result;
}

QString MinimizeName(const QString& FileName, const TCanvas* Canvas, int MaxLen) {
  return MinimizeName(
      FileName, [Canvas](const QString& s) { return Canvas->TextWidth(s); }, MaxLen);
}

}  // namespace platform
