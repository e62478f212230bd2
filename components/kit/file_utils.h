// Folder and file-name helpers, copying with progress, byte-range locks and
// desktop launchers, on "/" paths.
#pragma once

#include <cstdint>

#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/datetime.h"

namespace kit {

// Folder browsing: the folder dialog (TBrowseFolderDlg) with DlgText; on
// success AFolderName receives the chosen folder.
bool BrowseDirectory(QString& AFolderName, const QString& DlgText, int AHelpContext);
// There is no network neighbourhood to browse: always false.
bool BrowseComputer(QString& ComputerName, const QString& DlgText, int AHelpContext);

// Copies FileName to DestName (a file, or an existing folder that takes the
// source's name), driving a registered progress control. The copy goes to
// a temporary file renamed over the target when complete, so a failure
// leaves the old target; the target gets the source's dates.
void CopyFile(const QString& FileName, const QString& DestName, QObject* ProgressControl = nullptr);
void CopyFileEx(const QString& FileName, const QString& DestName, bool OverwriteReadOnly, bool ShellDialog,
                QObject* ProgressControl = nullptr);
void MoveFile(const QString& FileName, const QString& DestName);
void MoveFileEx(const QString& FileName, const QString& DestName, bool ShellDialog);

// "" stays ""; a name ending in "/" is unchanged; others get a "/".
QString NormalDir(const QString& DirName);
// Drops one trailing "/" of a name longer than one character ("/" stays).
QString RemoveBackSlash(const QString& DirName);
bool DirExists(const QString& Name);
// Creates the folder and its parents; a failure is not reported.
void ForceDirectories(QString Dir);
// -1 when the file is missing or is a folder.
std::int64_t GetFileSize(const QString& FileName);
// The file's modification time as a local date-time; NullDate (0) when the
// file or folder is missing or its date lies outside the years 1 to 9999.
platform::TDateTime FileDateTime(const QString& FileName);

// Attribute bits as the class library names them, over the file's mode.
enum : int {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faSymLink = 0x40,
  faAnyFile = 0x3F
};
// The attributes of a name (not following a final link): read-only without
// a write bit for the owner, hidden for a dot name, archive for a file;
// -1 when the name is missing.
int FileGetAttr(const QString& FileName);
bool HasAttr(const QString& FileName, int Attr);

// Deletes the files (not folders, no dot names) matching the mask's file
// part in its folder; false at the first failure or when none matches.
bool DeleteFiles(const QString& FileMask);
bool DeleteFilesEx(const QStringList& FileMasks);
// Removes every entry of Path that does not begin with "." (a link as a
// link, never what it points to); with Delete, Path too when all went well.
bool ClearDir(const QString& Path, bool Delete);

QString GetTempDir();
// The Windows and system folders are settings: the settings folder and its
// "system" folder.
QString GetWindowsDir();
QString GetSystemDir();

// False for "" and for a name holding < > " [ ] or |; wildcards pass.
bool ValidFileName(const QString& FileName);

// Byte-range locks (fcntl, not waiting); 0 on success, else errno.
int FileLock(int Handle, std::int64_t Offset, std::int64_t LockSize);
int FileUnlock(int Handle, std::int64_t Offset, std::int64_t LockSize);

// There are no short names: the last part's name as it is on disk, "" when
// it is missing.
QString ShortToLongFileName(const QString& ShortName);
QString LongToShortFileName(const QString& LongName);
QString ShortToLongPath(const QString& ShortName);
QString LongToShortPath(const QString& LongName);

// The special folders a launcher may go to (the shell's CSIDL values).
enum : int { CSIDL_DESKTOP = 0x00, CSIDL_PROGRAMS = 0x02, CSIDL_STARTUP = 0x07, CSIDL_DESKTOPDIRECTORY = 0x10 };
// Writes a desktop launcher DisplayName.desktop for FileName into the XDG
// folder of Folder (desktop, programs menu, autostart); raises for others.
void CreateFileLink(const QString& FileName, const QString& DisplayName, int Folder);
void DeleteFileLink(const QString& DisplayName, int Folder);
// The folder a launcher of Folder goes to; raises for a folder it has none of.
QString LinkFolder(int Folder);

}  // namespace kit
