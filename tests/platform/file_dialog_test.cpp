// The file dialogs' events and accessors while shown, driven through the
// dialog's own widgets.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "platform/dialogs.h"
#include "platform/forms.h"

namespace file_dialog_test {

using namespace platform;

namespace {

class RecordingDialog : public TOpenDialog {
public:
  using TOpenDialog::TOpenDialog;
  std::function<void()> whileShown;
  QStringList folders;
  std::vector<int> types;
  QStringList asked;
  bool answer = true;

protected:
  void Customize(QFileDialog*) override {
    QTimer::singleShot(0, ShownDialog(), [this] {
      whileShown();
      Cancel();
    });
  }
  void DoFolderChange(const QString& folder) override { folders << folder; }
  void DoTypeChange(int index) override { types.push_back(index); }
  bool DoCanClose(const QString& path) override {
    asked << path;
    return answer;
  }
};

}  // namespace

// A dialog asked for over a minimised window (the main window, while an
// image window is on the screen) would be hidden with it and hold the
// program unseen: it goes over the active window, or over none.
TEST(FileDialogEvents, AMinimisedOwnerDoesNotHideTheDialog) {
  TForm owner(nullptr), other(nullptr);
  owner.Show();
  owner.showMinimized();
  other.Show();
  QApplication::setActiveWindow(&other);
  for (TForm* active : {&other, static_cast<TForm*>(nullptr)}) {
    if (!active) other.Hide();
    RecordingDialog d(nullptr);
    d.OwnerWindow = &owner;
    QWidget* over = &owner;
    d.whileShown = [&] { over = d.ShownDialog()->parentWidget(); };
    d.Execute();
    EXPECT_EQ(over, active);
  }
  // A shown owner keeps it.
  owner.showNormal();
  RecordingDialog d(nullptr);
  d.OwnerWindow = &owner;
  QWidget* over = nullptr;
  d.whileShown = [&] { over = d.ShownDialog()->parentWidget(); };
  d.Execute();
  EXPECT_EQ(over, &owner);
}

TEST(FileDialogEvents, ConfirmationAsksTheComponentAndFolderEntryDoesNot) {
  QTemporaryDir dir;
  QFile(dir.filePath("a.txt")).open(QIODevice::WriteOnly);
  QDir(dir.path()).mkdir("sub");
  for (bool answer : {false, true}) {
    RecordingDialog dialog(nullptr);
    dialog.answer = answer;
    dialog.SetInitialDir(dir.path());
    dialog.SetFilter("Text|*.txt|All|*");
    bool closedByConfirmation = false;
    dialog.whileShown = [&] {
      QFileDialog* d = dialog.ShownDialog();
      dialog.SetSelFileName("sub");
      dialog.Confirm();  // enters the folder
      EXPECT_TRUE(dialog.asked.isEmpty());
      ASSERT_EQ(dialog.folders.size(), 1);
      EXPECT_EQ(dialog.folders[0], dir.filePath("sub"));
      d->setDirectory(dir.path());
      dialog.SetSelFileName("a.txt");
      dialog.Confirm();
      closedByConfirmation = !d->isVisible();
    };
    EXPECT_EQ(dialog.Execute(), answer);
    EXPECT_EQ(dialog.asked, QStringList{dir.filePath("a.txt")});
    EXPECT_EQ(closedByConfirmation, answer);
    EXPECT_EQ(dialog.ShownDialog(), nullptr);
  }
}

TEST(FileDialogEvents, SelectingATypeActsAsTheUsersChoice) {
  RecordingDialog dialog(nullptr);
  dialog.SetFilter("Text|*.txt|Pictures|*.png;*.bmp|All|*");
  dialog.whileShown = [&] {
    EXPECT_EQ(dialog.SelFilterIndex(), 1);
    dialog.SetSelFilterIndex(2);
    EXPECT_EQ(dialog.SelFilterIndex(), 2);
    EXPECT_EQ(dialog.ShownDialog()->selectedNameFilter(), "Pictures (*.png *.bmp)");
    dialog.SetSelFilterIndex(9);  // no such type
    dialog.SetSelFileName("x.png");
    EXPECT_EQ(dialog.SelFileName(), "x.png");
  };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.types, std::vector<int>{2});
  EXPECT_EQ(dialog.SelFileName(), "");  // not shown
}

// The detail view's columns are wide enough for their texts once the folder
// is read: a size or a date is never cut short.
TEST(FileDialogEvents, TheDetailColumnsFitTheirTexts) {
  QTemporaryDir dir;
  for (const char* name : {"a.png", "long picture name.png"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(418000, 'x'));
  }
  RecordingDialog dialog(nullptr);
  dialog.SetInitialDir(dir.path());
  dialog.whileShown = [&] {
    QFileDialog* d = dialog.ShownDialog();
    d->setViewMode(QFileDialog::Detail);
    auto* details = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    auto fits = [details] {
      if (details->model()->rowCount(details->rootIndex()) < 2) return false;
      for (int column = 1; column < details->header()->count(); ++column)
        if (details->columnWidth(column) < static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column))
          return false;
      return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(fits, 5000));
  };
  dialog.Execute();
}
// A file's type in the list comes from its name: the dialog reads no file it
// lists (a read of some, under /proc, never returns and froze the program).
TEST(FileDialogEvents, TheListedTypesComeFromTheNamesNotTheContents) {
  QTemporaryDir dir;
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(dir.filePath("picture"), "PNG"));
  ASSERT_TRUE(picture.save(dir.filePath("shown.png"), "PNG"));
  const QMimeDatabase types;
  ASSERT_EQ(types.mimeTypeForFile(dir.filePath("picture")).name(), "image/png") << "the contents tell PNG";
  RecordingDialog dialog(nullptr);
  dialog.SetInitialDir(dir.path());
  dialog.whileShown = [&] {
    QFileDialog* d = dialog.ShownDialog();
    d->setViewMode(QFileDialog::Detail);
    auto* model = d->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const auto typeOf = [model, &dir](const char* name) {
      const QModelIndex at = model->index(dir.filePath(name));
      return at.isValid() ? model->type(at) : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !typeOf("picture").isEmpty() && !typeOf("shown.png").isEmpty(); }, 5000));
    EXPECT_EQ(typeOf("picture"), types.mimeTypeForName("application/octet-stream").comment());
    EXPECT_EQ(typeOf("shown.png"), types.mimeTypeForName("image/png").comment());
  };
  dialog.Execute();
}
}  // namespace file_dialog_test
