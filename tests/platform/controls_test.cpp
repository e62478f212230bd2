/*
 * Drives the platform controls the way a program and its user would, and checks what the program
 * reads back against the Qt widget underneath. Controls are built on a form as owner, with the
 * parent as the second constructor argument, and their properties are set through the platform
 * methods. User input is simulated by events sent straight to a widget, and the event handlers are
 * lambdas that count or log into locals of the test. Widgets need a running QApplication, and
 * tests that depend on focus, tabs or scroll bars show the form first. No state passes from one
 * test to the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "platform/comctrls.h"
#include "platform/exceptions.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/stdctrls.h"

namespace controls_test {

using namespace platform;

TEST(Controls, VisibleIsTheControlsOwnFlag) {
  TForm form(nullptr);
  auto* label = new TLabel(&form, &form);
  EXPECT_TRUE(label->Visible());
  EXPECT_FALSE(label->Showing());  // the form is hidden
  form.Show();
  // Showing takes in the parents, so it turns true here with no call on the label itself.
  EXPECT_TRUE(label->Showing());
  label->Hide();
  EXPECT_FALSE(label->Visible());
  // A control made on a shown form appears at once.
  auto* late = new TButton(&form, &form);
  EXPECT_TRUE(late->Showing());
  // Without a parent a control shows nowhere, yet stays Visible.
  TButton loose(nullptr);
  EXPECT_TRUE(loose.Visible());
  loose.SetVisible(false);
  // In plain Qt, showing a widget without a parent opens it as a window of its own. Turning
  // Visible off and on again must not do that to a control.
  loose.SetVisible(true);
  EXPECT_FALSE(loose.Showing());
  // Qt hides a widget whose parent changes, so the control has to show itself again on the new
  // parent, because its Visible flag is still set.
  loose.SetParent(&form);
  EXPECT_TRUE(loose.Showing());
  EXPECT_EQ(loose.Parent(), &form);
  loose.SetParent(nullptr);
}

TEST(Controls, HintsShowAsTheParentSays) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form, &form);
  auto* label = new TLabel(&form, panel);
  label->SetHint("Drawing colour");
  // The text reaches the widget even while hints are off; whether it may be shown is kept apart
  // from it.
  EXPECT_EQ(label->Widget()->toolTip(), "Drawing colour");
  EXPECT_FALSE(label->HintShown());
  form.SetShowHint(true);  // the form shows hints: so do its controls
  EXPECT_TRUE(label->HintShown());
  // Setting the flag on the panel cuts it loose from the form. The label still follows the panel,
  // so it loses its hint although the form goes on showing hints.
  panel->SetShowHint(false);
  EXPECT_FALSE(panel->ParentShowHint());
  EXPECT_FALSE(label->HintShown());
}

TEST(Controls, ParentFontAndColourFollowTheParent) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form, &form);
  auto* label = new TLabel(&form, panel);
  EXPECT_EQ(label->Color(), clBtnFace);
  panel->SetColor(clRed);
  EXPECT_EQ(label->Color(), clRed);  // ParentColor
  EXPECT_EQ(label->Widget()->palette().color(QPalette::Window), QColor(255, 0, 0));

  panel->Font()->SetSize(12);
  EXPECT_TRUE(label->ParentFont());
  EXPECT_EQ(label->Font()->Size(), 12);
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. The minus sign marks a height of
  // the characters, not of the whole text cell.
  EXPECT_EQ(label->Font()->Height(), -16);
  EXPECT_EQ(label->Widget()->font().pixelSize(), 16);
  // A font of its own ends ParentFont.
  label->Font()->SetStyle(fsBold);
  EXPECT_FALSE(label->ParentFont());
  panel->Font()->SetSize(20);
  // The label keeps the 12 it had taken over from the panel before its own style cut the link.
  EXPECT_EQ(label->Font()->Size(), 12);
  label->SetParentFont(true);
  EXPECT_EQ(label->Font()->Size(), 20);
  // Following the parent again replaces the whole font, not just the size, so the label's own bold
  // goes too.
  EXPECT_FALSE(label->Font()->Style().testFlag(fsBold));

  label->Font()->SetColor(clBlue);
  EXPECT_EQ(label->Widget()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST(Controls, LabelAutoSizeFitsTheCaption) {
  TForm form(nullptr);
  auto* label = new TLabel(&form, &form);
  label->SetBounds(100, 10, 65, 17);
  // A single ampersand marks the accelerator and a doubled one stands for itself, so the width has
  // to be measured on "Save & close" and not on the raw caption.
  label->SetCaption("&Save && close");
  EXPECT_EQ(label->text(), "Save & close");
  // Measuring with the label's own font keeps the expected size right on a machine with other
  // fonts.
  const QFontMetrics fm(label->font());
  EXPECT_EQ(label->Width(), fm.horizontalAdvance("Save & close"));
  EXPECT_EQ(label->Height(), fm.height());
  // A right-justified label keeps its right edge.
  const int right = label->Left() + label->Width();
  label->SetAlignment(taRightJustify);
  label->SetCaption("Much longer caption text");
  EXPECT_EQ(label->Left() + label->Width(), right);
  // This caption has no ampersand, so the text reads the same with accelerators off.
  label->SetShowAccelChar(false);
  EXPECT_EQ(label->text(), "Much longer caption text");
}

TEST(Controls, CheckBoxAndRadioButtonClickOnEveryChange) {
  TForm form(nullptr);
  auto* box = new TCheckBox(&form, &form);
  int clicks = 0;
  box->OnClick = [&](TComponent*) { ++clicks; };
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box->SetChecked(true);  // no change, no click
  EXPECT_EQ(clicks, 1);
  // Grayed is a third state: it counts as a change and raises OnClick, yet Checked answers false
  // for it.
  box->SetState(cbGrayed);
  EXPECT_EQ(box->State(), cbGrayed);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 2);

  auto* a = new TRadioButton(&form, &form);
  auto* b = new TRadioButton(&form, &form);
  int aClicks = 0;
  a->OnClick = [&](TComponent*) { ++aClicks; };
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());  // one per parent
  // Checking the button gave the one click; losing the check to its neighbour gives none.
  EXPECT_EQ(aClicks, 1);
}

TEST(Controls, ListsSelectNothingAfterNewItems) {
  TForm form(nullptr);
  auto* combo = new TComboBox(&form, &form);
  combo->SetItems({"b", "a", "c"});
  // QComboBox selects the first item by itself when items enter an empty box, so the control has
  // to undo that to stay at -1.
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItemIndex(7);
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetStyle(csDropDownList);
  // The match ignores case: "C" finds "c", the third item, at index 2.
  combo->SetText("C");  // a drop-down list's text picks an item
  EXPECT_EQ(combo->ItemIndex(), 2);
  combo->SetSorted(true);
  EXPECT_EQ(combo->Items(), QStringList({"a", "b", "c"}));

  auto* list = new TListBox(&form, &form);
  int clicks = 0;
  list->OnClick = [&](TComponent*) { ++clicks; };
  list->SetItems({"one", "two"});
  list->SetItemIndex(1);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_TRUE(list->Selected(1));
  EXPECT_EQ(clicks, 0);  // the program's changes raise nothing
  // Asking about an item that is not there raises, whereas setting an index out of range, as
  // below, just clears the selection.
  EXPECT_THROW(list->Selected(2), EStringListError);
  list->SetItemIndex(-5);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->SelCount(), 0);

  auto* memo = new TMemo(&form, &form);
  memo->SetText("first\nsecond\n");
  // The newline at the end closes the second line and does not start an empty third one.
  EXPECT_EQ(memo->Lines(), QStringList({"first", "second"}));
  memo->SetText("");
  // Empty text is no lines at all; a plain split would give one empty line.
  EXPECT_TRUE(memo->Lines().isEmpty());
}

// What a paste of the X selection gives when its owner has gone: data
// with no format at all.
TEST(Controls, AMemoPastesNothingFromDataWithoutFormats) {
  // Qt keeps insertFromMimeData protected. The using declaration makes it callable here, so a
  // paste can be tried without a clipboard.
  struct Memo : TMemo {
    using TMemo::insertFromMimeData;
    using TMemo::TMemo;
  };
  TForm form(nullptr);
  auto* memo = new Memo(&form, &form);
  memo->SetText("kept");
  QMimeData empty;
  memo->insertFromMimeData(&empty);
  EXPECT_EQ(memo->Text(), "kept");
  QMimeData text;
  text.setText(" and pasted");
  // Pasted text goes in at the cursor, so the cursor has to stand behind "kept" first.
  memo->moveCursor(QTextCursor::End);
  memo->insertFromMimeData(&text);
  EXPECT_EQ(memo->Text(), "kept and pasted");
}

TEST(Controls, ScrollBarLimits) {
  TScrollBar bar(nullptr);
  bar.SetParams(50, 0, 200);
  bar.SetPageSize(20);
  // 200 - 20 + 1 = 181: at 181 a page of 20 covers positions 181 to 200.
  EXPECT_EQ(bar.maximum(), 181);  // the last position shows the last page
  EXPECT_THROW(bar.SetPageSize(500), EInvalidOperation);
  // A maximum below the minimum is refused, whatever the page size.
  EXPECT_THROW(bar.SetParams(0, 10, 5), EInvalidOperation);
  EXPECT_THROW(bar.SetParams(0, 0, 10), EInvalidOperation);  // narrower than the page
  // A range below 0 that holds the page.
  bar.SetParams(-30, -40, -10);
  EXPECT_EQ(bar.Min(), -40);
  EXPECT_EQ(bar.Position(), -30);
  // -10 - 20 + 1 = -29. The page is still the 20 set at the start, so the refused page size of 500
  // left no trace.
  EXPECT_EQ(bar.maximum(), -29);
  bar.SetKind(sbVertical);
  EXPECT_EQ(bar.Width(), 16);
  EXPECT_EQ(bar.Height(), 121);
}

TEST(Controls, MouseEventsCarryButtonShiftAndClientPoint) {
  TForm form(nullptr);
  form.Show();
  auto* shape = new TShape(&form, &form);
  auto* list = new TListBox(&form, &form);
  list->SetBounds(100, 0, 80, 80);
  std::vector<std::string> log;
  shape->OnMouseDown = [&](TComponent* s, TMouseButton b, TShiftState shift, int x, int y) {
    EXPECT_EQ(s, shape);
    log.push_back("down " + std::to_string(b) + " " + std::to_string(int(shift)) + " " + std::to_string(x) + "," +
                  std::to_string(y));
  };
  shape->OnMouseUp = [&](TComponent*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
  shape->OnClick = [&](TComponent*) { log.push_back("click"); };
  QTest::mouseClick(shape, Qt::RightButton, Qt::ShiftModifier, QPoint(3, 4));
  QTest::mouseClick(shape, Qt::LeftButton, {}, QPoint(5, 6));
  // The shift state holds the mouse button as well as the modifier keys: a plain left press gives
  // 8, a right press with Shift gives 17. Both buttons raise down and up, but only the left one
  // ends in a click.
  const std::vector<std::string> expected = {"down 1 17 3,4", "up", "down 0 8 5,6", "up", "click"};
  EXPECT_EQ(log, expected);

  // A list box's mouse arrives on its viewport; the point is the control's.
  QPoint seen(-1, -1);
  list->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int x, int y) { seen = {x, y}; };
  QWidget* viewport = list->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(10, 10));
  // The list's frame can lie between the two origins, so the point must be shifted by it. Asking
  // Qt for the mapping keeps the test free of any style's frame width.
  EXPECT_EQ(seen, viewport->mapTo(list, QPoint(10, 10)));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(10, 10));
}

// A key the form previewed through the focused edit, which the edit then
// leaves to its parents, is not the form's a second time, even when the
// form's handler took the focus off every control (a dialog that the key
// opened and that has closed again); the next key is the form's again.
TEST(Controls, AKeyPreviewedThroughAControlReachesTheFormOnce) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form, &form);
  form.Show();
  // A widget gets the keyboard focus only in the active window, so the form is made active before
  // setFocus.
  QApplication::setActiveWindow(&form);
  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  form.SetKeyPreview(true);
  int seen = 0;
  form.OnKeyDown = [&](TComponent*, std::uint16_t& key, TShiftState) {
    // This is F2, one after F1 in the virtual key codes; other keys are not counted.
    if (key != VK_F1 + 1) return;
    ++seen;
    // Dropping the focus inside the handler means the form cannot tell from the focus widget, when
    // the key comes up from the edit, that it has seen it already.
    edit->clearFocus();
  };
  // The form previews F2, then the edit gets it and leaves it unused, so Qt passes it up to the
  // form. The count must still be 1.
  QTest::keyClick(edit, Qt::Key_F2);
  EXPECT_EQ(seen, 1);
  // Sent straight to the form, this press is a new one. A mark left over from the previous key
  // would wrongly swallow it.
  QTest::keyClick(&form, Qt::Key_F2);
  EXPECT_EQ(seen, 2);
}

TEST(Controls, KeyHandlersSeeVirtualKeysAndCanKeepThemFromTheControl) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form, &form);
  form.Show();
  QApplication::setActiveWindow(&form);
  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);

  std::vector<std::string> log;
  form.SetKeyPreview(true);
  form.OnKeyDown = [&](TComponent*, std::uint16_t& key, TShiftState shift) {
    log.push_back("form " + std::to_string(key) + " " + std::to_string(int(shift)));
  };
  edit->OnKeyDown = [&](TComponent*, std::uint16_t& key, TShiftState) {
    log.push_back("edit " + std::to_string(key));
    // The key comes by reference, and setting it to 0 ends its handling: no character follows.
    // Letter keys arrive as their capital, so 'X' matches although a small x is typed.
    if (key == 'X') key = 0;  // kept from the edit
  };
  edit->OnKeyPress = [&](TComponent*, char16_t& ch) {
    if (ch == u'a') ch = u'A';  // typed as a capital
  };
  QTest::keyClick(edit, Qt::Key_F5, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_X);
  QTest::keyClick(edit, Qt::Key_A);
  QTest::keyClick(edit, Qt::Key_B);
  // F5 types nothing, x was dropped, a became A and b passed unchanged.
  EXPECT_EQ(edit->Text(), "Ab");
  // The form first, then the edit; the Ctrl key itself comes as a key too.
  const auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
  // A search that finds nothing returns n, so a result below n means that the line was logged.
  const auto n = std::ptrdiff_t(log.size());
  EXPECT_LT(at("form " + std::to_string(VK_CONTROL) + " " + std::to_string(int(ssCtrl))), n);
  // Were the edit's line missing, its position would be n and this order check would still pass;
  // the next check rules that out.
  EXPECT_LT(at("form " + std::to_string(VK_F1 + 4) + " " + std::to_string(int(ssCtrl))),
            at("edit " + std::to_string(VK_F1 + 4)));
  EXPECT_LT(at("edit " + std::to_string(VK_F1 + 4)), n);
  // Zeroing the key stops the typing, not the event: the edit's handler did see X.
  EXPECT_LT(at("edit " + std::to_string('X')), n);
}

TEST(Controls, ScrollBoxMovesItsControls) {
  TForm form(nullptr);
  form.Show();
  auto* box = new TScrollBox(&form, &form);
  box->SetBounds(0, 0, 100, 100);
  // Without a border the whole 100 x 100 is available to the controls.
  box->SetBorderStyle(bsNone);
  auto* wide = new TPanel(&form, box);
  EXPECT_EQ(wide->Parent(), box);
  wide->SetBounds(0, 0, 400, 50);
  EXPECT_EQ(box->HorzRange(), 400);
  EXPECT_EQ(box->VertRange(), 50);
  box->SetHorzPosition(60);
  EXPECT_EQ(box->HorzPosition(), 60);
  EXPECT_EQ(wide->Left(), -60);  // the control moved, as in the class library
  // The range must add the scroll position back: the panel's right edge is now at 340, and 340 +
  // 60 = 400. Otherwise it would shrink as the box scrolls.
  EXPECT_EQ(box->HorzRange(), 400);
  box->SetHorzPosition(0);
  EXPECT_EQ(wide->Left(), 0);
}

TEST(Controls, ScrollBoxShowsBarsOnlyWhereTheControlsDoNotFit) {
  TForm form(nullptr);
  form.Show();
  auto* box = new TScrollBox(&form, &form);
  box->SetBorderStyle(bsNone);
  auto* panel = new TPanel(&form, box);
  const int bar = box->verticalScrollBar()->sizeHint().width();
  // The table below uses one thickness for both bars, so its numbers hold only if the style makes
  // them equal.
  ASSERT_EQ(box->horizontalScrollBar()->sizeHint().height(), bar);
  const struct {
    QSize box, controls;
    // Which bars the box must show for these sizes.
    bool horz, vert;
  } cases[] = {
      {{400, 300}, {400, 300}, false, false},  // fits exactly
      {{400, 300}, {401, 300}, true, true},    // the bar below takes the height
      {{400, 300}, {401, 300 - bar}, true, false}, {{400, 300}, {400 - bar, 301}, false, true},
      {{400, 300}, {500, 600}, true, true},
  };
  for (const auto& c : cases) {
    // Each from a box too small for anything first: the bars it needed then
    // must not stay.
    box->SetBounds(0, 0, 50, 50);
    panel->SetBounds(0, 0, c.controls.width(), c.controls.height());
    // Lets the small box settle with its bars before it grows, or the second resize would not test
    // that they go away.
    QCoreApplication::processEvents();
    box->SetBounds(0, 0, c.box.width(), c.box.height());
    QCoreApplication::processEvents();
    // The vertical bar costs width and the horizontal one height. With controls of 401 x 300 in a
    // box of 400 x 300, the bar below leaves 300 - bar of height, so the second bar is needed too.
    const QSize visible(c.box.width() - (c.vert ? bar : 0), c.box.height() - (c.horz ? bar : 0));
    EXPECT_EQ(box->horizontalScrollBar()->isVisible(), c.horz) << c.controls.width() << "x" << c.controls.height();
    EXPECT_EQ(box->verticalScrollBar()->isVisible(), c.vert) << c.controls.width() << "x" << c.controls.height();
    EXPECT_EQ(box->VisibleSize(), visible);
    EXPECT_EQ(box->ClientWidget()->size(), visible);
    // For 401 wide controls with both bars, the limit is 401 - (400 - bar) = bar + 1; controls
    // that fit give 0.
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), std::max(0, c.controls.width() - visible.width()));
    EXPECT_EQ(box->verticalScrollBar()->maximum(), std::max(0, c.controls.height() - visible.height()));
  }
}

TEST(Controls, ScrollBoxScrollsByLinesAndPages) {
  TForm form(nullptr);
  form.Show();
  auto* box = new TScrollBox(&form, &form);
  box->SetBorderStyle(bsNone);
  box->SetBounds(0, 0, 300, 200);
  auto* panel = new TPanel(&form, box);
  panel->SetBounds(0, 0, 1000, 1000);
  QCoreApplication::processEvents();
  const QSize visible = box->VisibleSize();
  QScrollBar* h = box->horizontalScrollBar();
  QScrollBar* v = box->verticalScrollBar();
  h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(box->HorzPosition(), TScrollBox::LineStep);
  h->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // A page is the visible width, added to the line step already made.
  EXPECT_EQ(box->HorzPosition(), TScrollBox::LineStep + visible.width());
  v->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(box->VertPosition(), visible.height());
  EXPECT_EQ(panel->Top(), -visible.height());
  // A wheel notch (which a control in the box passes on to it): the
  // system's number of lines.
  box->SetVertPosition(0);
  const QPointF at(10, 10);
  // An angle of 120 is one wheel notch in Qt, and the minus sign turns it towards the user, which
  // scrolls down.
  QWheelEvent wheel(at, box->ClientWidget()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(box->ClientWidget(), &wheel);
  // The number of lines is a desktop setting, so the expected value is worked out from it.
  EXPECT_EQ(box->VertPosition(), TScrollBox::LineStep * QApplication::wheelScrollLines());
}

TEST(Controls, PageControlAsksBeforeAClickChangesThePage) {
  TForm form(nullptr);
  auto* pages = new TPageControl(&form, &form);
  auto* first = new TTabSheet(&form);
  auto* second = new TTabSheet(&form);
  first->SetCaption("General");
  second->SetCaption("Folders");
  // Sheets join in the order of these calls, which gives them the indexes 0 and 1.
  first->SetPageControl(pages);
  second->SetPageControl(pages);
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(second->PageIndex(), 1);
  int changes = 0;
  bool allow = false;
  pages->OnChange = [&](TComponent*) { ++changes; };
  // The flag comes by reference, and the handler's answer in it decides whether the page may
  // change.
  pages->OnChanging = [&](TComponent*, bool& a) { a = allow; };
  pages->SetActivePageIndex(0);
  EXPECT_EQ(changes, 0);  // the program's change raises nothing
  form.Show();
  const QPoint tab = pages->tabBar()->tabRect(1).center();
  QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, tab);
  // The click was refused, so neither the page nor the count of changes may move.
  EXPECT_EQ(pages->ActivePage(), first);
  allow = true;
  QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, tab);
  EXPECT_EQ(pages->ActivePage(), second);
  // Just the accepted click counts.
  EXPECT_EQ(changes, 1);

  // Moving a sheet takes its tab text along and leaves it the active page, although its index
  // changes.
  second->SetPageIndex(0);
  EXPECT_EQ(pages->Pages(0), second);
  EXPECT_EQ(pages->tabText(0), "Folders");
  EXPECT_EQ(pages->ActivePage(), second);
  // A deleted sheet has to take itself out of the page control.
  delete first;
  EXPECT_EQ(pages->PageCount(), 1);
}

TEST(Controls, TimerTicksByHand) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&](TComponent* s) {
    EXPECT_EQ(s, &timer);
    ++ticks;
  };
  // Calling Timer raises the event at once, so no event loop has to run.
  timer.Timer();
  EXPECT_EQ(ticks, 1);
  // A refused interval leaves the old value, here the 1000 a new timer starts with.
  EXPECT_THROW(timer.SetInterval(-1), EInvalidOperation);
  EXPECT_EQ(timer.Interval(), 1000);
}

}  // namespace controls_test
