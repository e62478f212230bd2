// The kit's list box and the text list box: the grey selection, measured
// and integral heights, tab stops, painting on another device, the
// automatic drag rules, and the text list box's horizontal range.
#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include "components/kit/kit_listbox.h"
#include "components/kit/text_listbox.h"
#include "platform/drag.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "platform/winmsg.h"

namespace kit_listbox_test {

using namespace platform;
using namespace kit;

namespace {

// Notes how each item is drawn.
class RecordingListBox : public TKitCustomListBox {
public:
  using TKitCustomListBox::TKitCustomListBox;
  struct Drawn {
    int index;
    QRect rect;
    QColor brush, pen;
    TOwnerDrawState state;
  };
  std::vector<Drawn> drawn;

protected:
  void DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState state) override {
    // Notes the brush and pen before the inherited drawing runs, so the record holds the colours
    // the painter was handed, untouched by the drawing itself.
    drawn.push_back({Index, Rect, Painter.brush().color(), Painter.pen().color(), state});
    TKitCustomListBox::DrawItem(Painter, Index, Rect, state);
  }
};

class KitListBoxTest : public testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 300);
    box = new RecordingListBox(form, form);
    box->SetBounds(10, 10, 150, 120);
    // Twenty items are more than the box can show, which leaves room to scroll and to paint from a
    // later item.
    for (int i = 0; i < 20; ++i) box->Items()->Add(QString("Item %1").arg(i));
    // Keeps the previous cursor source so that TearDown can restore it, whatever a test sets in
    // between.
    oldCursor = SetCursorPosSource(nullptr);
  }
  void TearDown() override {
    SetCursorPosSource(oldCursor);
    // The box is a child of the form and is freed with it.
    delete form;
  }
  void Show() {
    form->Show();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  }
  // Item rectangles are in viewport coordinates, so mouse events that use this point must be sent
  // to the viewport. Ask again after scrolling.
  QPoint Middle(int i) { return box->ItemRect(i).center(); }

  TForm* form = nullptr;
  RecordingListBox* box = nullptr;
  TCursorPosSource oldCursor;
};

TEST_F(KitListBoxTest, GraySelectionGreysTheSelectedItemWithoutTheFocus) {
  struct Case {
    bool gray;
    TColor fontColor;
    QColor brush, pen;
  } cases[] = {
      {false, clWindowText, ColorToQColor(clHighlight), ColorToQColor(clHighlightText)},
      {true, clWindowText, ColorToQColor(clBtnFace), ColorToQColor(clWindowText)},
      {true, clBtnFace, ColorToQColor(clBtnFace), ColorToQColor(clBtnText)},  // text as the face: readable
  };
  QImage img(150, 20, QImage::Format_RGB32);
  for (const Case& c : cases) {
    box->SetGraySelection(c.gray);
    box->Font()->SetColor(c.fontColor);
    box->drawn.clear();
    QPainter p(&img);
    // Painted directly while the form has never been shown, so the box cannot have the focus. The
    // grey option then decides between the highlight and the button face.
    box->PaintItem(p, 1, QRect(0, 0, 150, 16), odSelected);
    // An ASSERT, because the next lines read the first element.
    ASSERT_EQ(box->drawn.size(), 1u);
    EXPECT_EQ(box->drawn[0].brush, c.brush) << c.gray << " " << c.fontColor;
    EXPECT_EQ(box->drawn[0].pen, c.pen) << c.gray << " " << c.fontColor;
  }
}

TEST_F(KitListBoxTest, OwnerDrawVariableItemsTakeTheMeasuredHeights) {
  // Gives heights of 10, 15, 20 and then 10 again, so neighbouring items differ and a single
  // shared height would be noticed.
  box->OnMeasureItem = [](TComponent*, int Index, int& Height) { Height = 10 + 5 * (Index % 3); };
  box->SetStyle(kit::lbOwnerDrawVariable);
  Show();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(box->ItemRect(i).height(), 10 + 5 * (i % 3)) << i;
  // QRect's bottom is the last row inside the rectangle, hence the 1 to reach the next item's top.
  EXPECT_EQ(box->ItemRect(1).top(), box->ItemRect(0).bottom() + 1);
  box->SetStyle(kit::lbOwnerDrawFixed);  // the fixed style takes no measure
  EXPECT_EQ(box->ItemRect(1).height(), 16);
}

TEST_F(KitListBoxTest, IntegralHeightCutsTheClientToWholeItems) {
  box->SetStyle(kit::lbOwnerDrawFixed);
  const int frame = 2 * box->frameWidth();
  box->SetIntegralHeight(true);
  // Room for five items of 16 pixels and 9 over: 89 is cut to 80, with the frame added on top. The
  // cut applies to the client area, not to the outer height.
  box->SetBounds(10, 10, 150, frame + 16 * 5 + 9);
  EXPECT_EQ(box->Height(), frame + 16 * 5);
  box->SetHeight(frame + 7);  // not even one item: left alone
  EXPECT_EQ(box->Height(), frame + 7);
  box->SetIntegralHeight(false);
  box->SetHeight(frame + 16 * 5 + 9);
  EXPECT_EQ(box->Height(), frame + 16 * 5 + 9);
  box->SetStyle(kit::lbOwnerDrawVariable);  // items of their own heights: no cut
  // Switched on again in the variable style, where the spare 9 pixels must remain.
  box->SetIntegralHeight(true);
  EXPECT_EQ(box->Height(), frame + 16 * 5 + 9);
}

TEST_F(KitListBoxTest, TabsStopAtTheTabWidthWhenDrawn) {
  box->Items()->Put(0, "a\tb");
  const QFontMetrics fm(box->Font()->ToQFont());
  // Paints the first item on white and returns the first column from the given one that holds a
  // dark pixel, or -1 if there is none, which then fails the checks below.
  const auto firstInkAfter = [&](int from) {
    QImage img(150, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(box->Font()->ToQFont());
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    box->PaintItem(p, 0, QRect(0, 0, 150, 16), 0);
    p.end();
    for (int x = from; x < img.width(); ++x)
      for (int y = 0; y < img.height(); ++y)
        if (qGray(img.pixel(x, y)) < 128) return x;
    return -1;
  };
  box->SetTabWidth(16);  // four dialog units to a character: 4 x "0"
  // Tab widths count quarters of a character, so 16 is four times the width of a zero: with a 7
  // pixel zero the stop is at 28.
  const int stop = qRound(fm.horizontalAdvance(u'0') * 16 * 0.25);
  // If the "a" reached past the stop, the tab would jump to the next one and the expected place
  // would be wrong.
  ASSERT_GT(stop, fm.horizontalAdvance(u'a') + 2);
  // Text starts 2 pixels in. The search begins one pixel past the "a" so that its own ink is not
  // taken for the "b".
  const int b = firstInkAfter(2 + fm.horizontalAdvance(u'a') + 1);
  // The ink of a glyph need not begin exactly at its origin, so a few pixels of play are allowed.
  EXPECT_GE(b, 2 + stop - 1);
  EXPECT_LE(b, 2 + stop + 3);
  // The width runs to the stop, then the "b", plus the width of an "x" as spare room. The 2 pixel
  // inset is not part of it.
  EXPECT_EQ(box->GetItemWidth(0), stop + fm.horizontalAdvance(u'b') + fm.horizontalAdvance(u'x'));
}

TEST_F(KitListBoxTest, PaintOnAnotherDeviceDrawsFromTheTopItemUnselectedUntilTheHeightIsFilled) {
  Show();
  // The current item, 3, lies inside the range painted from item 2, so an unselected state there
  // really shows that the selection is left out.
  box->SetItemIndex(3);
  box->SetTopIndex(2);
  box->OnMeasureItem = [](TComponent*, int, int& Height) { Height = 20; };
  box->drawn.clear();
  QImage img(box->Width(), box->Height(), QImage::Format_RGB32);
  QPainter p(&img);
  // The message parameter carries the painter's address, so the painter must stay active until the
  // call returns.
  box->Perform(WM_PAINT, reinterpret_cast<std::uintptr_t>(&p));  // a paint on another device
  p.end();
  const int top = box->TopIndex();
  // Rounds up, since an item cut off at the bottom is still drawn: a height of 120 takes 6 items
  // of 20, and 121 would take 7.
  ASSERT_EQ(box->drawn.size(), std::size_t((box->Height() + 19) / 20));
  for (std::size_t k = 0; k < box->drawn.size(); ++k) {
    EXPECT_EQ(box->drawn[k].index, top + int(k));
    EXPECT_EQ(box->drawn[k].rect, QRect(0, 20 * int(k), box->Width(), 20));
    EXPECT_EQ(box->drawn[k].state, 0u);  // the current item too
    EXPECT_EQ(box->drawn[k].brush, ColorToQColor(clWindow));
  }
}

TEST_F(KitListBoxTest, AutomaticDragRules) {
  box->SetDragMode(dmAutomatic);
  box->SetMultiSelect(true);
  Show();
  QWidget* vp = box->viewport();
  // A press on a selected item begins a drag and leaves the selection.
  box->SetSelected(1, true);
  box->SetSelected(2, true);
  QTest::mousePress(vp, Qt::LeftButton, {}, Middle(1));
  EXPECT_TRUE(box->Dragging());
  // An ordinary click would reduce the selection to one item; both must remain so that they can be
  // dragged together.
  EXPECT_EQ(box->SelCount(), 2);
  // Released without moving, so the waiting drag ends here and does not leak into the next step.
  QTest::mouseRelease(vp, Qt::LeftButton, {}, Middle(1));
  EXPECT_FALSE(box->Dragging());
  // With Ctrl or Shift on an unselected item the list selects, no drag.
  for (Qt::KeyboardModifier mod : {Qt::ControlModifier, Qt::ShiftModifier}) {
    QTest::mousePress(vp, Qt::LeftButton, mod, Middle(4));
    EXPECT_FALSE(box->Dragging()) << mod;
    EXPECT_TRUE(box->Selected(4)) << mod;
    QTest::mouseRelease(vp, Qt::LeftButton, mod, Middle(4));
  }
  // A plain press on an unselected item selects it, then waits to drag.
  QTest::mousePress(vp, Qt::LeftButton, {}, Middle(6));
  // The selection has to change at the press already, before it is known whether a drag will
  // follow.
  EXPECT_TRUE(box->Selected(6));
  EXPECT_TRUE(box->Dragging());
  QTest::mouseRelease(vp, Qt::LeftButton, {}, Middle(6));
  // Without automatic dragging nothing waits.
  box->SetDragMode(dmManual);
  QTest::mousePress(vp, Qt::LeftButton, {}, Middle(7));
  EXPECT_FALSE(box->Dragging());
  QTest::mouseRelease(vp, Qt::LeftButton, {}, Middle(7));
}

TEST_F(KitListBoxTest, ACancelledDragLetsTheListTakeAClickAtTheCursor) {
  Show();
  box->SetItemIndex(0);
  // Translated to screen coordinates while the window is showing, because the cursor source
  // reports screen positions.
  const QPoint at = box->viewport()->mapToGlobal(Middle(5));
  // The point is captured by value, so the source stays valid until TearDown replaces it.
  SetCursorPosSource([at] { return at; });
  box->BeginDrag(true);
  // Without a drag that has really started, the cancel below would prove nothing.
  ASSERT_TRUE(DragStarted());
  box->EndDrag(false);
  // Cancelling moves the selection from item 0 to the one under the cursor, as a click there
  // would.
  EXPECT_EQ(box->ItemIndex(), 5);
}

TEST(TextListBox, HorizontalRangeFollowsTheWidestItem) {
  TForm form(nullptr);
  auto* list = new TTextListBox(&form, &form);
  list->SetBounds(0, 0, 60, 100);
  const QFontMetrics fm(list->Font()->ToQFont());
  const QString wide = "A much longer item than the others";
  list->SetItems({"one", wide, "two"});
  // The extent is the widest text with an "x" added, so the end of the text does not touch the
  // edge.
  EXPECT_EQ(list->HorizontalExtent(), fm.horizontalAdvance(wide + "x"));
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
  // Added through Qt's own method, so the range must follow changes that do not go through
  // SetItems.
  list->addItem("an even longer item than the longest one was");
  EXPECT_EQ(list->HorizontalExtent(), fm.horizontalAdvance("an even longer item than the longest one wasx"));
  // takeItem hands the item over to the caller, who must delete it. With the widest one gone, the
  // range has to fall back to the next widest.
  delete list->takeItem(3);
  EXPECT_EQ(list->HorizontalExtent(), fm.horizontalAdvance(wide + "x"));
  list->Clear();
  // An empty list gives 0, without the spare "x".
  EXPECT_EQ(list->HorizontalExtent(), 0);
}

}  // namespace

}  // namespace kit_listbox_test
