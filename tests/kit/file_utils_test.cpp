// File helpers on "/" paths: folder names, file-name checks, deleting and
// clearing (links stay links), copying (dates, progress, a failure midway),
// the file operator (lists, trash, confirmations), locks and the progress
// registry.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "components/kit/file_operator.h"
#include "components/kit/file_utils.h"
#include "components/kit/progress_list.h"
#include "platform/comctrls.h"
#include "platform/exceptions.h"
#include "tests/support/env.h"
#include "tests/support/message_boxes.h"
#include "tests/support/temp_dir.h"

namespace file_utils_test {

using namespace kit;

// A progress control of other property names that keeps what it is given
// and can fail at a value, to break a copy midway.
class RecordingProgress : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Top READ Top WRITE SetTop)
  Q_PROPERTY(int Bottom READ Bottom WRITE SetBottom)
  Q_PROPERTY(int Pos READ Pos WRITE SetPos)
public:
  // Top is the maximum, Bottom the minimum and Pos the value, matching the order in which
  // RegisterProgressControl takes the names. The properties are reached by name at run time, so a
  // renamed one must be renamed in the registration as well.
  int Top() const { return top; }
  void SetTop(int v) { top = v; }
  int Bottom() const { return bottom; }
  void SetBottom(int v) { bottom = v; }
  int Pos() const { return values.empty() ? 0 : values.back(); }
  void SetPos(int v) {
    // The value is recorded before the throw, so the one that failed is in the list too. With
    // failAt at 16384 the values 0 and 8192 pass and 16384 throws; a failAt of 0 turns this off.
    values.push_back(v);
    if (failAt > 0 && v >= failAt) throw std::runtime_error("injected failure");
  }
  // The limits start at -1, so one that was not set can be told from the 0 a copy gives to Bottom.
  int top = -1, bottom = -1, failAt = 0;
  std::vector<int> values;
};

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The temporary stream closes at the end of the statement, so the whole text is on disk when Write
// returns.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened reads as an empty text, just like an empty file; Exists tells the
// two apart.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat looks at a link itself and does not follow it, so a link whose target is gone still
  // counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

// The process's working folder for the life of the object.
struct WorkingFolder {
  explicit WorkingFolder(const QString& Path) { EXPECT_TRUE(QDir::setCurrent(Path)) << Path.toStdString(); }
  ~WorkingFolder() { QDir::setCurrent(previous); }
  // Member initialisers run before the constructor's body, so this holds the folder from before
  // the change.
  const QString previous = QDir::currentPath();
};

// The registry is shared by the process, so the entry is taken out again at the end of the scope
// and does not reach later tests.
struct ProgressRegistration {
  ProgressRegistration() { kit::RegisterProgressControl(&RecordingProgress::staticMetaObject, "Top", "Bottom", "Pos"); }
  ~ProgressRegistration() { kit::UnRegisterProgressControl(&RecordingProgress::staticMetaObject); }
};

}  // namespace

TEST(FileUtils, FolderNames) {
  // Two cases need care: the empty text stays empty instead of becoming the root, and "/" keeps
  // its slash when the trailing one is removed from the others.
  const struct {
    const char *in, *normal, *removed;
  } cases[] = {{"", "", ""},     {"/", "/", "/"},        {"/tmp", "/tmp/", "/tmp"}, {"/tmp/", "/tmp/", "/tmp"},
               {"a", "a/", "a"}, {"a/b/", "a/b/", "a/b"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NormalDir(c.in), c.normal) << c.in;
    EXPECT_EQ(RemoveBackSlash(c.in), c.removed) << c.in;
  }
}

TEST(FileUtils, ValidFileName) {
  // The slash and the wildcards * and ? are allowed, so masks with a folder pass as well as names.
  // The bar, angle brackets, double quotes, square brackets and the empty name are refused.
  const struct {
    const char* name;
    bool valid;
  } cases[] = {{"a/*.txt", true}, {"a b?.c", true}, {"a|b", false},  {"", false},  {"a<b", false},
               {"a>b", false},    {"a\"b", false},  {"a[1]", false}, {"a]", false}};
  for (const auto& c : cases) EXPECT_EQ(ValidFileName(c.name), c.valid) << c.name;
}

TEST(FileUtils, ForceDirectoriesAndSizes) {
  test_support::TempDir dir;
  const std::string deep = dir / "a/b/c/";
  ForceDirectories(Q(deep));
  EXPECT_TRUE(DirExists(Q(deep)));
  ForceDirectories(Q(deep));  // exists: nothing to do
  Write(dir / "a/f", "12345");
  EXPECT_EQ(GetFileSize(Q(dir / "a/f")), 5);
  // A folder and a path that does not exist both give -1, so the result does not tell them apart.
  EXPECT_EQ(GetFileSize(Q(dir / "a")), -1);
  EXPECT_EQ(GetFileSize(Q(dir / "missing")), -1);
  EXPECT_FALSE(DirExists(Q(dir / "a/f")));
  EXPECT_TRUE(HasAttr(Q(dir / "a/f"), faArchive));
  EXPECT_TRUE(HasAttr(Q(dir / "a"), faDirectory));
}

TEST(FileUtils, DeleteFilesSkipsDotFilesAndFolders) {
  test_support::TempDir dir;
  Write(dir / "a.txt", "a");
  Write(dir / "b.txt", "b");
  Write(dir / ".hidden.txt", "h");
  Write(dir / "c.dat", "c");
  ::mkdir((dir / "sub.txt").c_str(), 0700);
  // Four names end in .txt, but two are deleted: the dot file is not matched and sub.txt is a
  // folder. The same call afterwards finds nothing to delete and returns false.
  EXPECT_TRUE(DeleteFiles(Q(dir / "*.txt")));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{".hidden.txt", "c.dat", "sub.txt"}));
  EXPECT_FALSE(DeleteFiles(Q(dir / "*.txt")));  // nothing matches
  // An empty list counts as success, unlike a mask that matches nothing.
  EXPECT_TRUE(DeleteFilesEx({}));
  EXPECT_TRUE(DeleteFilesEx({Q(dir / "c.dat")}));
  EXPECT_FALSE(Exists(dir / "c.dat"));
}

TEST(FileUtils, ClearDirRemovesALinkNotWhatItPointsTo) {
  test_support::TempDir dir;
  const std::string outside = dir / "outside";
  ::mkdir(outside.c_str(), 0700);
  // This file lies behind the link made in victim below. It is gone if clearing follows the link
  // instead of removing it.
  Write(outside + "/keep", "k");
  const std::string victim = dir / "victim";
  ::mkdir(victim.c_str(), 0700);
  ::mkdir((victim + "/sub").c_str(), 0700);
  Write(victim + "/sub/f", "f");
  // The file is made read-only next, and clearing has to remove it all the same.
  Write(victim + "/ro", "r");
  ::chmod((victim + "/ro").c_str(), 0400);
  ASSERT_EQ(::symlink(outside.c_str(), (victim + "/link").c_str()), 0);

  EXPECT_FALSE(ClearDir(Q(victim + "/link"), true));  // a link is no folder
  EXPECT_TRUE(ClearDir(Q(victim), true));
  EXPECT_FALSE(Exists(victim));
  EXPECT_EQ(Read(outside + "/keep"), "k");
  EXPECT_FALSE(ClearDir(Q(victim), false));  // gone
}

TEST(FileUtils, ClearDirKeepsDotEntriesAndThenTheFolder) {
  test_support::TempDir dir;
  const std::string d = dir / "d";
  ::mkdir(d.c_str(), 0700);
  Write(d + "/.dot", "x");
  Write(d + "/f", "x");
  // f is deleted, yet the result is false, as the folder itself was to go too and cannot while it
  // still holds something.
  EXPECT_FALSE(ClearDir(Q(d), true));  // the dot file keeps the folder
  EXPECT_TRUE(Exists(d + "/.dot"));
  EXPECT_FALSE(Exists(d + "/f"));
}

TEST(FileUtils, EmptyFileCopiedKeepsItsDate) {
  test_support::TempDir dir;
  Write(dir / "empty", "");
  // Access and modification time both move to 2001, so a copy stamped with the time of copying
  // would not match.
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "empty").c_str(), times, 0), 0);
  ::mkdir((dir / "to").c_str(), 0700);
  CopyFile(Q(dir / "empty"), Q(dir / "to"));  // a folder takes the source's name
  struct stat st {};
  ASSERT_EQ(::stat((dir / "to/empty").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"empty", "to"}));
}

TEST(FileUtils, FileDateTimeIsTheLocalModificationTime) {
  test_support::TempDir dir;
  Write(dir / "dated", "x");
  // tm counts years from 1900 and months from 0, so month 2 is March.
  struct tm local {};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 30;
  local.tm_sec = 15;
  // With -1 mktime itself works out whether summer time applies, so the test holds in any time
  // zone.
  local.tm_isdst = -1;
  const struct timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "dated").c_str(), times, 0), 0);
  // mktime took the fields as local time, and FileDateTime must give the same clock reading back.
  // The comparison allows for rounding, as the time is a fraction of a day.
  EXPECT_DOUBLE_EQ(FileDateTime(Q(dir / "dated")),
                   platform::EncodeDate(2026, 3, 5) + platform::EncodeTime(14, 30, 15, 0));
  // A file that is not there and an empty name both give 0 and raise nothing.
  EXPECT_EQ(FileDateTime(Q(dir / "missing")), 0);
  EXPECT_EQ(FileDateTime(QString()), 0);
}

TEST(FileUtils, CopyDrivesTheProgressControl) {
  // The registration comes before the copy, since the progress control is found through the entry
  // for its class.
  ProgressRegistration registration;
  test_support::TempDir dir;
  Write(dir / "src", std::string(20000, 'x'));
  RecordingProgress progress;
  CopyFile(Q(dir / "src"), Q(dir / "new/dst"), &progress);  // the folder is made
  EXPECT_EQ(Read(dir / "new/dst"), std::string(20000, 'x'));
  EXPECT_EQ(progress.top, 20000);
  EXPECT_EQ(progress.bottom, 0);
  // The copy reports after blocks of 8192 bytes: 8192, 16384, and 20000 after the remaining 3616.
  // The first 0 is the start and the last one resets the control.
  EXPECT_EQ(progress.values, (std::vector<int>{0, 8192, 16384, 20000, 0}));
}

TEST(FileUtils, CopyFailingMidwayLeavesTheOldTarget) {
  ProgressRegistration registration;
  test_support::TempDir dir;
  Write(dir / "src", std::string(20000, 'n'));
  Write(dir / "dst", "old");
  RecordingProgress progress;
  // The third report throws, after 0 and 8192, when 16384 of the 20000 bytes are done. For the old
  // text to survive this, the new content must not go straight into the target.
  progress.failAt = 16384;
  EXPECT_THROW(CopyFile(Q(dir / "src"), Q(dir / "dst"), &progress), std::runtime_error);
  EXPECT_EQ(Read(dir / "dst"), "old");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"dst", "src"}));  // no temporary left
}

TEST(FileUtils, CopyErrors) {
  test_support::TempDir dir;
  EXPECT_THROW(CopyFile(Q(dir / "missing"), Q(dir / "dst")), rasteron::EFOpenError);
  // A folder as the source fails in the same way as a file that does not exist.
  EXPECT_THROW(CopyFile(Q(dir.path()), Q(dir / "dst")), rasteron::EFOpenError);
  Write(dir / "src", "new");
  Write(dir / "ro", "old");
  ::chmod((dir / "ro").c_str(), 0400);
  EXPECT_THROW(CopyFile(Q(dir / "src"), Q(dir / "ro")), rasteron::EFCreateError);
  EXPECT_EQ(Read(dir / "ro"), "old");
  // The third argument allows a read-only target to be replaced, the same one CopyFile has just
  // refused.
  CopyFileEx(Q(dir / "src"), Q(dir / "ro"), true, false);
  EXPECT_EQ(Read(dir / "ro"), "new");
  MoveFile(Q(dir / "ro"), Q(dir / "moved"));
  EXPECT_EQ(Read(dir / "moved"), "new");
  EXPECT_FALSE(Exists(dir / "ro"));
}

TEST(FileUtils, NameWithSeparatorsCopiesAsOne) {
  test_support::TempDir dir;
  ::mkdir((dir / "src").c_str(), 0700);
  ::mkdir((dir / "dst").c_str(), 0700);
  // This file and b.txt are here to expose a wrong split: if "a;b.txt" were read as two names,
  // they could turn up in dst, which the last two checks rule out.
  Write(dir / "src/a", "A");
  Write(dir / "src/b.txt", "B");
  Write(dir / "src/a;b.txt", "AB");
  Write(dir / "src/c|d", "CD");
  CopyFileEx(Q(dir / "src/a;b.txt"), Q(dir / "dst"), false, true);
  // The bar separates names in the Source of a TKitFileOperator, yet here it is part of one name
  // and must stay so.
  MoveFileEx(Q(dir / "src/c|d"), Q(dir / "dst/c|d"), true);
  EXPECT_EQ(Read(dir / "dst/a;b.txt"), "AB");
  EXPECT_EQ(Read(dir / "dst/c|d"), "CD");
  EXPECT_FALSE(Exists(dir / "src/c|d"));
  EXPECT_EQ(Read(dir / "src/a"), "A");
  EXPECT_EQ(Read(dir / "src/b.txt"), "B");
  EXPECT_FALSE(Exists(dir / "dst/a"));
  EXPECT_FALSE(Exists(dir / "dst/b.txt"));
}

// Folders whose names differ in letter case are two folders: a move from
// one into a folder inside the other is a move, not a rename in place.
TEST(FileUtils, ShellMoveTellsFoldersApartByLetterCase) {
  // Both spellings are made as folders here, so the test needs a file system that tells letter
  // case apart.
  test_support::TempDir dir;
  ::mkdir((dir / "Pics").c_str(), 0700);
  ::mkdir((dir / "pics").c_str(), 0700);
  ::mkdir((dir / "pics/old").c_str(), 0700);
  Write(dir / "Pics/a.png", "A");
  MoveFileEx(Q(dir / "Pics/a.png"), Q(dir / "pics/old"), true);
  EXPECT_EQ(Read(dir / "pics/old/a.png"), "A");
  EXPECT_FALSE(Exists(dir / "Pics/a.png"));
}

TEST(FileUtils, ShellCopyFailureIsASilentAbort) {
  test_support::TempDir dir;
  test_support::RecordingBoxes boxes;
  // With the last argument true a source that does not exist ends in EAbort, where plain CopyFile
  // raises EFOpenError. By convention EAbort is not shown to the user.
  EXPECT_THROW(CopyFileEx(Q(dir / "missing"), Q(dir / "dst"), false, true), platform::EAbort);
}

TEST(FileOperator, DeleteGoesToTheTrashAfterAsking) {
  test_support::TempDir dir;
  // The trash lies under this folder, so the test fills one of its own and not the user's.
  test_support::ScopedEnv data("XDG_DATA_HOME", dir / "data");
  Write(dir / "doomed.txt", "x");
  test_support::RecordingBoxes boxes;
  TKitFileOperator op(nullptr);
  op.SetOperation(foDelete);
  op.SetSource(Q(dir / "doomed.txt"));

  // Answering No leaves the file where it is and counts as an abort.
  boxes.answer = platform::IDNO;
  EXPECT_FALSE(op.Execute());
  EXPECT_TRUE(op.Aborted());
  EXPECT_TRUE(Exists(dir / "doomed.txt"));

  boxes.answer = platform::IDYES;
  EXPECT_TRUE(op.Execute());
  EXPECT_FALSE(op.Aborted());
  EXPECT_FALSE(Exists(dir / "doomed.txt"));
  // This is the freedesktop.org trash layout: the content goes under files, and a note with the
  // old path and the deletion date goes under info.
  EXPECT_EQ(Read(dir / "data/Trash/files/doomed.txt"), "x");
  const std::string info = Read(dir / "data/Trash/info/doomed.txt.trashinfo");
  // Searching backwards from position 0 can match at the start alone, so this tests how the note
  // begins. The date itself is left out of the comparison.
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + dir.path() + "/doomed.txt\nDeletionDate=", 0), 0u) << info;
  Write(dir / "doomed.txt", "y");  // a second one of the name gets a free name
  EXPECT_TRUE(op.Execute());
  EXPECT_EQ(Read(dir / "data/Trash/files/doomed.txt.2"), "y");
  // Three runs, three questions: one refused and two accepted.
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_TRUE(boxes.shown[1].text.contains("doomed.txt"));
}

// A relative or empty XDG_DATA_HOME is ignored for $HOME/.local/share; with
// no absolute home either, the delete is refused. Either way nothing lands
// in the working folder.
TEST(FileOperator, TrashIsNeverOnARelativePath) {
  test_support::TempDir dir;
  const std::string home = dir / "home";
  ::mkdir((dir / "work").c_str(), 0700);
  // A relative path would be resolved against the working folder, so an empty one is set, and it
  // must still be empty after each case.
  const WorkingFolder work(Q(dir / "work"));
  // XDG_DATA_HOME is relative or empty in all four rows, so HOME decides: the absolute one is
  // used, the empty and the relative one lead to a refusal.
  const struct {
    const char* data;
    std::string home;
    bool trashed;
  } cases[] = {{"data", home, true}, {"", home, true}, {"data", "", false}, {"", "home", false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(testing::Message() << "XDG_DATA_HOME=" << c.data << " HOME=" << c.home);
    test_support::ScopedEnv data("XDG_DATA_HOME", c.data), homeEnv("HOME", c.home);
    test_support::RecordingBoxes boxes;
    // The two cases that succeed share one trash folder, so each case uses a file name of its own.
    const std::string name = "doomed" + std::to_string(i) + ".txt";
    Write(dir / name, "x");
    TKitFileOperator op(nullptr);
    op.SetOperation(foDelete);
    // Confirmation is off, so the single box counted in the refused cases is the error and not a
    // question.
    op.SetOptions(FileOperFlag(flAllowUndo) | FileOperFlag(flNoConfirmation));
    op.SetSource(Q(dir / name));
    EXPECT_EQ(op.Execute(), c.trashed);
    EXPECT_EQ(Exists(dir / name), !c.trashed);
    // The path is built from the absolute home and not from the row's value, so it also shows that
    // a refused case put nothing there.
    EXPECT_EQ(Exists(home + "/.local/share/Trash/files/" + name), c.trashed);
    if (!c.trashed) {
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_TRUE(boxes.shown[0].text.contains("HOME")) << boxes.shown[0].text.toStdString();
    }
    EXPECT_TRUE(QDir(Q(dir / "work")).isEmpty());
  }
}

TEST(FileOperator, CopiesAListIntoAFolderAndAsksBeforeReplacing) {
  test_support::TempDir dir;
  test_support::RecordingBoxes boxes;
  Write(dir / "one", "1");
  Write(dir / "two", "2");
  ::mkdir((dir / "to").c_str(), 0700);
  Write(dir / "to/two", "old");
  TKitFileOperator op(nullptr);
  // No option is set, so nothing silences the question about replacing. The operation is not set
  // either: copying is the default.
  op.SetOptions(0);
  op.SetSource(Q(dir / "one") + "|" + Q(dir / "two"));
  op.SetDestination(Q(dir / "to"));
  boxes.answer = platform::IDNO;  // keep the old "two"
  // No skips the one file and is not an abort: "one" is copied and Execute returns true. The
  // single box shows that the question was asked for the name already there and not for the other.
  EXPECT_TRUE(op.Execute());
  EXPECT_EQ(Read(dir / "to/one"), "1");
  EXPECT_EQ(Read(dir / "to/two"), "old");
  ASSERT_EQ(boxes.shown.size(), 1u);

  // With this option the existing file stays and the new one goes beside it under a free name.
  op.SetOptions(FileOperFlag(flRenameOnCollision));
  EXPECT_TRUE(op.Execute());
  EXPECT_EQ(Read(dir / "to/two (2)"), "2");
  EXPECT_EQ(Read(dir / "to/two"), "old");

  // Cancel differs from No: it ends the whole operation, Execute returns false and Aborted is set.
  boxes.answer = platform::IDCANCEL;
  op.SetOptions(0);
  EXPECT_FALSE(op.Execute());
  EXPECT_TRUE(op.Aborted());
}

TEST(FileOperator, RenameAndMoveFolders) {
  test_support::TempDir dir;
  ::mkdir((dir / "f").c_str(), 0700);
  Write(dir / "f/in", "i");
  TKitFileOperator op(nullptr);
  op.SetOperation(foRename);
  op.SetSource(Q(dir / "f"));
  // A bare name renames the folder inside its own parent, not in the working folder.
  op.SetDestination("g");
  EXPECT_TRUE(op.Execute());
  EXPECT_EQ(Read(dir / "g/in"), "i");
  op.SetOperation(foMove);
  op.SetSource(Q(dir / "g"));
  op.SetDestination(Q(dir / "deep/er/"));  // made without asking (flNoConfirmMkDir)
  // Both levels of the destination are made on the way, and the folder lands inside it under its
  // own name.
  EXPECT_TRUE(op.Execute());
  EXPECT_EQ(Read(dir / "deep/er/g/in"), "i");
  EXPECT_FALSE(Exists(dir / "g"));
}

TEST(FileUtils, LockConflictsWithAnotherProcess) {
  test_support::TempDir dir;
  Write(dir / "locked", std::string(100, 'x'));
  const int fd = ::open((dir / "locked").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(FileLock(fd, 10, 20), 0);
  // Record locks of the fcntl kind belong to a process, and a process does not conflict with
  // itself, so a forked child opens the file and tries the lock. Its exit code carries the answer:
  // 0 for locked, 1 for refused.
  const auto childResult = [&](std::int64_t offset) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int cfd = ::open((dir / "locked").c_str(), O_RDWR);
      ::_exit(FileLock(cfd, offset, 5) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WEXITSTATUS(status);
  };
  // The held range starts at 10 and is 20 long, bytes 10 to 29. The child asks for 15 to 19, which
  // overlaps, and then for 40 to 44, which does not.
  EXPECT_EQ(childResult(15), 1);  // inside the held range
  EXPECT_EQ(childResult(40), 0);  // outside it
  EXPECT_EQ(FileUnlock(fd, 10, 20), 0);
  EXPECT_EQ(childResult(15), 0);
  ::close(fd);
  // A bad descriptor gives a nonzero result, so callers must check it.
  EXPECT_NE(FileLock(-1, 0, 1), 0);
}

TEST(FileUtils, NamesAndSpecialFolders) {
  test_support::TempDir dir;
  ::mkdir((dir / "Long Folder").c_str(), 0700);
  Write(dir / "Long Folder/File Name.txt", "");
  const QString path = Q(dir / "Long Folder/File Name.txt");
  EXPECT_EQ(ShortToLongFileName(path), "File Name.txt");
  // There is no separate short form here: the path comes back unchanged. The lookups of long names
  // answer with an empty text when the file does not exist.
  EXPECT_EQ(LongToShortPath(path), path);
  EXPECT_EQ(ShortToLongPath(Q(dir / "Long Folder/missing")), "");
  EXPECT_EQ(ShortToLongFileName(Q(dir / "missing")), "");
  test_support::SettingsFolder settings;
  // The settings folder plays the part of the Windows folder, and "system" inside it that of the
  // system folder.
  EXPECT_EQ(GetWindowsDir(), Q(settings.path()));
  EXPECT_EQ(GetSystemDir(), Q(settings / "system"));
  EXPECT_TRUE(GetTempDir().endsWith('/'));
}

TEST(FileUtils, LaunchersGoToTheXdgFolders) {
  test_support::TempDir dir;
  // Program launchers go under the data folder and startup ones under the config folder, so both
  // variables are redirected before a launcher is made.
  test_support::ScopedEnv data("XDG_DATA_HOME", dir / "data");
  test_support::ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
  Write(dir / "prog", "#!/bin/sh\n");
  ::chmod((dir / "prog").c_str(), 0755);
  CreateFileLink(Q(dir / "prog"), "My Prog", CSIDL_PROGRAMS);
  CreateFileLink(Q(dir / "prog"), "Start", CSIDL_STARTUP);
  const std::string text = Read(dir / "data/applications/My Prog.desktop");
  EXPECT_NE(text.find("Type=Application"), std::string::npos);
  // The program's path stands in quotes in the Exec line, which keeps a path with spaces in one
  // piece.
  EXPECT_NE(text.find("Exec=\"" + dir.path() + "/prog\""), std::string::npos);
  EXPECT_TRUE(Exists(dir / "config/autostart/Start.desktop"));
  DeleteFileLink("My Prog", CSIDL_PROGRAMS);
  EXPECT_FALSE(Exists(dir / "data/applications/My Prog.desktop"));
  // A folder number that has no launcher folder is refused with an exception.
  EXPECT_THROW(CreateFileLink(Q(dir / "prog"), "x", 0x05), platform::EInvalidOperation);
}

TEST(ProgressList, RegisteredClassesOnly) {
  platform::TProgressBar bar(nullptr);
  QObject plain;
  // The progress bar is supported without being registered in this test, while a bare QObject is
  // not.
  EXPECT_TRUE(kit::SupportsProgressControl(&bar));
  EXPECT_TRUE(kit::SetProgressMax(&bar, 500));
  EXPECT_TRUE(kit::SetProgressValue(&bar, 250));
  EXPECT_EQ(bar.Position(), 250);
  EXPECT_FALSE(kit::SupportsProgressControl(&plain));
  EXPECT_FALSE(kit::SetProgressValue(&plain, 1));
  EXPECT_FALSE(kit::SetProgressValue(nullptr, 1));

  // Unregistering a base removes its derived classes too.
  kit::RegisterProgressControl(&RecordingProgress::staticMetaObject, "Top", "Bottom", "Pos");
  // QObject is a base of both registered classes, so one call takes out the bar's entry as well;
  // the bar then refuses values and stays at 250.
  kit::UnRegisterProgressControl(&QObject::staticMetaObject);
  EXPECT_FALSE(kit::SetProgressValue(&bar, 100));
  EXPECT_EQ(bar.Position(), 250);
  kit::RegisterProgressControl(&platform::TProgressBar::staticMetaObject, "Max", "Min", "Position");
  // The newest entry wins: names the bar lacks set nothing.
  kit::RegisterProgressControl(&platform::TProgressBar::staticMetaObject, "Max", "Min", "NoSuch");
  EXPECT_FALSE(kit::SetProgressValue(&bar, 100));
  // The bar is registered anew with its proper names, which also leaves it usable for tests that
  // run later in the process.
  kit::UnRegisterProgressControl(&platform::TProgressBar::staticMetaObject);
  kit::RegisterProgressControl(&platform::TProgressBar::staticMetaObject, "Max", "Min", "Position");
  EXPECT_TRUE(kit::SetProgressValue(&bar, 100));
}

}  // namespace file_utils_test

#include "file_utils_test.moc"
