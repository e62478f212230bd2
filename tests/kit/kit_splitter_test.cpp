// The splitter: its style table, resizing the first or the second control,
// the limits, Escape, and Align on a fresh splitter.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "components/kit/kit_splitter.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"

namespace kit_splitter_test {

using namespace platform;
using namespace kit;

namespace {

// Sends one synthetic mouse event to the widget. The coordinates are local to the widget, so
// negative or large values mean the pointer has left it. Since sendEvent delivers before it
// returns, a test can check the result on its next line and the event can live on the stack.
void Mouse(QWidget* w, QEvent::Type type, int x, int y) {
  // Qt reports the buttons still down after the event, so a release carries no held button while a
  // press or move carries the left one.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::LeftButton, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

class SplitterTest : public testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetClientWidth(300);
    form->SetClientHeight(300);
  }
  // Only the form is deleted, because Build passes it to each control as owner and parent.
  void TearDown() override { delete form; }

  // A panel of the alignment, then a splitter of the same alignment, then
  // a client memo (or the memo first for a bottom panel).
  void Build(TAlign side) {
    memo = new TMemo(form, form);
    panel = new TPanel(form, form);
    splitter = new TKitSplitter(form, form);
    panel->SetHeight(100);
    panel->SetAlign(side);
    // Top is set before Align because the position decides the order among controls of equal
    // alignment. At 100 the splitter lands under the top panel. At 150 it lies above the bottom
    // panel, whose top becomes 200, and so settles at 197.
    splitter->SetTop(side == alTop ? 100 : 150);
    splitter->SetAlign(side);
    memo->SetAlign(alClient);
    // The first control is the upper one and the second the lower one, so the panel changes role
    // with its side.
    if (side == alTop) {
      splitter->SetControlFirst(panel);
      splitter->SetControlSecond(memo);
    } else {
      splitter->SetControlFirst(memo);
      splitter->SetControlSecond(panel);
    }
  }
  // Both positions are relative to the splitter where it stood at the press, so only their
  // difference counts: Drag(1, 41) moves by 40. With release false the drag stays open, so that a
  // test can end it in another way.
  void Drag(int fromY, int toY, bool release = true) {
    Mouse(splitter, QEvent::MouseButtonPress, 10, fromY);
    Mouse(splitter, QEvent::MouseMove, 10, toY);
    if (release) Mouse(splitter, QEvent::MouseButtonRelease, 10, toY);
  }

  TForm* form = nullptr;
  TMemo* memo = nullptr;
  TPanel* panel = nullptr;
  TKitSplitter* splitter = nullptr;
};

}  // namespace

// A style needs one neighbour with the splitter's own alignment. If that is the first control, the
// second must be client-aligned or absent; if it is the second, the first must be client-aligned.
// For example, alBottom between a client first and a bottom second gives spHorizontalSecond. Where
// a has flag is false, the alignment beside it is only a filler.
TEST(SplitterStyle, Table) {
  const bool none = false, has = true;
  const struct {
    TAlign self;
    bool hasFirst;
    TAlign first;
    bool hasSecond;
    TAlign second;
    TSplitterStyle style;
  } cases[] = {
      {alTop, has, alTop, has, alClient, spHorizontalFirst},
      {alTop, has, alTop, none, alNone, spHorizontalFirst},
      {alBottom, has, alBottom, has, alClient, spHorizontalFirst},
      {alBottom, has, alClient, has, alBottom, spHorizontalSecond},
      {alLeft, has, alLeft, has, alClient, spVerticalFirst},
      {alRight, has, alClient, has, alRight, spVerticalSecond},
      {alTop, has, alBottom, has, alClient, spUnknown},  // the splitter's align differs
      {alTop, has, alTop, has, alLeft, spUnknown},       // second neither absent nor client
      {alTop, none, alNone, has, alTop, spUnknown},      // no first
      {alLeft, has, alClient, has, alTop, spUnknown},
      {alNone, has, alNone, none, alNone, spUnknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitterStyleOf(c.self, c.hasFirst, c.first, c.hasSecond, c.second), c.style)
        << c.self << " " << c.first << " " << c.second;
}

TEST_F(SplitterTest, TopPanelOverClientMemo) {
  Build(alTop);
  EXPECT_EQ(splitter->GetStyle(), spHorizontalFirst);
  EXPECT_EQ(splitter->Cursor(), crVSplit);
  EXPECT_EQ(splitter->Top(), 100);
  int changed = 0;
  splitter->OnPosChanged = [&](TComponent*) { ++changed; };
  // The 40 pixels go to the panel, 100 to 140. The memo begins below the splitter's 3 pixels, at
  // 143.
  Drag(1, 41);
  EXPECT_EQ(panel->Height(), 140);
  EXPECT_EQ(splitter->Top(), 140);
  EXPECT_EQ(memo->Top(), 143);
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(splitter->Sizing());
}

TEST_F(SplitterTest, ClientMemoOverBottomPanelMovesReversed) {
  Build(alBottom);
  EXPECT_EQ(splitter->GetStyle(), spHorizontalSecond);
  EXPECT_EQ(panel->Top(), 200);
  EXPECT_EQ(splitter->Top(), 197);
  // The move of -40 is turned round for the second control: the height goes from 100 to 140, the
  // panel's top to 300 - 140 = 160 and the splitter to 160 - 3 = 157.
  Drag(1, -39);  // up by 40: the bottom panel grows
  EXPECT_EQ(panel->Height(), 140);
  EXPECT_EQ(panel->Top(), 160);
  EXPECT_EQ(splitter->Top(), 157);
}

TEST_F(SplitterTest, LimitsStopTwentyPixelsShortWithTheNoDropCursor) {
  Build(alTop);
  Mouse(splitter, QEvent::MouseButtonPress, 10, 1);
  EXPECT_TRUE(splitter->Sizing());
  EXPECT_EQ(splitter->LinePosition(), 101);  // the splitter's centre
  // The line follows the splitter's centre, so the upper limit of 20 shows as 20 + 1 = 21.
  Mouse(splitter, QEvent::MouseMove, 10, -500);
  EXPECT_EQ(splitter->Cursor(), crNoDrop);
  EXPECT_EQ(splitter->LinePosition(), 21);
  // Coming back within the limits, 10 below the press point, restores the normal cursor while the
  // same drag goes on.
  Mouse(splitter, QEvent::MouseMove, 10, 11);
  EXPECT_EQ(splitter->Cursor(), crVSplit);
  Mouse(splitter, QEvent::MouseMove, 10, 500);
  EXPECT_EQ(splitter->Cursor(), crNoDrop);
  Mouse(splitter, QEvent::MouseButtonRelease, 10, 500);
  EXPECT_EQ(splitter->Top(), 300 - 20 - 3);
  EXPECT_EQ(panel->Height(), 277);

  // This drag starts from 277, where the last one ended. Moving by -501 would give a negative top,
  // so the limit of 20 decides.
  Drag(1, -500);
  EXPECT_EQ(splitter->Top(), 20);
  EXPECT_EQ(panel->Height(), 20);
}

TEST_F(SplitterTest, EscapeLeavesTheSizes) {
  Build(alTop);
  int changed = 0;
  splitter->OnPosChanged = [&](TComponent*) { ++changed; };
  // Hints are switched on first, otherwise the checks could not tell that the drag turns them off
  // and that its end brings them back.
  Application()->SetShowHint(true);
  Drag(1, 60, false);
  EXPECT_FALSE(Application()->ShowHint());  // no hints during the drag
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The key goes to the memo, not to the splitter, so the drag has to be cancelled whichever
  // control receives the key press.
  QCoreApplication::sendEvent(memo, &escape);
  EXPECT_FALSE(splitter->Sizing());
  EXPECT_TRUE(Application()->ShowHint());
  // -1 means that no line is shown.
  EXPECT_EQ(splitter->LinePosition(), -1);
  // The button is still down after Escape. Its later release must neither resize the panel nor
  // fire OnPosChanged.
  Mouse(splitter, QEvent::MouseButtonRelease, 10, 60);
  EXPECT_EQ(panel->Height(), 100);
  EXPECT_EQ(changed, 0);
}

TEST_F(SplitterTest, RefusedMoveKeepsTheLastLine) {
  Build(alTop);
  // Y is not the line's position in the form: the move to 21 puts the line at 121 and is still
  // allowed. The move to 80 is refused, so the release uses the last accepted move, 100 + 20 =
  // 120.
  splitter->OnPosChanging = [](TComponent*, int, int Y, bool& Allow) { Allow = Y < 30; };
  Mouse(splitter, QEvent::MouseButtonPress, 10, 1);
  Mouse(splitter, QEvent::MouseMove, 10, 21);
  Mouse(splitter, QEvent::MouseMove, 10, 80);
  EXPECT_EQ(splitter->Cursor(), crNoDrop);
  Mouse(splitter, QEvent::MouseButtonRelease, 10, 80);
  EXPECT_EQ(panel->Height(), 120);  // where the line was
}

TEST_F(SplitterTest, AlignOnAFreshSplitterLinksTheControlAbove) {
  auto* top = new TPanel(form, form);
  top->SetHeight(50);
  top->SetAlign(alTop);
  auto* s = new TKitSplitter(form, form);
  EXPECT_EQ(s->Width(), 185);
  EXPECT_EQ(s->Height(), 3);
  // A top of 60 is below the panel's 50 pixels, so aligning puts the splitter under it and closes
  // the gap. The height of 40 shows that aligning brings the thickness back to 3.
  s->SetBounds(0, 60, 185, 40);
  s->SetAlign(alTop);
  EXPECT_EQ(s->Height(), 3);
  EXPECT_EQ(s->Top(), 50);
  EXPECT_EQ(s->ControlFirst(), top);
  EXPECT_EQ(s->GetStyle(), spHorizontalFirst);
  delete top;  // the link goes with it
  EXPECT_EQ(s->ControlFirst(), nullptr);
  // Without a first control the style is no longer known, so the resize cursor goes too.
  EXPECT_EQ(s->Cursor(), crDefault);
  s->SetControlFirst(form);  // a form is never linked
  EXPECT_EQ(s->ControlFirst(), nullptr);
}

}  // namespace kit_splitter_test
