/*
 * Gives the file dialogs one shared provider that sends folders and drives to Qt's own lookup and
 * answers for the rest with a generic icon and a type name from the extension.
 */
#include "platform/file_icons.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace platform {

namespace {

class NameOnlyIconProvider : public QFileIconProvider {
public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override {
    // Folders and drives are told apart by the file system, not by contents.
    if (info.isDir() || info.isRoot()) return QFileIconProvider::icon(info);
    return QFileIconProvider::icon(File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir() || info.isRoot()) return QFileIconProvider::type(info);
    // MatchExtension keeps the MIME lookup from opening the file.
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
  }
};

}  // namespace

QAbstractFileIconProvider* NameOnlyFileIcons() {
  // Static, so the caller must not delete it.
  static NameOnlyIconProvider provider;
  return &provider;
}

}  // namespace platform
