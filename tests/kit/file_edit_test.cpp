// The file and folder edits: dropped files, quoting, invalid names, and the
// dialogs (a runner stands in for the user).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include <QCoreApplication>
#include <QMimeData>
#include <QUrl>

#include "components/kit/file_edit.h"
#include "components/kit/file_utils.h"
#include "platform/forms.h"
#include "tests/support/temp_dir.h"

namespace file_edit_test {

using namespace platform;
using namespace kit;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Installs a dialog runner for a scope.
struct Runner {
  // SetDialogRunner returns the runner it replaces. Keeping that one lets the destructor put it
  // back, so runners can be nested.
  explicit Runner(TDialogRunner r) : old(SetDialogRunner(std::move(r))) {}
  ~Runner() { SetDialogRunner(std::move(old)); }
  TDialogRunner old;
};

class FileEditTest : public testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    file = new TFilenameEdit(form, form);
    dir = new TDirectoryEdit(form, form);
    // The stream is a temporary that closes at the end of its statement, so the files are complete
    // before a test starts.
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) std::ofstream(tmp / name) << "x";
  }
  // The temporary folder is a member and outlives TearDown, so the form and its edits go while
  // their files are still there.
  void TearDown() override { delete form; }

  TForm* form = nullptr;
  TFilenameEdit* file = nullptr;
  TDirectoryEdit* dir = nullptr;
  test_support::TempDir tmp;
};

}  // namespace

TEST_F(FileEditTest, DefaultGlyphIsTheFolder) {
  ASSERT_NE(file->Glyph(), nullptr);
  EXPECT_EQ(file->Glyph()->Width(), 14);
  EXPECT_EQ(file->Glyph()->Height(), 12);
  EXPECT_EQ(file->GlyphKind(), gkDefault);
  EXPECT_EQ(dir->Glyph()->Width(), 14);
  EXPECT_EQ(file->DialogTitle(), "Browse");
  EXPECT_EQ(file->Filter(), "All files (*.*)|*.*");
  // A filter left at its default reports itself as not stored; a title that was set reports the
  // opposite in the dialog kind test.
  EXPECT_FALSE(file->IsFilterStored());
  EXPECT_EQ(file->DialogOptions(), OpenOption(ofHideReadOnly));
}

TEST_F(FileEditTest, DroppedFilesTakeTheFirstOrAll) {
  const QStringList names{Q(tmp / "one.txt"), Q(tmp / "two.txt"), Q(tmp / "three.txt")};
  int drops = 0;
  file->OnDropFiles = [&](TComponent*) { ++drops; };
  // Without multi-select the first of the three names is taken and DialogFiles stays empty. The
  // event fires once for the drop, not once for a name.
  file->DropFiles(names);
  EXPECT_EQ(file->FileName(), names[0]);
  EXPECT_TRUE(file->DialogFiles().isEmpty());
  EXPECT_EQ(drops, 1);

  file->SetDialogOptions(file->DialogOptions() | OpenOption(ofAllowMultiSelect));
  file->DropFiles(names);
  EXPECT_EQ(file->FileName(), names[0]);
  EXPECT_EQ(file->DialogFiles(), names);
  file->DropFiles(names);  // a new drop replaces the list
  EXPECT_EQ(file->DialogFiles(), names);
  // Taking multi-select away empties DialogFiles too, so the list of an earlier drop does not
  // outlive the mode it came from.
  file->SetDialogOptions(OpenOption(ofHideReadOnly));
  EXPECT_TRUE(file->DialogFiles().isEmpty());
}

TEST_F(FileEditTest, RealDropNeedsAcceptFiles) {
  QMimeData data;
  // The drag events hold a pointer to this object and not a copy, so it has to live through both
  // sends.
  data.setUrls({QUrl::fromLocalFile(Q(tmp / "two.txt"))});
  // As a drag from another program arrives: it enters, then drops.
  const auto drop = [&] {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(file, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(file, &event);
  };
  drop();
  // AcceptFiles has not been turned on yet, so the first drop must leave the name alone; the same
  // drop goes through once it is on.
  EXPECT_NE(file->FileName(), Q(tmp / "two.txt"));
  file->SetAcceptFiles(true);
  drop();
  EXPECT_EQ(file->FileName(), Q(tmp / "two.txt"));
}

TEST_F(FileEditTest, FolderEditTakesADroppedFilesFolder) {
  ::mkdir((tmp / "sub").c_str(), 0700);
  // The first name is a file, so its folder is taken. With MultipleDirs off the second name is
  // ignored.
  dir->DropFiles({Q(tmp / "one.txt"), Q(tmp / "sub")});
  EXPECT_EQ(dir->Text(), Q(tmp.path()));
  dir->SetMultipleDirs(true);
  // With MultipleDirs on, a drop is added after a semicolon instead of replacing the text, and a
  // dropped folder stands for itself.
  dir->DropFiles({Q(tmp / "sub")});
  EXPECT_EQ(dir->Text(), Q(tmp.path()) + ";" + Q(tmp / "sub"));
  EXPECT_EQ(dir->LongName(), dir->Text());
  // Three parts: an empty one, a folder that exists and one that does not. LongName keeps the
  // middle one.
  dir->SetText(";" + Q(tmp / "sub") + ";" + Q(tmp / "missing"));
  EXPECT_EQ(dir->LongName(), Q(tmp / "sub"));  // empty parts left out
}

TEST_F(FileEditTest, LongPathStaysWhole) {
  // The loop adds 41 characters a pass, a slash and 40 letters, until the path has at least 400.
  // The length comes from depth, as a single name is commonly limited to 255 bytes.
  std::string deep = tmp.path();
  while (deep.size() < 400) deep += "/" + std::string(40, 'd');
  kit::ForceDirectories(Q(deep));
  const std::string name = deep + "/file.txt";
  std::ofstream(name) << "x";
  ASSERT_GT(name.size(), 400u);
  file->DropFiles({Q(name)});
  EXPECT_EQ(file->FileName(), Q(name));
  dir->DropFiles({Q(name)});
  EXPECT_EQ(dir->Text(), Q(deep));
}

TEST_F(FileEditTest, NameWithSpaceReadsUnquotedShowsQuoted) {
  const QString name = Q(tmp / "with space.txt");
  file->SetFileName(name);
  // The quotes belong to the text alone. FileName takes them off again, so a name reads back as it
  // was set.
  EXPECT_EQ(file->Text(), "\"" + name + "\"");
  EXPECT_EQ(file->FileName(), name);
  std::ofstream(tmp / "with space.txt") << "x";
  EXPECT_EQ(file->LongName(), "with space.txt");
}

TEST_F(FileEditTest, InvalidNameRaisesAndKeepsTheText) {
  // A valid name comes first, so the refused one has a text to leave in place.
  file->SetFileName("keep.txt");
  try {
    file->SetFileName("a|b");
    FAIL() << "no exception";
  } catch (const EComboEditError& e) {
    EXPECT_STREQ(e.what(), "Invalid file name - a|b");
  }
  EXPECT_EQ(file->Text(), "keep.txt");
  file->SetFileName("");  // empty is allowed
  EXPECT_EQ(file->Text(), "");
}

TEST_F(FileEditTest, CancelledDialogLeavesTheText) {
  file->SetFileName(Q(tmp / "one.txt"));
  QString seenInitialDir, seenName;
  // The runner notes what the dialog was offered and returns false, which stands for Cancel.
  Runner runner([&](TCommonDialog* d) {
    // A static_cast checks nothing at run time; it holds as long as the default dialog kind
    // derives from TOpenDialog.
    auto* open = static_cast<TOpenDialog*>(d);
    seenInitialDir = open->InitialDir();
    seenName = open->FileName();
    return false;
  });
  file->ButtonClick();
  EXPECT_EQ(file->FileName(), Q(tmp / "one.txt"));
  // The dialog starts in the folder of the name in the edit.
  EXPECT_EQ(seenInitialDir, Q(tmp.path()));
  EXPECT_EQ(seenName, Q(tmp / "one.txt"));

  // The event also runs after a cancelled dialog, with Action false. A handler that sets Action to
  // true makes its own Name count as the choice.
  file->OnAfterDialog = [&](TComponent*, QString& Name, bool& Action) {
    EXPECT_FALSE(Action);
    Name = Q(tmp / "two.txt");
    Action = true;
  };
  file->ButtonClick();
  EXPECT_EQ(file->FileName(), Q(tmp / "two.txt"));
}

TEST_F(FileEditTest, DialogChoiceAndBeforeDialog) {
  Runner runner([&](TCommonDialog* d) {
    static_cast<TOpenDialog*>(d)->SetFileName(Q(tmp / "three.txt"));
    return true;
  });
  bool allow = false;
  // The handler captures allow by reference, so one handler first stops the dialog and then lets
  // it open.
  file->OnBeforeDialog = [&](TComponent*, QString&, bool& Action) { Action = allow; };
  file->ButtonClick();
  EXPECT_EQ(file->Text(), "");
  allow = true;
  file->ButtonClick();
  EXPECT_EQ(file->FileName(), Q(tmp / "three.txt"));
  // Accepting a file also makes its folder the next InitialDir.
  EXPECT_EQ(file->InitialDir(), Q(tmp.path()));
}

TEST_F(FileEditTest, FolderDialogAppendsWithMultipleDirs) {
  ::mkdir((tmp / "a").c_str(), 0700);
  QString offered;
  Runner runner([&](TCommonDialog* d) {
    auto* sel = static_cast<TSelectDirDlg*>(d);
    // Directory works both ways: it holds the folder offered when the dialog opens and takes the
    // user's choice.
    offered = sel->Directory;
    sel->Directory = Q(tmp / "a");
    return true;
  });
  dir->SetText(Q(tmp / "missing"));
  dir->ButtonClick();
  EXPECT_EQ(offered, "/");  // not a folder: the root
  EXPECT_EQ(dir->Text(), Q(tmp / "a"));
  EXPECT_EQ(dir->InitialDir(), Q(tmp / "a"));
  dir->SetMultipleDirs(true);
  // The runner picks the same folder again, and it is listed twice: folders already in the text
  // are not filtered out.
  dir->ButtonClick();
  EXPECT_EQ(dir->Text(), Q(tmp / "a") + ";" + Q(tmp / "a"));
}

TEST_F(FileEditTest, DialogKindRebuildsTheDialogKeepingItsSettings) {
  file->SetFilter("Text|*.txt");
  file->SetDialogTitle("Pick");
  // A new kind means a new dialog object, so the filter and the title set before have to be
  // carried over to it.
  file->SetDialogKind(dkSavePicture);
  EXPECT_NE(dynamic_cast<TSavePictureDialog*>(file->Dialog()), nullptr);
  EXPECT_EQ(file->Filter(), "Text|*.txt");
  EXPECT_EQ(file->DialogTitle(), "Pick");
  EXPECT_TRUE(file->IsDialogTitleStored());
}

}  // namespace file_edit_test
