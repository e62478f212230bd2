// Edit > Undo and Redo, the buttons' hints and captions, and the step list
// that undoes or redoes several steps at once.
#include <vector>

#include <QCoreApplication>
#include <QMouseEvent>

#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/document/undo_settings.h"
#include "app/forms/undo_form.h"
#include "app/services/lang.h"
#include "app/shell.h"
#include "components/docking/toolbar_button.h"
#include "platform/extctrls.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/temp_dir.h"

namespace undo_commands_test {

using namespace pixmora;

namespace {

class UndoCommandTest : public shell_test::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    UndoSettings& s = CurrentUndoSettings();
    s.UndoDir = [this] { return dir.path() + "/"; };
    s.UndoMem = [] { return 1 << 20; };
    s.UndoDisk = [] { return 1 << 20; };
    s.AvailableMemory = [] { return std::int64_t(1) << 40; };
  }
  void TearDown() override {
    ResetUndoSettings();
    ToolContext().ClickStage = 0;
    CloseUndoForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ShellTest::TearDown();
  }
  // A window with one step per name, the last name newest; each step
  // changes pixel (0, 0) to its number.
  UDBuffer& WithSteps(std::initializer_list<const char*> names) {
    UDBuffer& doc = Open({8, 8})->Doc;
    *doc.PixelAt(0, 0) = 0;
    unsigned n = 0;
    for (const char* name : names) {
      EXPECT_TRUE(PushUndo(&doc, name, nullptr, -1, 0, 0, 0));
      *doc.PixelAt(0, 0) = ++n;
    }
    return doc;
  }
  TUndoForm* DropDown(docking::TToolbarButtonEx* button) {
    main->DummyPopup->PopupComponent = button;
    main->DummyPopupPopup(main->DummyPopup);
    return UndoForm;
  }
  static std::string T(const char* key) { return LangText(key); }
  test_support::TempDir dir;
};

TEST_F(UndoCommandTest, TheThirdItemOfTheStepListUndoesThreeSteps) {
  UDBuffer& doc = WithSteps({"DeleteImg", "CutImg", "InvSel", "PasteImg"});
  TUndoForm* form = DropDown(main->UndoBtn);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(UndoFormOpen, 1);
  ASSERT_EQ(form->UndoList->count(), 4);
  EXPECT_EQ(form->UndoList->item(0)->text().toStdString(), T("PasteImg"));
  EXPECT_EQ(form->UndoList->item(3)->text().toStdString(), T("DeleteImg"));
  form->UndoList->SetItemIndex(2);
  form->UndoListClick(form->UndoList);
  EXPECT_EQ(*doc.PixelAt(0, 0), 1u);
  ASSERT_NE(doc.UndoSteps, nullptr);
  EXPECT_EQ(doc.UndoSteps->name, "DeleteImg");
  EXPECT_EQ(UndoFormOpen, 0);
  EXPECT_EQ(UndoForm, nullptr);
  EXPECT_EQ(main->UndoBtn->Hint().toStdString(), T("Undo") + " " + T("DeleteImg"));

  // The redo list, newest redo first: its second item redoes two.
  form = DropDown(main->RedoBtn);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->UndoList->Tag(), 1);
  EXPECT_EQ(form->UndoList->item(0)->text().toStdString(), T("CutImg"));
  form->UndoList->SetItemIndex(1);
  form->UndoListClick(form->UndoList);
  EXPECT_EQ(*doc.PixelAt(0, 0), 3u);
}

TEST_F(UndoCommandTest, TheListShowsAtMostEightRows) {
  for (int steps : {3, 12}) {
    SCOPED_TRACE(steps);
    UDBuffer& doc = Open({4, 4})->Doc;
    for (int i = 0; i < steps; ++i) PushUndo(&doc, "DeleteImg", nullptr, -1, 0, 0, 0);
    TUndoForm* form = DropDown(main->UndoBtn);
    ASSERT_NE(form, nullptr);
    const int rows = std::min(steps, 8);
    EXPECT_EQ(form->UndoList->count(), steps);
    EXPECT_EQ(form->ClientHeight(), rows * 13 + 10);
    EXPECT_EQ(form->UndoList->Height(), rows * 13 + 2);
    CloseUndoForm();
    delete ImageForm;
  }
}

TEST_F(UndoCommandTest, WithoutStepsTheItemsReadTheBareTextsAndNothingDropsDown) {
  main->Edit1Click(main->Edit1);
  EXPECT_EQ(main->Undo1->Caption().toStdString(), T("UndoMenu"));
  EXPECT_FALSE(main->Undo1->Enabled());
  EXPECT_EQ(main->Redo1->Caption().toStdString(), T("RedoMenu"));
  main->UndoBtnMouseMove(main->UndoBtn);
  main->RedoBtnMouseMove(main->RedoBtn);
  EXPECT_EQ(main->UndoBtn->Hint().toStdString(), T("Undo"));
  EXPECT_EQ(main->RedoBtn->Hint().toStdString(), T("Redo"));

  Open({4, 4});
  EXPECT_EQ(DropDown(main->RedoBtn), nullptr);
  main->Edit1Click(main->Edit1);
  EXPECT_FALSE(main->Undo1->Enabled());
  EXPECT_EQ(main->UndoBtn->Hint().toStdString(), T("Undo"));
}

TEST_F(UndoCommandTest, CaptionsNameTheNewestStepAndUndoWaitsForAClickSequence) {
  UDBuffer& doc = WithSteps({"CutImg", "InvSel"});
  main->Edit1Click(main->Edit1);
  EXPECT_EQ(main->Undo1->Caption().toStdString(), T("UndoMenu") + " " + T("InvSel"));
  EXPECT_TRUE(main->Undo1->Enabled());
  EXPECT_FALSE(main->Redo1->Enabled());

  ToolContext().ClickStage = 1;
  main->Edit1Click(main->Edit1);
  EXPECT_FALSE(main->Undo1->Enabled());
  main->Undo1Click(main->Undo1);
  EXPECT_EQ(*doc.PixelAt(0, 0), 2u);
  TUndoForm* form = DropDown(main->UndoBtn);
  ASSERT_NE(form, nullptr);
  form->UndoList->SetItemIndex(0);
  form->UndoListClick(form->UndoList);
  EXPECT_EQ(*doc.PixelAt(0, 0), 2u);
  EXPECT_EQ(UndoForm, form);  // stays open

  ToolContext().ClickStage = 0;
  main->Undo1Click(main->Undo1);
  EXPECT_EQ(*doc.PixelAt(0, 0), 1u);
  EXPECT_EQ(UndoForm, nullptr);  // an undo closes the list
  main->Redo1Click(main->Redo1);
  EXPECT_EQ(*doc.PixelAt(0, 0), 2u);
  main->RedoBtnMouseMove(main->RedoBtn);
  EXPECT_EQ(main->RedoBtn->Hint().toStdString(), T("Redo"));
  EXPECT_EQ(tools.calls.back(), "ResumeTool");
}

// Undo held down, then Redo: one step on the press, the next when the
// repeat timer first fires (after 400 ms), then one each time it fires again
// (every 100 ms), none while the pointer is off the button and none on the
// release. The timer is fired by hand; the steps undone are counted in the
// image.
TEST_F(UndoCommandTest, AHeldButtonRepeatsAfter400ThenEvery100Milliseconds) {
  UDBuffer& doc = WithSteps({"a", "b", "c", "d", "e", "f"});
  ASSERT_EQ(*doc.PixelAt(0, 0), 6u);
  struct Case {
    docking::TToolbarButtonEx* button;
    std::vector<unsigned> pixels;  // after the press, then after each tick
    unsigned released;
  } cases[] = {
      {main->UndoBtn, {5, 4, 3, 3, 2}, 2},
      {main->RedoBtn, {3, 4, 5, 5, 6}, 6},
  };
  QPoint cursor;
  const platform::TCursorPosSource oldCursor = platform::SetCursorPosSource([&cursor] { return cursor; });
  for (const Case& c : cases) {
    docking::TToolbarButtonEx* b = c.button;
    SCOPED_TRACE(b->Name().toStdString());
    const QPoint inside(5, b->Height() / 2), outside(b->Width() + 20, b->Height() / 2);
    auto send = [b](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
      QMouseEvent e(type, at, b->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
      QCoreApplication::sendEvent(b, &e);
    };
    b->SetEnabled(true);  // as the activity tick does while there is a step to take
    cursor = b->ClientToScreen(inside);
    send(QEvent::MouseButtonPress, inside, Qt::LeftButton);
    EXPECT_EQ(*doc.PixelAt(0, 0), c.pixels[0]) << "the press";
    platform::TTimer* timer = b->RepeatTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 400);
    timer->Timer();
    EXPECT_EQ(*doc.PixelAt(0, 0), c.pixels[1]) << "the first repeat";
    EXPECT_EQ(timer->Interval(), 100);
    timer->Timer();
    EXPECT_EQ(*doc.PixelAt(0, 0), c.pixels[2]) << "the second repeat";
    // Off the button the repeats pause, and a move back on resumes them.
    cursor = b->ClientToScreen(outside);
    send(QEvent::MouseMove, outside, Qt::LeftButton);
    timer->Timer();
    EXPECT_EQ(*doc.PixelAt(0, 0), c.pixels[3]) << "off the button";
    EXPECT_FALSE(timer->Enabled());
    cursor = b->ClientToScreen(inside);
    send(QEvent::MouseMove, inside, Qt::LeftButton);
    EXPECT_TRUE(timer->Enabled());
    timer->Timer();
    EXPECT_EQ(*doc.PixelAt(0, 0), c.pixels[4]) << "back on the button";
    send(QEvent::MouseButtonRelease, inside, Qt::NoButton);
    EXPECT_EQ(*doc.PixelAt(0, 0), c.released) << "the release";
    EXPECT_EQ(b->RepeatTimer(), nullptr);
  }
  platform::SetCursorPosSource(oldCursor);
}

TEST(UndoFormPlace, StaysOnTheWorkArea) {
  const QRect work(0, 0, 1920, 1040);
  const QSize size(175, 114);
  struct Case {
    QPoint cursor, expect;
  } cases[] = {
      {{100, 100}, {100, 100}},
      {{1910, 1030}, {1920 - 175, 1040 - 114}},  // above and left of the cursor
      {{1800, 200}, {1920 - 175, 200}},
      {{300, 1000}, {300, 1040 - 114}},
  };
  for (const Case& c : cases) EXPECT_EQ(UndoFormPlace(c.cursor, size, work), c.expect) << c.cursor.x();
}

}  // namespace

}  // namespace undo_commands_test
