/*
 * File and folder helpers: copying and moving, creating and clearing folders, attributes, record
 * locks, path conversion and desktop launchers. With ShellDialog set, CopyFileEx and MoveFileEx go
 * through TKitFileOperator, which calls CopyFileEx back with it unset, so the loop closes there. A
 * direct copy is built in a temporary file and renamed over the target, and MoveFile falls back on
 * that copy when its rename fails. Copies and launcher writing report failure by exceptions, while
 * the queries and the deleting functions answer with false, -1, 0 or an empty string.
 */
#include "components/kit/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "components/kit/browse_folder.h"
#include "components/kit/file_operator.h"
#include "components/kit/progress_list.h"
#include "components/kit/res_utils.h"
#include "imaging/base/configdir.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/fd_copy.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

QByteArray Native(const QString& S) { return QFile::encodeName(S); }

// Closes the descriptor on every way out of CopyFileEx, the throws included. Don't copy an
// instance: both would close the same number.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The shell's copy or move: a silent abort when it fails or is stopped.
void ShellCopyMove(const QString& FileName, const QString& DestName, bool Move, bool OverwriteReadOnly) {
  TKitFileOperator op(nullptr);
  // Set as lists so that a ";" or "|" in a name does not split it.
  op.SetSourceList({FileName});
  op.SetDestinationList({DestName});
  if (Move) {
    // Absolute folders are compared, so with /home/u as working folder, "a.txt" and
    // "/home/u/b.txt" count as the same folder.
    const bool sameFolder = QFileInfo(FileName).absolutePath() == QFileInfo(DestName).absolutePath();
    op.SetOperation(sameFolder ? foRename : foMove);
  } else {
    op.SetOperation(foCopy);
  }
  // The operator starts with options 33, which is 1 (flAllowUndo) plus 32 (flNoConfirmMkDir).
  // Dropping the first leaves 32; flNoConfirmation adds 16 and gives 48.
  TFileOperFlags flags = op.Options() & ~FileOperFlag(flAllowUndo);
  if (Move || OverwriteReadOnly) flags |= FileOperFlag(flNoConfirmation);
  op.SetOptions(flags);
  // Answering No to a replace question does not end up here, since Execute counts a skipped item
  // as handled.
  if (!op.Execute() || op.Aborted()) platform::Abort();
}

}  // namespace

bool BrowseDirectory(QString& AFolderName, const QString& DlgText, int AHelpContext) {
  TBrowseFolderDlg dlg(platform::Application());
  dlg.SetDialogText(DlgText);
  dlg.SetFolderName(AFolderName);
  dlg.SetHelpContext(AHelpContext);
  // AFolderName is both the starting folder and the result; it stays untouched when the dialog is
  // not confirmed.
  if (!dlg.Execute()) return false;
  AFolderName = dlg.FolderName();
  return true;
}

bool BrowseComputer(QString&, const QString&, int) { return false; }

void CopyFile(const QString& FileName, const QString& DestName, QObject* ProgressControl) {
  CopyFileEx(FileName, DestName, false, false, ProgressControl);
}

void CopyFileEx(const QString& FileName, const QString& DestName, bool OverwriteReadOnly, bool ShellDialog,
                QObject* ProgressControl) {
  if (ShellDialog) {
    ShellCopyMove(FileName, DestName, false, OverwriteReadOnly);
    return;
  }
  QString target = DestName;
  // An existing folder as destination means "into it": "/b" with source "/a/x.txt" becomes
  // "/b/x.txt".
  if (DirExists(target)) target = NormalDir(target) + QFileInfo(FileName).fileName();
  const std::int64_t size = GetFileSize(FileName);
  Fd src;
  src.fd = ::open(Native(FileName).constData(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // Opening a folder for reading succeeds on Linux, so it has to be turned away by its mode.
  if (src.fd < 0 || ::fstat(src.fd, &st) != 0 || S_ISDIR(st.st_mode))
    throw rasteron::EFOpenError(kit::ResStr(QStringLiteral("Cannot open file %1")).arg(FileName).toStdString());
  // Values past an int's range would not reach the control.
  const auto progress = [&](std::int64_t v) {
    // Maximum and value are capped alike: for a file of 3000000000 bytes both stop at 2147483647,
    // so the bar is full before the copy ends.
    if (ProgressControl) kit::SetProgressValue(ProgressControl, int(std::min<std::int64_t>(v, INT32_MAX)));
  };
  if (ProgressControl) {
    kit::SetProgressMax(ProgressControl, int(std::min<std::int64_t>(size, INT32_MAX)));
    kit::SetProgressMin(ProgressControl, 0);
    progress(0);
  }
  const auto createError = [&] {
    return rasteron::EFCreateError(kit::ResStr(QStringLiteral("Cannot create file %1")).arg(target).toStdString());
  };
  try {
    // ForceDirectories reports nothing; a folder that could not be made shows up when the
    // temporary file fails to open.
    ForceDirectories(QFileInfo(target).path());
    // A read-only target is replaced only when asked to.
    if (HasAttr(target, faReadOnly) && !OverwriteReadOnly) throw createError();
    // The copy goes to a temporary file beside the target, renamed over it
    // when complete.
    QTemporaryFile tmp(QFileInfo(target).absolutePath() + QStringLiteral("/.copy-XXXXXX"));
    // It lies in the target's folder because rename works only within one file system. Until the
    // rename, an existing target keeps its old contents, and any throw removes the temporary file.
    if (!tmp.open()) throw createError();
    const int dst = tmp.handle();
    switch (platform::CopyDescriptor(src.fd, dst, 8192, progress)) {
      case platform::TCopyResult::ReadFailed:
        throw rasteron::EReadError(kit::ResStr(QStringLiteral("Stream read error")).toStdString());
      case platform::TCopyResult::WriteFailed:
        throw rasteron::EWriteError(kit::ResStr(QStringLiteral("Stream write error")).toStdString());
      case platform::TCopyResult::Done: break;
    }
    // The source's times and permission bits are carried over. This has to follow the copying, as
    // each write would set the modification time anew.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::fchmod(dst, st.st_mode & 07777);
    // Flushed before the rename, so that after a crash the target's name does not stand for
    // contents that never reached the disk.
    if (::futimens(dst, times) != 0 || ::fsync(dst) != 0)
      throw rasteron::EWriteError(kit::ResStr(QStringLiteral("Stream write error")).toStdString());
    tmp.close();
    if (std::rename(Native(tmp.fileName()).constData(), Native(target).constData()) != 0) throw createError();
    // Only now, with the file under its final name, is there nothing left to clean up.
    tmp.setAutoRemove(false);
  } catch (...) {
    // Success and failure both leave the progress control at 0; the exception itself goes on to
    // the caller.
    progress(0);
    throw;
  }
  progress(0);
}

void MoveFile(const QString& FileName, const QString& DestName) {
  const QString dest = QFileInfo(DestName).absoluteFilePath();
  // Within one file system this is the whole move, and it replaces an existing target file.
  if (std::rename(Native(FileName).constData(), Native(dest).constData()) == 0) return;
  // A missing source is passed over without an exception.
  if (!QFileInfo::exists(FileName)) return;
  // Another file system: a copy, then the source goes (read-only or not).
  struct stat st {};
  if (::stat(Native(FileName).constData(), &st) == 0 && !(st.st_mode & S_IWUSR))
    ::chmod(Native(FileName).constData(), st.st_mode | S_IWUSR);
  // Throws when the copy fails, or when the target is read-only, so the unlink below runs only
  // once the copy is complete.
  CopyFile(FileName, dest);
  ::unlink(Native(FileName).constData());
}

void MoveFileEx(const QString& FileName, const QString& DestName, bool ShellDialog) {
  if (ShellDialog) ShellCopyMove(FileName, DestName, true, false);
  else MoveFile(FileName, DestName);
}

QString NormalDir(const QString& DirName) {
  // An empty name stays empty; adding the slash would turn "no folder" into the root.
  if (DirName.isEmpty() || DirName.endsWith(QLatin1Char('/'))) return DirName;
  return DirName + QLatin1Char('/');
}

QString RemoveBackSlash(const QString& DirName) {
  // Takes off one slash and leaves "/" itself alone, as an empty string would no longer name the
  // root.
  if (DirName.size() > 1 && DirName.endsWith(QLatin1Char('/'))) return DirName.left(DirName.size() - 1);
  return DirName;
}

bool DirExists(const QString& Name) {
  struct stat st {};
  // stat follows links, so a link to a folder counts as a folder here, unlike in ClearDir.
  return !Name.isEmpty() && ::stat(Native(Name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void ForceDirectories(QString Dir) {
  Dir = RemoveBackSlash(Dir);
  if (Dir.isEmpty() || DirExists(Dir)) return;
  const QString parent = QFileInfo(Dir).path();
  // Ends the recursion at a path that is its own parent. For "/a/b/c" with only "/a" present, the
  // calls go up to "/a", then make "/a/b" and "/a/b/c" on the way back.
  if (parent == Dir) return;
  ForceDirectories(parent);
  ::mkdir(Native(Dir).constData(), 0777);
}

std::int64_t GetFileSize(const QString& FileName) {
  struct stat st {};
  // -1 stands for a missing name or a folder, so 0 surely means an empty file.
  if (FileName.isEmpty() || ::stat(Native(FileName).constData(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return st.st_size;
}

platform::TDateTime FileDateTime(const QString& FileName) {
  struct stat st {};
  if (FileName.isEmpty() || ::stat(Native(FileName).constData(), &st) != 0) return 0;
  struct tm local {};
  if (!localtime_r(&st.st_mtime, &local)) return 0;
  platform::TDateTime date = 0, time = 0;
  // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024. A leap second
  // arrives as 60 and is cut to 59.
  if (!platform::TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date) ||
      !platform::TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0, time))
    return 0;
  return date + time;
}

int FileGetAttr(const QString& FileName) {
  struct stat st {};
  if (FileName.isEmpty() || ::lstat(Native(FileName).constData(), &st) != 0) return -1;
  int attr = 0;
  // Only the owner's write bit decides, whoever is running the program. A regular ".profile" with
  // mode 0444 yields faReadOnly, faHidden and faArchive together.
  if (!(st.st_mode & S_IWUSR)) attr |= faReadOnly;
  if (QFileInfo(FileName).fileName().startsWith(QLatin1Char('.'))) attr |= faHidden;
  if (S_ISDIR(st.st_mode)) attr |= faDirectory;
  else if (S_ISLNK(st.st_mode)) attr |= faSymLink;
  else if (S_ISREG(st.st_mode)) attr |= faArchive;
  else attr |= faSysFile;
  return attr;
}

bool HasAttr(const QString& FileName, int Attr) {
  const int attr = FileGetAttr(FileName);
  // The sign test is needed because -1 has all bits set and would match any Attr. With several
  // bits in Attr, all of them must be present.
  return attr >= 0 && (attr & Attr) == Attr;
}

bool DeleteFiles(const QString& FileMask) {
  const QFileInfo fi(FileMask);
  const QDir dir = fi.dir();
  const QStringList names = dir.entryList({fi.fileName()}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
  bool any = false;
  for (const QString& name : names) {
    // Dot files survive even a "*" mask and don't count as matches, so a folder holding nothing
    // else gives false.
    if (name.startsWith(QLatin1Char('.'))) continue;
    any = true;
    // The first failure ends the work; files after it in name order stay.
    if (::unlink(Native(dir.filePath(name)).constData()) != 0) return false;
  }
  return any;
}

bool DeleteFilesEx(const QStringList& FileMasks) {
  // A mask without matches also returns false and keeps the later masks from running.
  for (const QString& mask : FileMasks)
    if (!DeleteFiles(mask)) return false;
  return true;
}

bool ClearDir(const QString& Path, bool Delete) {
  struct stat st {};
  // A link to a folder is no folder to clear.
  if (Path.isEmpty() || ::lstat(Native(Path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  bool result = true;
  std::error_code ec;
  fs::directory_iterator it(fs::path(Native(Path).toStdString()), ec), end;
  if (ec) return false;
  // increment(ec) reports a read error instead of throwing, but also ends the loop as if all
  // entries had been seen; listed below tells the two apart.
  for (; it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    const QString full = QFile::decodeName(QByteArray::fromStdString(it->path().string()));
    struct stat est {};
    if (::lstat(it->path().c_str(), &est) != 0) {
      result = false;
      continue;
    }
    if (S_ISDIR(est.st_mode)) {
      // The recursive call stands first so that clearing goes on after an earlier failure. Without
      // Delete the files go at every level, but the folders stay.
      result = ClearDir(full, Delete) && result;
    } else {
      if (!S_ISLNK(est.st_mode) && !(est.st_mode & S_IWUSR)) ::chmod(it->path().c_str(), est.st_mode | S_IWUSR);
      result = ::unlink(it->path().c_str()) == 0 && result;
    }
  }
  const bool listed = !ec;
  // The folder goes only after a full and successful sweep, and never the root. Dot entries were
  // skipped above, so a folder holding one fails in rmdir and the result is false.
  if (Delete && result && listed && RemoveBackSlash(Path) != QStringLiteral("/"))
    result = ::rmdir(Native(Path).constData()) == 0;
  return result && listed;
}

QString GetTempDir() { return NormalDir(QDir::tempPath()); }

QString GetWindowsDir() { return QString::fromStdString(rasteron::ConfigFolder()); }

QString GetSystemDir() { return NormalDir(GetWindowsDir()) + QStringLiteral("system"); }

bool ValidFileName(const QString& FileName) {
  if (FileName.isEmpty()) return false;
  // "/" is not among the refused characters, so whole paths pass too.
  for (QChar c : FileName)
    if (QStringLiteral("<>\"[]|").contains(c)) return false;
  return true;
}

namespace {
int LockOp(int Handle, std::int64_t Offset, std::int64_t LockSize, short Type) {
  struct flock fl {};
  fl.l_type = Type;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(Offset);
  fl.l_len = off_t(LockSize);
  // F_SETLK does not wait: a range held by another process returns its errno at once, and 0 means
  // success. A LockSize of 0 reaches to the end of the file, however far it grows. These locks
  // belong to the process, so two handles within it don't exclude each other.
  return ::fcntl(Handle, F_SETLK, &fl) == 0 ? 0 : errno;
}
}  // namespace

int FileLock(int Handle, std::int64_t Offset, std::int64_t LockSize) {
  return LockOp(Handle, Offset, LockSize, F_WRLCK);
}

int FileUnlock(int Handle, std::int64_t Offset, std::int64_t LockSize) {
  return LockOp(Handle, Offset, LockSize, F_UNLCK);
}

QString ShortToLongFileName(const QString& ShortName) {
  struct stat st {};
  // There are no separate short names here, so the conversion amounts to a check that the name
  // exists, plus its last part. A dangling link passes, as lstat does not follow it.
  if (ShortName.isEmpty() || ::lstat(Native(ShortName).constData(), &st) != 0) return QString();
  return QFileInfo(ShortName).fileName();
}

QString LongToShortFileName(const QString& LongName) { return ShortToLongFileName(LongName); }

namespace {
// Each part after the first "/" through Convert of the path up to it; an
// empty result makes the whole result empty, as a missing part does.
QString ConvertPath(const QString& Name, QString (*Convert)(const QString&)) {
  const int first = Name.indexOf(QLatin1Char('/'));
  if (first < 0) return Convert(Name);
  QStringList parts = Name.mid(first + 1).split(QLatin1Char('/'));
  // What stands before the first slash is kept unchecked: for "dir/x" only "dir/x" is converted,
  // not "dir".
  QString prefix = Name.left(first);
  QStringList out;
  for (const QString& part : parts) {
    prefix += QLatin1Char('/') + part;
    // Doubled or trailing slashes give empty parts. They are kept as they are, since the file name
    // of a path ending in "/" is empty and would void the whole result.
    if (part.isEmpty()) {
      out << part;
      continue;
    }
    const QString converted = Convert(prefix);
    if (converted.isEmpty()) return QString();
    out << converted;
  }
  return Name.left(first) + QLatin1Char('/') + out.join(QLatin1Char('/'));
}
}  // namespace

QString ShortToLongPath(const QString& ShortName) { return ConvertPath(ShortName, ShortToLongFileName); }
QString LongToShortPath(const QString& LongName) { return ConvertPath(LongName, LongToShortFileName); }

QString LinkFolder(int Folder) {
  switch (Folder) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case CSIDL_PROGRAMS: return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    case CSIDL_STARTUP: return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart";
    default: throw platform::EInvalidOperation(QStringLiteral("No launcher folder %1").arg(Folder));
  }
}

namespace {
// The Exec key's quoting of the desktop entry format.
QString ExecQuote(const QString& S) {
  QString q = S;
  // Two layers are written at once: the reader first undoes the key's own escapes, then the
  // quoting. One backslash therefore becomes four, and "$" gets two in front. Backslashes go
  // first, or those added for the other characters would be multiplied as well.
  q.replace(QLatin1Char('\\'), QStringLiteral("\\\\\\\\"));
  q.replace(QLatin1Char('"'), QStringLiteral("\\\\\""));
  q.replace(QLatin1Char('`'), QStringLiteral("\\\\`"));
  q.replace(QLatin1Char('$'), QStringLiteral("\\\\$"));
  // A single "%" would start a field code such as %f.
  q.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return QLatin1Char('"') + q + QLatin1Char('"');
}
QString KeyValue(QString S) {
  S.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  // A raw line break would end the key and let the rest of the name be read as a line of its own.
  S.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  return S;
}
}  // namespace

void CreateFileLink(const QString& FileName, const QString& DisplayName, int Folder) {
  const QString folder = LinkFolder(Folder);
  ForceDirectories(folder);
  const QFileInfo target(FileName);
  // Folders usually carry execute bits too, so isFile keeps them from being written as programs;
  // they become links with a URL.
  const bool program = target.isFile() && target.isExecutable();
  QString text = QStringLiteral("[Desktop Entry]\nType=%1\nName=%2\n")
                     .arg(program ? "Application" : "Link", KeyValue(DisplayName));
  if (program)
    text += QStringLiteral("Exec=%1\nIcon=%2\n")
                .arg(ExecQuote(target.absoluteFilePath()), KeyValue(target.absoluteFilePath()));
  else text += QStringLiteral("URL=file://%1\n").arg(KeyValue(target.absoluteFilePath()));
  // The new text replaces an existing launcher only at commit, so a failed write leaves the old
  // one whole. DisplayName is also the file name, so DeleteFileLink needs the same name and folder
  // to find it.
  QSaveFile file(NormalDir(folder) + DisplayName + QStringLiteral(".desktop"));
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
    throw platform::EInvalidOperation(QStringLiteral("Cannot write the launcher %1").arg(file.fileName()));
}

void DeleteFileLink(const QString& DisplayName, int Folder) {
  // A launcher that is not there is passed over silently, but an unknown Folder still throws from
  // LinkFolder.
  QFile::remove(NormalDir(LinkFolder(Folder)) + DisplayName + QStringLiteral(".desktop"));
}

}  // namespace kit
