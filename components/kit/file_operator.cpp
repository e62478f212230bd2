/*
 * Carries out one delete, copy, move or rename over a list of names set beforehand through the
 * properties. Execute expands the sources and hands each name to DeleteOne or, with a target
 * worked out for it, to TransferOne, which turns to CopyTree for copies and for moves between file
 * systems. A name that fails makes the result false, but the loop goes on with the rest.
 * cancelled_ is how TransferOne tells that loop to stop; aborted_ is what the caller reads
 * afterwards.
 */
#include "components/kit/file_operator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "components/kit/file_utils.h"
#include "platform/application.h"
#include "platform/exceptions.h"

namespace kit {

namespace fs = std::filesystem;
using platform::Application;

QStringList SplitFileList(const QString& Names) {
  return Names.split(QRegularExpression(QStringLiteral("[;|]")), Qt::SkipEmptyParts);
}

namespace {

fs::path Path(const QString& S) { return fs::path(S.toStdString()); }

// Looks at the name itself without following a link, so a link whose target is gone still counts
// as present and can be deleted, moved or asked about.
bool Exists(const QString& Name) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(Path(Name), ec));
}

// "name (2).ext", the first number that is free.
QString FreeName(const QString& Target) {
  const QFileInfo fi(Target);
  // Only the last suffix is split off: "a.tar.gz" becomes "a.tar (2).gz".
  const QString base = fi.completeBaseName();
  const QString ext = fi.suffix().isEmpty() ? QString() : QStringLiteral(".") + fi.suffix();
  for (int n = 2;; ++n) {
    const QString name = fi.dir().filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext));
    if (!Exists(name)) return name;
  }
}

// The user's data folder by the XDG base-directory rules: $XDG_DATA_HOME,
// a relative one being invalid and ignored, else $HOME/.local/share. Empty
// when neither is an absolute path: a trash on a relative one would land in
// the working folder.
QString DataHome() {
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (QDir::isAbsolutePath(data)) return data;
  const QString home = qEnvironmentVariable("HOME");
  if (QDir::isAbsolutePath(home)) return home + QStringLiteral("/.local/share");
  return QString();
}

// The freedesktop trash at the absolute path Trash: the item moves to
// Trash/files under a free name, with Trash/info/<name>.trashinfo (made
// first, exclusively, so the name is claimed) telling where it came from.
// Only within one file system: false otherwise.
bool MoveToTrash(const QString& Name, const QString& Trash) {
  for (const char* sub : {"/files", "/info"})
    if (!QDir().mkpath(Trash + QLatin1String(sub))) return false;
  ::chmod(QFile::encodeName(Trash).constData(), 0700);
  const QFileInfo fi(Name);
  const QString base = fi.fileName();
  for (int n = 1; n < 10000; ++n) {
    // The first try keeps the plain name; later ones append the number after the suffix, as in
    // "notes.txt.2".
    const QString entry = n == 1 ? base : QStringLiteral("%1.%2").arg(base).arg(n);
    const QByteArray info = QFile::encodeName(Trash + QStringLiteral("/info/") + entry + QStringLiteral(".trashinfo"));
    const QByteArray target = QFile::encodeName(Trash + QStringLiteral("/files/") + entry);
    // O_EXCL makes check and creation one step, so two processes trashing the same name cannot
    // both claim it. EEXIST moves on to the next number; another error ends the attempt.
    const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    struct stat st {};
    // rename would silently replace a file already lying there, so the claim is given back and the
    // next number tried.
    if (::lstat(target.constData(), &st) == 0) {  // taken without its info
      ::close(fd);
      ::unlink(info.constData());
      continue;
    }
    // Percent-encoding keeps "/" but turns a space into %20 and a line break into %0A, so the path
    // stays on one line. The date is cut to its 19 characters of yyyy-MM-ddTHH:mm:ss.
    const QByteArray text = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(fi.absoluteFilePath(), "/") +
                            "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toUtf8() +
                            "\n";
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    // The info is complete before the item moves, so nothing arrives in the trash without its
    // origin. If the write or the rename fails, the info is removed again and the item stays where
    // it was.
    if (written && std::rename(QFile::encodeName(Name).constData(), target.constData()) == 0) return true;
    ::unlink(info.constData());
    return false;
  }
  return false;
}

}  // namespace

TKitFileOperator::TKitFileOperator(platform::TComponent* AOwner) : TNonVisualComponent(AOwner) {}

// Clearing the list matters: ExpandSources prefers a non-empty list, so an old one would hide the
// new string. SetDestination does the same for its pair.
void TKitFileOperator::SetSource(const QString& Value) {
  source_ = Value;
  sourceList_.clear();
}

void TKitFileOperator::SetDestination(const QString& Value) {
  destination_ = Value;
  destList_.clear();
}

// The joined string only serves the Source property. A name holding ";" stays whole because the
// list is what gets used.
void TKitFileOperator::SetSourceList(const QStringList& Value) {
  sourceList_ = Value;
  source_ = Value.join(QLatin1Char(';'));
}

void TKitFileOperator::SetDestinationList(const QStringList& Value) {
  destList_ = Value;
  destination_ = Value.join(QLatin1Char(';'));
}

// With nobody to ask, the answer is yes, so a program without an Application deletes and replaces
// without a question.
int TKitFileOperator::Confirm(const QString& Text) {
  if (Has(flNoConfirmation) || !Application()) return platform::IDYES;
  const QString caption = progressTitle_.isEmpty() ? QStringLiteral("Confirm") : progressTitle_;
  return Application()->MessageBox(Text, caption, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
}

void TKitFileOperator::Error(const QString& Text) {
  if (Has(flNoErrorUI) || !Application()) return;
  Application()->MessageBox(Text, QStringLiteral("Error"), platform::MB_OK | platform::MB_ICONERROR);
}

// Names as given, with a wildcard file part expanded in its folder (only
// files with flFilesOnly).
QStringList TKitFileOperator::ExpandSources() const {
  const QStringList names = sourceList_.isEmpty() ? SplitFileList(source_) : sourceList_;
  QStringList result;
  for (const QString& name : names) {
    const QFileInfo fi(name);
    const QString mask = fi.fileName();
    if (!mask.contains(QLatin1Char('*')) && !mask.contains(QLatin1Char('?'))) {
      result << name;
      continue;
    }
    // Names starting with a dot are not matched, as QDir::Hidden is left out. A mask without
    // matches adds nothing, and Execute returns false if no source is left at all.
    QDir::Filters filter = QDir::Files | QDir::System | QDir::NoDotAndDotDot;
    if (!Has(flFilesOnly)) filter |= QDir::Dirs;
    const QDir dir = fi.dir();
    for (const QString& entry : dir.entryList({mask}, filter, QDir::Name)) result << dir.filePath(entry);
  }
  return result;
}

bool TKitFileOperator::DeleteOne(const QString& Name) {
  if (!Exists(Name)) {
    Error(QStringLiteral("Cannot delete %1: it does not exist.").arg(Name));
    return false;
  }
  // A failed move to the trash never turns into a permanent delete: the item stays and the name
  // counts as failed.
  if (Has(flAllowUndo)) {
    const QString data = DataHome();
    if (data.isEmpty()) {
      Error(QStringLiteral("Cannot move %1 to the trash: neither XDG_DATA_HOME nor HOME names an absolute folder.")
                .arg(Name));
      return false;
    }
    if (MoveToTrash(Name, data + QStringLiteral("/Trash"))) return true;
    Error(QStringLiteral("Cannot move %1 to the trash.").arg(Name));
    return false;
  }
  std::error_code ec;
  fs::remove_all(Path(Name), ec);  // removes a link as a link
  if (!ec) return true;
  Error(QStringLiteral("Cannot delete %1: %2").arg(Name, QString::fromStdString(ec.message())));
  return false;
}

bool TKitFileOperator::CopyTree(const QString& From, const QString& To) {
  std::error_code ec;
  // The link's own status is taken, so a link to a folder is copied as a link. Following it could
  // copy a foreign tree or recurse without end.
  const auto st = fs::symlink_status(Path(From), ec);
  if (fs::is_symlink(st)) {
    fs::copy_symlink(Path(From), Path(To), ec);
  } else if (fs::is_directory(st)) {
    // An existing folder is no error here, so the entries are merged into it.
    fs::create_directories(Path(To), ec);
    if (ec) return false;
    const QDir dir(From);
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      if (!CopyTree(dir.filePath(entry), QDir(To).filePath(entry))) return false;
    return true;
  } else {
    try {
      // The last argument must stay false: the dialog route of CopyFileEx runs a TKitFileOperator
      // and would lead back here. Overwriting read-only files is allowed since TransferOne has
      // already settled collisions.
      kit::CopyFileEx(From, To, true, false);
    } catch (const std::exception& e) {
      Error(platform::ExceptionMessage(e));
      return false;
    }
  }
  if (ec) Error(QStringLiteral("Cannot copy %1: %2").arg(From, QString::fromStdString(ec.message())));
  return !ec;
}

bool TKitFileOperator::TransferOne(const QString& Name, QString Target, bool Move) {
  if (!Exists(Name)) {
    Error(QStringLiteral("Cannot find %1.").arg(Name));
    return false;
  }
  // Moving an item onto itself is already done. Copying it onto itself goes on to FreeName, so
  // "a.txt" gives "a (2).txt" without a question.
  const bool same = QFileInfo(Name).absoluteFilePath() == QFileInfo(Target).absoluteFilePath();
  if (same && Move) return true;
  if (Exists(Target)) {
    if (same || Has(flRenameOnCollision)) {
      Target = FreeName(Target);
    } else {
      const int answer = Confirm(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(Target));
      // No skips this item and still counts as handled; Cancel, or any answer but Yes, stops the
      // whole run.
      if (answer == platform::IDNO) return true;
      if (answer != platform::IDYES) {
        cancelled_ = true;
        return false;
      }
      // A plain file can be replaced in place, but rename cannot put a file over a folder or a
      // folder over a non-empty one, so the old target goes first.
      if (DirExists(Name) || DirExists(Target)) {
        std::error_code ec;
        fs::remove_all(Path(Target), ec);
      }
    }
  }
  if (Move) {
    if (std::rename(QFile::encodeName(Name).constData(), QFile::encodeName(Target).constData()) == 0) return true;
    // EXDEV means the two paths lie on different file systems, the one failure that copying can
    // get round.
    if (errno != EXDEV) {
      Error(QStringLiteral("Cannot move %1: %2").arg(Name, QString::fromLocal8Bit(std::strerror(errno))));
      return false;
    }
    // Another file system: a copy, then the original goes.
    if (!CopyTree(Name, Target)) return false;
    // Reached only after the whole tree was copied, so a failed copy leaves the source intact.
    std::error_code ec;
    fs::remove_all(Path(Name), ec);
    return !ec;
  }
  return CopyTree(Name, Target);
}

bool TKitFileOperator::Execute() {
  aborted_ = false;
  cancelled_ = false;
  const QStringList sources = ExpandSources();
  if (sources.isEmpty()) return false;
  bool ok = true;
  if (operation_ == foDelete) {
    // One question covers the whole list; any answer but Yes deletes nothing.
    const QString what = sources.size() == 1 ? QStringLiteral("'%1'").arg(QFileInfo(sources[0]).fileName())
                                             : QStringLiteral("these %1 items").arg(sources.size());
    if (Confirm(QStringLiteral("Are you sure you want to delete %1?").arg(what)) != platform::IDYES) {
      aborted_ = true;
      return false;
    }
    // DeleteOne stands before "&& ok" so that it still runs after an earlier name failed. The
    // transfer loop below relies on the same order.
    for (const QString& name : sources) ok = DeleteOne(name) && ok;
    return ok;
  }
  const QStringList dests = destList_.isEmpty() ? SplitFileList(destination_) : destList_;
  if (dests.isEmpty()) return false;
  const bool move = operation_ != foCopy;
  for (int i = 0; i < sources.size() && !cancelled_; ++i) {
    const QString& name = sources[i];
    QString target;
    if (operation_ == foRename) {
      // A bare name stays in the source's folder.
      target = dests[0].contains(QLatin1Char('/')) ? dests[0] : QFileInfo(name).dir().filePath(dests[0]);
    } else if (Has(flMultiDest) && i < dests.size()) {
      // Sources beyond the destination list fall through to the first destination. With three
      // sources and two destinations, the third goes into the folder dests[0].
      target = dests[i];
    } else {
      const QString& dest = dests[0];
      // One source with a destination that is no folder and has no trailing slash is taken as the
      // full new name; otherwise the destination is a folder to put things into.
      const bool intoFolder = sources.size() > 1 || DirExists(dest) || dest.endsWith(QLatin1Char('/'));
      if (!intoFolder) {
        target = dest;
      } else {
        if (!DirExists(dest)) {
          if (!Has(flNoConfirmMkDir) &&
              Confirm(QStringLiteral("The folder %1 does not exist.\nDo you want to create it?").arg(dest)) !=
                  platform::IDYES) {
            // Items transferred in earlier rounds stay where they went.
            aborted_ = true;
            return false;
          }
          ForceDirectories(dest);
        }
        // "/b" and "/a/x.txt" give "/b/x.txt".
        target = NormalDir(dest) + QFileInfo(name).fileName();
      }
    }
    ok = TransferOne(name, target, move) && ok;
  }
  if (cancelled_) {
    aborted_ = true;
    return false;
  }
  return ok;
}

}  // namespace kit

#include "moc_file_operator.cpp"
