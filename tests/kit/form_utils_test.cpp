/*
 * Runs the form helpers on real forms, a list box and a grid, and the file name search on a
 * temporary folder. The small form classes stand in for an application's own: plain viewers to be
 * found by class, one that answers its own modal run and one that logs messages. Forms that
 * nothing else frees go into the fixture's list and are deleted after the test, while forms on the
 * stack clean up after themselves. Classes with Q_OBJECT are defined in this source, so its moc
 * output has to be included at the end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QPointer>
#include <QTimer>

#include "components/kit/apputils.h"
#include "components/kit/form_utils.h"
#include "components/kit/placement.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/grids.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tests/support/env.h"
#include "tests/support/temp_dir.h"

namespace form_utils_test {

using namespace kit;
using namespace platform;

namespace {

class TViewerForm : public TForm {
  Q_OBJECT
public:
  explicit TViewerForm(TComponent* AOwner) : TForm(AOwner) {}
};

class TSubViewerForm : public TViewerForm {
  Q_OBJECT
public:
  using TViewerForm::TViewerForm;
};

// Ends its modal run at once with the result it is made to give.
class TAnswerForm : public TForm {
  Q_OBJECT
public:
  // Static because ShowDialog is given only a class and builds the form itself, so the test never
  // holds an instance to configure. Set it before the call.
  static inline TModalResult answer = mrOk;
  // A QPointer turns null when its object is destroyed, so the test can ask whether the form was
  // freed without touching a dead pointer.
  static inline QPointer<QObject> last;
  explicit TAnswerForm(TComponent* AOwner) : TForm(AOwner) {
    last = this;
    // The zero timer fires only when the event loop runs again, after OnShow has returned, so the
    // result arrives during the modal run. With the form as context, the shot is dropped if the
    // form dies first.
    OnShow = [this](TComponent*) { QTimer::singleShot(0, this, [this] { SetModalResult(answer); }); };
  }
};

// Records the messages it is sent.
class TLogForm : public TForm {
  Q_OBJECT
public:
  // The log is borrowed and must outlive the form, so tests declare it before the forms.
  TLogForm(std::vector<QString>* log, const QString& name) : TForm(nullptr), log_(log) { SetName(name); }

protected:
  void Dispatch(TMessage& m) override {
    // Other messages reach the form too and would spoil the expected list, so only this number is
    // noted. All of them still go on to TForm.
    if (m.Msg == WM_USER + 3) log_->push_back(Name());
    TForm::Dispatch(m);
  }

private:
  std::vector<QString>* log_;
};

struct Forms : ::testing::Test {
  // Runs even when the test body stops early. List each form once, since a pointer listed twice
  // would be deleted twice.
  ~Forms() override {
    for (TCustomForm* f : made) delete f;
  }
  std::vector<TCustomForm*> made;
};

TEST_F(Forms, DefaultIniDataComesFromTheFormsPlacement) {
  TViewerForm form(nullptr);
  auto* list = new TListBox(&form, &form);
  list->SetName(QStringLiteral("ListBox1"));
  QString file, section;
  // The last argument picks the registry key (true) or the ini file name (false). The section is
  // the form's class name joined to the control's name: TViewerForm and ListBox1.
  GetDefaultIniData(list, file, section, true);
  EXPECT_EQ(file, GetDefaultIniRegKey());
  EXPECT_EQ(section, QStringLiteral("TViewerFormListBox1"));
  GetDefaultIniData(list, file, section, false);
  EXPECT_EQ(file, GetDefaultIniName());
  auto* placement = new kit::TFormPlacement(&form);
  placement->SetIniFileName(QStringLiteral("Software\\Dorvain\\PX"));
  // A placement on the form replaces the default file name but leaves the section as it was.
  GetDefaultIniData(list, file, section, false);
  EXPECT_EQ(file, QStringLiteral("Software\\Dorvain\\PX"));
  EXPECT_EQ(section, QStringLiteral("TViewerFormListBox1"));
}

TEST_F(Forms, FindShowFormFindsByClassAndCaptionElseMakesOne) {
  auto* a = new TViewerForm(Application());
  a->SetCaption(QStringLiteral("A"));
  auto* b = new TSubViewerForm(Application());
  b->SetCaption(QStringLiteral("B"));
  made = {a, b};
  const TFormClass viewer = FormClassOf<TViewerForm>();
  EXPECT_EQ(FindForm(viewer), a);
  EXPECT_EQ(FindForm(FormClassOf<TSubViewerForm>()), b);
  // Minimized first, so that the call has to restore the window as well as find it.
  b->SetWindowState(wsMinimized);
  EXPECT_EQ(FindShowForm(viewer, QStringLiteral("B")), b) << "a derived class counts";
  EXPECT_NE(b->WindowState(), wsMinimized);
  EXPECT_TRUE(b->Visible());
  // A null caption matches by class alone, so the form captioned A is returned.
  EXPECT_EQ(FindShowForm(viewer, QString()), a);
  TCustomForm* c = FindShowForm(viewer, QStringLiteral("C"));
  made.push_back(c);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(c->Caption(), QStringLiteral("C"));
  EXPECT_EQ(c->Owner(), Application());
  EXPECT_TRUE(viewer.IsClassOf(c));
  EXPECT_FALSE(FormClassOf<TSubViewerForm>().IsClassOf(c));
}

TEST_F(Forms, ShowDialogIsTrueForOkAndYesAndFreesTheForm) {
  const struct {
    TModalResult answer;
    bool result;
  } cases[] = {{mrOk, true}, {mrYes, true}, {mrCancel, false}, {mrNo, false}};
  for (const auto& c : cases) {
    TAnswerForm::answer = c.answer;
    EXPECT_EQ(ShowDialog(FormClassOf<TAnswerForm>()), c.result) << c.answer;
    // Checked straight after the call, so the form must be gone by the time ShowDialog returns,
    // whatever the answer.
    EXPECT_TRUE(TAnswerForm::last.isNull());
  }
}

TEST_F(Forms, InstantiateFormMakesTheFormOnce) {
  TCustomForm* ref = nullptr;
  TCustomForm* first = InstantiateForm(FormClassOf<TViewerForm>(), ref);
  made.push_back(first);
  EXPECT_EQ(ref, first);
  // The variable now holds a form, so the second call hands that one back instead of making
  // another. That is why only one pointer goes into the list.
  EXPECT_EQ(InstantiateForm(FormClassOf<TViewerForm>(), ref), first);
}

TEST_F(Forms, AppBroadcastSendsToEveryFormInScreenOrder) {
  std::vector<QString> log;
  TLogForm one(&log, QStringLiteral("One")), two(&log, QStringLiteral("Two")), three(&log, QStringLiteral("Three"));
  AppBroadcast(WM_USER + 3, 0, 0);
  EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
}

TEST_F(Forms, TheMDIRoutinesRefuseEveryForm) {
  test_support::SettingsFolder settings;
  TViewerForm form(nullptr);
  TIniFile ini(QStringLiteral("mdi.ini"));
  for (auto routine : {&SaveMDIChildren, &RestoreMDIChildren}) {
    try {
      routine(&form, &ini);
      // A routine that returns normally would skip the catch block and pass unnoticed without this
      // line.
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidOperation& e) {
      EXPECT_STREQ(e.what(), "Cannot create form. No MDI forms are currently active");
    }
  }
  EXPECT_THROW(SaveMDIChildren(nullptr, &ini), EInvalidOperation);
}

TEST_F(Forms, GridColumnWidthsAreItemsOfTheGridsSection) {
  test_support::SettingsFolder settings;
  TViewerForm form(nullptr);
  auto* grid = new TDrawGrid(&form, &form);
  grid->SetName(QStringLiteral("Grid1"));
  grid->SetColCount(3);
  grid->SetColWidths(0, 20);
  grid->SetColWidths(2, 90);
  TRegIniFile reg(QStringLiteral("Software\\Grids"));
  SaveGridLayoutReg(grid, &reg);
  EXPECT_EQ(reg.ReadSection(QStringLiteral("TViewerFormGrid1")),
            (QStringList{QStringLiteral("Item0"), QStringLiteral("Item1"), QStringLiteral("Item2")}));
  EXPECT_EQ(reg.ReadString(QStringLiteral("TViewerFormGrid1"), QStringLiteral("Item2"), QString()),
            QStringLiteral("90"));
  // Each column now has its own source: 33 comes from the changed item, 55 from the grid because
  // Item1 is gone, and 90 from the untouched item.
  reg.DeleteKey(QStringLiteral("TViewerFormGrid1"), QStringLiteral("Item1"));
  reg.WriteString(QStringLiteral("TViewerFormGrid1"), QStringLiteral("Item0"), QStringLiteral("33"));
  grid->SetColWidths(1, 55);
  RestoreGridLayoutReg(grid, &reg);
  EXPECT_EQ(grid->ColWidths(0), 33);
  EXPECT_EQ(grid->ColWidths(1), 55) << "a width that is not stored stays";
  EXPECT_EQ(grid->ColWidths(2), 90);
  // Damaged widths (negative, wider than any desktop) leave their columns.
  reg.WriteString(QStringLiteral("TViewerFormGrid1"), QStringLiteral("Item0"), QStringLiteral("-40"));
  // This number still fits a 32-bit int, so it reads as a valid integer and has to be turned down
  // by its size.
  reg.WriteString(QStringLiteral("TViewerFormGrid1"), QStringLiteral("Item2"), QStringLiteral("2000000000"));
  RestoreGridLayoutReg(grid, &reg);
  EXPECT_EQ(grid->ColWidths(0), 33);
  EXPECT_EQ(grid->ColWidths(2), 90);
}

TEST(UniqueFileName, TheFirstNumberNotTakenInTheFolder) {
  test_support::TempDir dir;
  // Numbers 0, 1 and 3 are taken, which leaves 2 as the first gap. Each stream is a temporary that
  // closes its file at once.
  for (const char* name : {"shot0.png", "shot1.png", "shot3.png", "img 07.png"}) std::ofstream(dir / name) << "x";
  const QString path = QString::fromStdString(dir.path());
  EXPECT_EQ(GetUniqueFileNameInDir(path, QStringLiteral("shot%d.png")), QStringLiteral("shot2.png"));
  EXPECT_EQ(GetUniqueFileNameInDir(path + u'/', QStringLiteral("shot%d.png")), QStringLiteral("shot2.png"));
  EXPECT_EQ(GetUniqueFileNameInDir(path, QStringLiteral("img %.2d.png")), QStringLiteral("img 00.png"));
  // Width and flags shape the number as in printf: 0 in three places gets two leading blanks, and
  // the doubled percent sign becomes one.
  EXPECT_EQ(GetUniqueFileNameInDir(path, QStringLiteral("%3d%%")), QStringLiteral("  0%"));
  EXPECT_EQ(GetUniqueFileNameInDir(path, QStringLiteral("%-3d|")), QStringLiteral("0  |"));
}

TEST(UniqueFileName, AMaskWithoutExactlyOneIntegerPlaceholderIsRefused) {
  // The masks fail for different reasons: no placeholder, two of them, another conversion, a lone
  // percent sign at the end, or a width taken from an argument. In the last one the doubled
  // percent is a literal, so the d is plain text.
  for (const char* mask : {"plain.png", "%s.png", "%d-%d.png", "%x.png", "100%", "%n", "%*d", "%%d"})
    EXPECT_THROW(GetUniqueFileNameInDir(QStringLiteral("/tmp"), QString::fromLatin1(mask)), EConvertError) << mask;
}

}  // namespace

}  // namespace form_utils_test

#include "form_utils_test.moc"
