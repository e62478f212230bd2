// The tree scanner on small trees in a temporary folder: the order of its
// events, the start folder's forms, hidden folders, masks, sizes, links and
// handlers that throw.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <QCoreApplication>

#include "components/docking/tree_scanner.h"
#include "platform/properties.h"
#include "tests/support/temp_dir.h"

namespace tree_scanner_test {

using namespace docking;
namespace fs = std::filesystem;

namespace {

// The parent folder must already exist, because ofstream creates files but no folders. A failed
// open is not reported here and would show up only as a missing event later.
void MakeFile(const std::string& path, size_t size = 0) {
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// Records every event as "event path size", the path relative to the root.
class Recorder {
public:
  // The handlers capture this, so the recorder has to stay alive and in place while the scan runs.
  // The slash added to the root makes the stripped path start at the first name below it:
  // "<root>/A/a1" becomes "A/a1".
  Recorder(TTreeScanner& scanner, const std::string& root) : root_(QString::fromStdString(root) + u'/') {
    scanner.OnDirectoryFound = [this](platform::TComponent* s) { Add("dir", s); };
    scanner.OnFileFound = [this](platform::TComponent* s) { Add("file", s); };
    scanner.OnDirectoryDone = [this](platform::TComponent* s) { Add("done", s); };
  }
  QStringList events;

private:
  void Add(const char* what, platform::TComponent* sender) {
    auto* scanner = static_cast<TTreeScanner*>(sender);
    // Checked inside each event, while Scan checks the opposite once ScanTree has returned.
    // Together they pin the flag to the duration of the scan.
    EXPECT_TRUE(scanner->SearchInProgress());
    QString path = scanner->FileFound();
    // A path outside the root keeps its full form, so a wrong prefix shows in the failure text
    // instead of being cut off.
    if (path.startsWith(root_)) path = path.mid(root_.size());
    events << QStringLiteral("%1 %2 %3").arg(QLatin1String(what), path).arg(scanner->FileSize());
  }
  QString root_;
};

// A/ with files a2 and a1 and sub-folders B/ (file b1) and C/.
class TreeScannerTest : public ::testing::Test {
protected:
  // a2 is made before a1, so a scanner that reported files in the order of their creation would
  // fail. Every file has its own size, which ties each reported size to one file.
  void SetUp() override {
    fs::create_directories(dir_ / "A/B");
    fs::create_directories(dir_ / "A/C");
    MakeFile(dir_ / "A/a2", 22);
    MakeFile(dir_ / "A/a1", 11);
    MakeFile(dir_ / "A/B/b1", 7);
  }
  QString Path(const std::string& name) const { return QString::fromStdString(dir_ / name); }
  // The start is given relative to the temporary folder and may end in a slash or not. The
  // recorder goes away before the scanner, which is harmless because the scan has ended by then.
  QStringList Scan(const std::string& start, const char* mask, bool recursive) {
    TTreeScanner scanner(nullptr);
    Recorder rec(scanner, dir_.path());
    scanner.InitialDirectory = Path(start);
    scanner.FileMask = mask;
    scanner.Recursive = recursive;
    scanner.ScanTree();
    EXPECT_FALSE(scanner.SearchInProgress());
    // The size falls back to 0 after the scan, though the last file may have had another.
    // FileFound is not checked here, since it keeps the last path.
    EXPECT_EQ(scanner.FileSize(), 0);
    return rec.events;
  }

  test_support::TempDir dir_;
};

// A folder's files come first, sorted, then its sub-folders, each finished before the next begins.
// A done event does not set the path again: B's done still carries b1, and both C's and A's carry
// "A/C/". Folder and done events have size 0.
TEST_F(TreeScannerTest, RecursiveScanReportsEachFolderWhollyBeforeTheNext) {
  EXPECT_EQ(Scan("A", "*", true), QStringList({
                                      "dir A/ 0",
                                      "file A/a1 11",
                                      "file A/a2 22",
                                      "dir A/B/ 0",
                                      "file A/B/b1 7",
                                      "done A/B/b1 0",  // the last path reported stays
                                      "dir A/C/ 0",
                                      "done A/C/ 0",
                                      "done A/C/ 0",
                                  }));
}

// B and C are each found but have no done event, because only a folder that is entered gets one.
// The single done belongs to A and carries the last path reported, "A/C/". The start's own slash
// is not doubled, and "*.*" takes names without a dot.
TEST_F(TreeScannerTest, FlatScanReportsSubFoldersWithoutEnteringThem) {
  EXPECT_EQ(Scan("A/", "*.*", false), QStringList({
                                          "dir A/ 0",
                                          "file A/a1 11",
                                          "file A/a2 22",
                                          "dir A/B/ 0",
                                          "dir A/C/ 0",
                                          "done A/C/ 0",
                                      }));
}

TEST_F(TreeScannerTest, StartFolderFormsAreNormalised) {
  const QString cwd = QString::fromStdString(fs::current_path().native());
  struct Case {
    QString start, expected;
  };
  // A missing slash is added and an existing one kept, so "/" does not become "//". An empty start
  // means the current folder, whose path gets a slash unless it is the root itself.
  const Case cases[] = {
      {Path("A"), Path("A/")},
      {Path("A/"), Path("A/")},
      {"/", "/"},
      {"", cwd.endsWith(u'/') ? cwd : cwd + u'/'},
  };
  for (const Case& c : cases) {
    TTreeScanner scanner(nullptr);
    QString first;
    scanner.OnDirectoryFound = [&](platform::TComponent*) {
      // Sub-folders raise the same event after the start folder, so only the first path is kept.
      if (first.isEmpty()) first = scanner.FileFound();
    };
    // Without this the "/" case would walk the whole file system.
    scanner.Recursive = false;
    scanner.FileMask = "no file has this name";
    scanner.InitialDirectory = c.start;
    scanner.ScanTree();
    // ScanTree writes the completed form back into the property, so the caller's value changes as
    // well as the reported path.
    EXPECT_EQ(scanner.InitialDirectory, c.expected) << c.start.toStdString();
    EXPECT_EQ(first, c.expected) << c.start.toStdString();
  }
}

TEST_F(TreeScannerTest, RelativeStartFolderStaysRelative) {
  // The current folder belongs to the whole process, so it is put back straight after the scan,
  // before any check.
  const fs::path old = fs::current_path();
  fs::current_path(dir_.path());
  TTreeScanner scanner(nullptr);
  QStringList files;
  scanner.OnFileFound = [&](platform::TComponent*) { files << scanner.FileFound(); };
  scanner.InitialDirectory = "A";
  scanner.FileMask = "a?";
  scanner.Recursive = false;
  scanner.ScanTree();
  fs::current_path(old);
  EXPECT_EQ(scanner.InitialDirectory, "A/");
  EXPECT_EQ(files, QStringList({"A/a1", "A/a2"}));
}

// The pair of events comes even when the folder cannot be listed, so a handler that counts found
// against done stays balanced. No exception reaches the caller.
TEST_F(TreeScannerTest, MissingStartFolderGivesOneFoundAndOneDone) {
  EXPECT_EQ(Scan("missing", "*", true), QStringList({"dir missing/ 0", "done missing/ 0"}));
}

TEST_F(TreeScannerTest, DotFoldersAreHiddenButDotFilesAreReported) {
  fs::create_directories(dir_ / "A/.cache");
  MakeFile(dir_ / "A/.cache/inside", 1);
  MakeFile(dir_ / "A/C/.rc", 3);
  const QStringList events = Scan("A", "*", true);
  // The search covers the folder's own event and the path of the file inside it, so it shows that
  // the folder is neither reported nor entered.
  EXPECT_FALSE(events.join('\n').contains(".cache"));
  EXPECT_TRUE(events.contains("file A/C/.rc 3"));
}

TEST_F(TreeScannerTest, NamesSortIgnoringCaseAndNamesEqualThatWayAreBothKept) {
  fs::create_directories(dir_ / "N");
  // A.txt and a.txt are two files only where the file system tells case apart.
  for (const char* name : {"b.txt", "A.txt", "a.txt"}) MakeFile(dir_ / ("N/" + std::string(name)));
  const QStringList events = Scan("N", "*.txt", false);
  // One found event for the folder, three files and one done.
  ASSERT_EQ(events.size(), 5);
  // The order of the two equal names is left open: positions 1 and 2 must be files, both names
  // must occur, and b.txt must come third.
  EXPECT_EQ(QStringList({events[1], events[2]}).join(' ').count(".txt"), 2);
  EXPECT_TRUE(events.contains("file N/A.txt 0") && events.contains("file N/a.txt 0"));
  EXPECT_EQ(events[3], "file N/b.txt 0");
}

TEST(TreeScanner, MasksMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  // A mask has to cover the whole name, so "blur.pxcx" fails "*.pxc". "*.*" also takes names
  // without a dot, while "*.pxc" insists on one. "abcabd" needs a second try: the star first stops
  // at "ab", fails on "c" and must move on to the last "abd". The UTF-8 case folds a letter
  // outside ASCII.
  const Case cases[] = {
      {"blur.pxc", "*.PXC", true},
      {"BLUR.PXC", "*.pxc", true},
      {"blur.pxcx", "*.pxc", false},
      {"blurpxc", "*.pxc", false},
      {"README", "*.*", true},
      {"README", "*", true},
      {"a1", "a?", true},
      {"a12", "a?", false},
      {"English.lng", "*.lng", true},
      {"x.tar.gz", "*.gz", true},
      {"abcabd", "*abd", true},
      {"abc", "a*b*c*", true},
      {"\xC3\x84pfel.8BF", "\xC3\xA4*.8bf", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesFileMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.matches)
        << c.name << " " << c.mask;
}

TEST_F(TreeScannerTest, FileSizeIsTheLow32BitsOfTheSize) {
  fs::create_directories(dir_ / "S");
  const int fd = ::open((dir_ / "S/huge").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // The size is 4294967296 + 5, whose low 32 bits are 5. The cast comes before the shift because
  // shifting a 32-bit int by 32 is undefined.
  const bool made = ::ftruncate(fd, (off_t(1) << 32) + 5) == 0;  // sparse: takes no room
  ::close(fd);
  if (!made) GTEST_SKIP() << "no sparse files here";
  EXPECT_EQ(Scan("S", "*", false), QStringList({"dir S/ 0", "file S/huge 5", "done S/huge 0"}));
}

TEST_F(TreeScannerTest, LinksToFoldersAreNeverEntered) {
  // The target ".." is resolved from the folder that holds the link, A/B, and so names A.
  fs::create_directory_symlink("..", dir_ / "A/B/up");  // a loop back to A
  const QStringList recursive = Scan("A", "*", true);
  // A recursive scan leaves the link out altogether, so the count stays at the nine events of the
  // plain tree. A flat scan does report it as a folder.
  EXPECT_FALSE(recursive.join('\n').contains("up"));
  EXPECT_EQ(recursive.size(), 9);
  EXPECT_TRUE(Scan("A/B", "*", false).contains("dir A/B/up/ 0"));
}

TEST_F(TreeScannerTest, HandlersExceptionEndsTheScanAndReachesTheCaller) {
  TTreeScanner scanner(nullptr);
  QStringList files;
  scanner.OnFileFound = [&](platform::TComponent*) {
    files << scanner.FileFound();
    // Thrown at the first file, so a2 and the sub-folders must not be reported. The flag checked
    // at the end has to be cleared on the exception's way out as well as on a normal return.
    throw std::runtime_error("stop here");
  };
  scanner.InitialDirectory = Path("A");
  scanner.FileMask = "*";
  try {
    scanner.ScanTree();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "stop here");
  }
  EXPECT_EQ(files, QStringList({Path("A/a1")}));
  EXPECT_FALSE(scanner.SearchInProgress());
}

TEST_F(TreeScannerTest, EnableMessagesLetsPendingEventsRun) {
  for (bool enable : {false, true}) {
    TTreeScanner scanner(nullptr);
    bool ran = false, ranBeforeFirstFolder = false;
    // The queued call runs only when the event loop is served, so its flag tells whether the
    // scanner did that before its first event.
    QMetaObject::invokeMethod(
        qApp, [&] { ran = true; }, Qt::QueuedConnection);
    scanner.OnDirectoryFound = [&](platform::TComponent*) { ranBeforeFirstFolder = ran; };
    scanner.InitialDirectory = Path("A/C");
    scanner.EnableMessages = enable;
    scanner.ScanTree();
    EXPECT_EQ(ranBeforeFirstFolder, enable);
    // When the scanner left the call pending, it must run here, while the locals it refers to
    // still exist.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
  }
}

TEST(TreeScanner, PublishesItsDefaults) {
  TTreeScanner scanner(nullptr);
  QStringList names;
  for (const QMetaProperty& p : platform::PublishedProperties(&scanner)) names << p.name();
  // The order counts too: the inherited names come first, then the scanner's own.
  EXPECT_EQ(names, QStringList({"Name", "Tag", "FileFound", "FileSize", "SearchInProgress", "InitialDirectory",
                                "FileMask", "Recursive", "EnableMessages"}));
  EXPECT_EQ(platform::GetPropertyByName(&scanner, "FileFound").toString(), "");
  EXPECT_EQ(platform::GetPropertyByName(&scanner, "FileSize").toInt(), 0);
  EXPECT_EQ(platform::GetPropertyByName(&scanner, "SearchInProgress").toBool(), false);
  EXPECT_EQ(platform::GetPropertyByName(&scanner, "InitialDirectory").toString(), "");
  EXPECT_EQ(platform::GetPropertyByName(&scanner, "FileMask").toString(), "");
  EXPECT_EQ(platform::GetPropertyByName(&scanner, "Recursive").toBool(), true);
  EXPECT_EQ(platform::GetPropertyByName(&scanner, "EnableMessages").toBool(), false);
  EXPECT_FALSE(platform::SetPropertyByName(&scanner, "FileSize", 3));  // read only
  // The name is found without regard to case, and the value reaches the member itself.
  EXPECT_TRUE(platform::SetPropertyByName(&scanner, "filemask", "*.lng"));
  EXPECT_EQ(scanner.FileMask, "*.lng");
}

}  // namespace

}  // namespace tree_scanner_test
