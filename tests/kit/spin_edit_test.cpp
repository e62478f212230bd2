// The spin edit: reading and writing by value type, clamping, steps, keys,
// the diagonal button's hit rule, faces and repeat, and its published defaults.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "components/kit/spin_edit.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/properties.h"
#include "platform/screen.h"
#include "tests/support/published_defaults.h"

namespace spin_edit_test {

using namespace platform;
using namespace kit;

namespace {

// Gives each test a fresh form with one spin edit on it and counters that its events bump. The
// form stays hidden until a test calls Show, which tests that send keys or move the focus need;
// the others call the control directly. The beep handler is shared beyond the fixture, so it is
// swapped in SetUp and put back in TearDown.
class SpinEditTest : public testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 200);
    spin = new TKitSpinEdit(form, form);
    spin->SetBounds(10, 10, 100, 21);
    spin->OnChange = [this](TComponent*) { ++changes; };
    spin->OnTopClick = [this](TComponent*) { ++tops; };
    spin->OnBottomClick = [this](TComponent*) { ++bottoms; };
    // The lambda captures this fixture, so the handler it replaces is kept and must be restored
    // before the fixture goes away.
    oldBeep = SetBeepHandler([this](unsigned) { ++beeps; });
  }
  void TearDown() override {
    SetBeepHandler(oldBeep);
    // The spin edit and the other controls that tests create take the form as owner and are not
    // deleted on their own.
    delete form;
  }
  // Waits until the window is active, since focus changes depend on it. A failed ASSERT_TRUE
  // returns from Show alone; the calling test goes on without the focus set.
  void Show() {
    form->Show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    spin->SetFocus();
  }

  TForm* form = nullptr;
  TKitSpinEdit* spin = nullptr;
  TBeepHandler oldBeep;
  int changes = 0, tops = 0, bottoms = 0, beeps = 0;
};

TEST_F(SpinEditTest, ReadsTheTextByTypeAndFallsBackOnTheLastGoodValue) {
  // The maximum of 100 with the minimum still 0 makes a range, so 500 is cut to 100 on reading
  // while the text is left alone.
  spin->SetMaxValue(100);
  spin->SetText("500");
  EXPECT_EQ(spin->GetValue(), 100);
  EXPECT_EQ(spin->text(), "500");  // the typed number stays

  // With both limits at 0 there is no range again, so the steps below show the fallback without
  // clamping.
  spin->SetMaxValue(0);
  spin->SetValueType(vtFloat);
  spin->SetValue(2.7L);
  spin->SetValueType(vtInt);  // "2.70" does not read as an integer
  EXPECT_EQ(spin->text(), "2");
  spin->SetText("abc");
  EXPECT_EQ(spin->GetValue(), 2);
  spin->SetText("");
  EXPECT_EQ(spin->GetValue(), 2);
}

TEST_F(SpinEditTest, FallsBackTruncatedForIntegerTypes) {
  spin->SetValueType(vtFloat);
  spin->SetValue(2.7L);
  spin->SetText("abc");
  EXPECT_EQ(spin->GetValue(), 2.7L);
  // The type change makes 0xABC the last good value in place of 2.7, which is why "xyz" falls back
  // on 0xABC below.
  spin->SetValueType(vtHex);  // "abc" reads as hexadecimal 0xABC
  EXPECT_EQ(spin->GetValue(), 0xABC);
  spin->SetText("xyz");
  EXPECT_EQ(spin->GetValue(), 0xABC);
}

TEST_F(SpinEditTest, WritesTheTextByType) {
  // Integers round ties to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and Decimal has no
  // effect on them or on hexadecimal. A negative hexadecimal value is written as 64-bit two's
  // complement, hence sixteen F's for -1. With 0 decimals a float has no point.
  struct Case {
    TValueType type;
    int decimal;
    long double value;
    const char* text;
  } cases[] = {
      {vtInt, 2, 2.5L, "2"},
      {vtInt, 2, 3.5L, "4"},
      {vtInt, 2, -7, "-7"},
      {vtHex, 2, 255, "FF"},
      {vtHex, 2, -1, "FFFFFFFFFFFFFFFF"},
      {vtFloat, 0, 1, "1"},
      {vtFloat, 2, 1, "1.00"},
      {vtFloat, 2, -0.375L, "-0.38"},
  };
  for (const Case& c : cases) {
    // The type and the decimals come before the value, because SetValue writes the text under the
    // settings in force at that moment.
    spin->SetValueType(c.type);
    spin->SetDecimal(c.decimal);
    spin->SetValue(c.value);
    EXPECT_EQ(spin->text(), c.text) << double(c.value);
  }
}

TEST_F(SpinEditTest, HexReadsEitherCaseAndSixteenDigitsFallBack) {
  spin->SetValueType(vtHex);
  spin->SetText("ff");
  EXPECT_EQ(spin->GetValue(), 255);
  // The text becomes sixteen F's, which cannot be read back, so the -1 comes from the last good
  // value and not from the text.
  spin->SetValue(-1);
  EXPECT_EQ(spin->GetValue(), -1);  // sixteen digits do not read as 32 bits
}

TEST_F(SpinEditTest, KeepsTheUnroundedValueAsTheLastGood) {
  // The text is rounded to "2" but 2.5 is held. Reading "junk" as an integer truncates the held
  // value without replacing it, so the float type still finds 2.5 afterwards.
  spin->SetValue(2.5L);
  EXPECT_EQ(spin->text(), "2");
  spin->SetText("junk");
  EXPECT_EQ(spin->GetValue(), 2);  // 2.5 truncated
  spin->SetValueType(vtFloat);
  EXPECT_EQ(spin->GetValue(), 2.5L);
}

TEST_F(SpinEditTest, DefaultRangeIsNoRange) {
  // Both limits are 0 by default, and that pair means unlimited, not a range that allows 0 alone.
  spin->SetValue(1e9L);
  EXPECT_EQ(spin->GetValue(), 1e9L);
  // Crossed limits are not swapped: 3 lies below the minimum and gives 10, while 12 passes the
  // minimum, exceeds the maximum and gives 5.
  spin->SetMinValue(10);
  spin->SetMaxValue(5);  // above the maximum from the minimum up
  EXPECT_EQ(spin->CheckValue(12), 5);
  EXPECT_EQ(spin->CheckValue(3), 10);
}

TEST_F(SpinEditTest, FloatToIntRoundsTheIncrement) {
  // The increment rounds ties to even but does not drop below 1: 0.5 and 0.25 would round to 0 and
  // become 1, while 2.5 becomes 2 and 3.5 becomes 4.
  struct Case {
    long double increment, expected;
  } cases[] = {{0.5L, 1}, {2.5L, 2}, {3.5L, 4}, {0.25L, 1}};
  for (const Case& c : cases) {
    // Each round goes back to float first, because the change from float to integer is what rounds
    // the increment.
    spin->SetValueType(vtFloat);
    spin->SetValue(1.5L);
    EXPECT_EQ(spin->text(), "1.50");
    spin->SetIncrement(c.increment);
    spin->SetValueType(vtInt);
    // The value is truncated where the increment is rounded: "1.50" does not read as an integer,
    // so the held 1.5 falls back to 1 and not to 2.
    EXPECT_EQ(spin->text(), "1");
    EXPECT_EQ(spin->Increment(), c.expected);
  }
}

TEST_F(SpinEditTest, StepsRaiseOneChangeAndTheirClickEvent) {
  spin->SetValue(5);
  // SetValue(5) has already raised a change, so the counter restarts to count the step alone.
  changes = 0;
  spin->UpClick(spin);
  EXPECT_EQ(spin->text(), "6");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(tops, 1);
  EXPECT_TRUE(spin->isModified());
  spin->DownClick(spin);
  EXPECT_EQ(spin->text(), "5");
  EXPECT_EQ(bottoms, 1);
}

TEST_F(SpinEditTest, AStepAtALimitRaisesTheClickButNoChange) {
  // A step up from 10 would give 11, which is clamped back to 10. The text stays the same, so
  // OnChange keeps quiet, but OnTopClick still reports the click.
  spin->SetMaxValue(10);
  spin->SetValue(10);
  changes = 0;
  spin->UpClick(spin);
  EXPECT_EQ(spin->text(), "10");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(tops, 1);
}

TEST_F(SpinEditTest, WritingTheValueRaisesTheChangeEvent) {
  // The text starts as "0", so writing 3 alters it and raises the first change.
  spin->SetValue(3);
  EXPECT_EQ(changes, 1);
  spin->SetValue(3);  // the same text: no change
  EXPECT_EQ(changes, 1);
}

TEST_F(SpinEditTest, ReadOnlyStepsOnlyBeep) {
  Show();
  // Read-only stops the user's steps, not the program: the SetValue after it still writes "1".
  spin->SetReadOnly(true);
  spin->SetValue(1);
  changes = 0;
  QTest::keyClick(spin, Qt::Key_Up);
  // Calls the handler the spin edit put on its own button, the path a mouse click takes. The key
  // and this call give one beep each, and the spin edit's own OnTopClick is not reached.
  spin->Button()->OnTopClick(spin->Button());
  EXPECT_EQ(spin->text(), "1");
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(tops, 0);
  EXPECT_EQ(changes, 0);
}

TEST_F(SpinEditTest, ArrowKeysStep) {
  Show();
  // From 0, two steps up and one down end at 1.
  QTest::keyClick(spin, Qt::Key_Up);
  QTest::keyClick(spin, Qt::Key_Up);
  QTest::keyClick(spin, Qt::Key_Down);
  EXPECT_EQ(spin->text(), "1");
  spin->SetArrowKeys(false);
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(spin->text(), "1");
}

TEST_F(SpinEditTest, RefusedKeysBeepAndInsertNothing) {
  Show();
  spin->setText("1");
  spin->setCursorPosition(1);
  // The "x" is refused with a beep and the "2" still goes in at the cursor, after the "1".
  QTest::keyClicks(spin, "x2");
  EXPECT_EQ(spin->text(), "12");
  EXPECT_EQ(beeps, 1);

  spin->SetValueType(vtFloat);
  spin->setText("1.5e3");
  spin->setCursorPosition(5);
  // Both characters are refused, as the text already has a point and an exponent, in either case
  // of the letter. That adds two beeps to the one from "x".
  QTest::keyClicks(spin, ".E");  // one separator and one exponent only
  EXPECT_EQ(spin->text(), "1.5e3");
  EXPECT_EQ(beeps, 3);
}

TEST_F(SpinEditTest, EditorDisabledTakesOnlySteps) {
  Show();
  // Typing, deleting, pasting and cutting must all leave the text alone, while the arrow key still
  // steps from 4 to 5.
  spin->SetEditorEnabled(false);
  spin->SetValue(4);
  spin->setCursorPosition(1);
  QTest::keyClick(spin, Qt::Key_7);
  QTest::keyClick(spin, Qt::Key_Backspace);
  EXPECT_EQ(spin->text(), "4");
  EXPECT_EQ(beeps, 2);
  QApplication::clipboard()->setText("99");
  spin->PasteFromClipboard();
  QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
  // The selection gives the cut something to remove, so an unchanged text shows that the cut was
  // refused.
  spin->selectAll();
  spin->CutToClipboard();
  EXPECT_EQ(spin->text(), "4");
  QTest::keyClick(spin, Qt::Key_Up);
  EXPECT_EQ(spin->text(), "5");
}

TEST_F(SpinEditTest, LeavingShowsTheValueHeldForAnUnreadableTextAndKeepsATypedNumber) {
  // A second control is needed to take the focus, as the text is settled when the spin edit loses
  // it.
  auto* other = new TEdit(form, form);
  other->SetBounds(10, 50, 100, 21);
  Show();
  spin->SetMaxValue(100);
  spin->setText("500");
  other->SetFocus();
  EXPECT_EQ(spin->text(), "500");

  spin->SetMaxValue(0);
  spin->SetValue(50);
  spin->SetFocus();
  spin->setText("abc");
  // The limit drops while the text is unreadable, so on leaving, the held 50 is clamped to 20 and
  // shown. The earlier "500" stayed because it reads as a number.
  spin->SetMaxValue(20);
  other->SetFocus();
  EXPECT_EQ(spin->text(), "20");

  // Inside the range too: the field shows what Value reads.
  spin->SetValue(7);
  spin->SetFocus();
  spin->setText("--5");
  other->SetFocus();
  EXPECT_EQ(spin->text(), "7");
  EXPECT_EQ(spin->GetValue(), 7);
}

TEST_F(SpinEditTest, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
  // Return and Escape must pass through the edit to the form's default and cancel buttons. Each
  // counter ends at 1, so neither key reaches the other's button.
  auto* ok = new TButton(form, form);
  ok->SetDefault(true);
  ok->SetBounds(10, 100, 75, 25);
  auto* cancel = new TButton(form, form);
  cancel->SetCancel(true);
  cancel->SetBounds(100, 100, 75, 25);
  int oks = 0, cancels = 0;
  ok->OnClick = [&](TComponent*) { ++oks; };
  cancel->OnClick = [&](TComponent*) { ++cancels; };
  Show();
  spin->setText("12");
  QTest::keyClick(spin, Qt::Key_Return);
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(spin->text(), "12");
  QTest::keyClick(spin, Qt::Key_Escape);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(oks, 1);
}

TEST_F(SpinEditTest, TheUpDownStepsAndGoesBackToZero) {
  // One kind of button exists at a time: changing ButtonKind removes one control and creates the
  // other, so pointers from Button() or UpDown() must not be kept across it.
  spin->SetButtonKind(bkStandard);
  ASSERT_TRUE(spin->UpDown());
  EXPECT_EQ(spin->Button(), nullptr);
  EXPECT_EQ(spin->UpDown()->Width(), StandardButtonWidth());
  // The up-down serves as a source of presses and holds no value: its position returns to 0 after
  // each step, so it never runs into an end of its own. Two presses up and one down leave the text
  // at "1".
  spin->UpDown()->Press(btNext);
  spin->UpDown()->Press(btNext);
  EXPECT_EQ(spin->UpDown()->Position(), 0);
  spin->UpDown()->Press(btPrev);
  EXPECT_EQ(spin->text(), "1");
  spin->SetButtonKind(bkDiagonal);
  EXPECT_EQ(spin->UpDown(), nullptr);
  EXPECT_TRUE(spin->Button());
}

TEST_F(SpinEditTest, PublishesItsDefaults) {
  const test_support::TPublishedDefault defaults[] = {{"Alignment", int(taLeftJustify)},
                                                      {"ArrowKeys", true},
                                                      {"ButtonKind", int(bkDiagonal)},
                                                      {"Decimal", 2},
                                                      {"EditorEnabled", true},
                                                      {"Increment", 1.0},
                                                      {"MaxValue", 0.0},
                                                      {"MinValue", 0.0},
                                                      {"ValueType", int(vtInt)},
                                                      {"Value", 0.0},
                                                      {"AutoSelect", true},
                                                      {"MaxLength", 0},
                                                      {"ReadOnly", false},
                                                      {"TabStop", true},
                                                      {"Text", "0"}};
  // A new control with no owner or parent, so nothing set in SetUp can hide a changed default.
  TKitSpinEdit fresh(nullptr);
  test_support::ExpectPublishedDefaults(&fresh, defaults);
}

// --- The diagonal button

class SpinButtonTest : public testing::Test {
protected:
  // At 20 by 20 the point (3, 3) lies in the upper half and (17, 17) in the lower one; the tests
  // below press there.
  void SetUp() override {
    button = new TKitSpinButton(nullptr);
    button->SetBounds(0, 0, 20, 20);
    button->OnTopClick = [this](TComponent*) { ++tops; };
    button->OnBottomClick = [this](TComponent*) { ++bottoms; };
  }
  void TearDown() override { delete button; }
  TKitSpinButton* button = nullptr;
  int tops = 0, bottoms = 0;
};

TEST_F(SpinButtonTest, TheDiagonalSplitsTheHalves) {
  // The cases fit a line from (0, 10) to (20, 0), with points on it belonging to the upper half.
  // At x = 10 the line is at y = 5, so (10, 5) is top and (10, 6) is bottom.
  button->SetBounds(0, 0, 20, 10);  // slope 1/2
  struct Case {
    int x, y;
    TSpinButtonState half;
  } cases[] = {{0, 9, sbTopDown},     {0, 10, sbTopDown}, {19, 1, sbBottomDown}, {10, 5, sbTopDown},
               {10, 6, sbBottomDown}, {2, 9, sbTopDown},  {2, 10, sbBottomDown}, {18, 0, sbTopDown}};
  for (const Case& c : cases) EXPECT_EQ(button->HalfAt(c.x, c.y), c.half) << c.x << "," << c.y;
}

TEST_F(SpinButtonTest, AHeldHalfRepeatsAfter400ThenEvery100Ms) {
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(tops, 1);  // at 0 ms
  EXPECT_EQ(button->Down(), sbTopDown);
  ASSERT_TRUE(button->RepeatTimer());
  EXPECT_EQ(button->RepeatTimer()->Interval(), 400);
  // The ticks are raised by hand, so the test checks the intervals without waiting for them.
  button->RepeatTimer()->Timer();  // at 400 ms
  EXPECT_EQ(tops, 2);
  EXPECT_EQ(button->RepeatTimer()->Interval(), 100);
  button->RepeatTimer()->Timer();  // at 500 ms
  EXPECT_EQ(tops, 3);
  // Off the half, the ticks do nothing; back on it they go on.
  QTest::mouseMove(button, QPoint(30, 30));
  button->RepeatTimer()->Timer();
  EXPECT_EQ(tops, 3);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(button->Down(), sbNotDown);
  // The timer object outlives the release, but a late tick must not click. The count of 3 below
  // also shows that the release itself raised no click.
  button->RepeatTimer()->Timer();
  EXPECT_EQ(tops, 3);
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(17, 17));
  EXPECT_EQ(bottoms, 1);
  // A new press starts again with the long first delay, not with the 100 ms left from the last
  // repeat.
  EXPECT_EQ(button->RepeatTimer()->Interval(), 400);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(17, 17));
}

TEST_F(SpinButtonTest, AnExceptionFromARepeatStopsTheTimer) {
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
  // The handler is swapped after the press, so the first click passes normally and the exception
  // comes from the repeat.
  button->OnTopClick = [](TComponent*) { throw EAbort("stop"); };
  EXPECT_THROW(button->RepeatTimer()->Timer(), EAbort);
  EXPECT_FALSE(button->RepeatTimer()->Enabled());
  // Cleared before the release, so that the throwing handler cannot run again during cleanup.
  button->OnTopClick = nullptr;
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(3, 3));
}

TEST(SpinGlyphs, AreTheSixBySixArrows) {
  // A '#' is a black pixel and a '.' a white one. The down arrow is the same pattern read from the
  // bottom row up, so one table serves both.
  const char* up[] = {"..##..", ".####.", "######", "..##..", "..##..", "..##.."};
  TBitmap bitmap;
  bitmap.LoadFromResourceName(HInstance, "KITSPINUP");
  EXPECT_TRUE(bitmap.Monochrome());
  ASSERT_EQ(bitmap.Width(), 6);
  ASSERT_EQ(bitmap.Height(), 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(bitmap.Image().pixel(x, y) & 0xFFFFFF, up[y][x] == '#' ? 0u : 0xFFFFFFu) << x << "," << y;
  // The lower-case name must find the resource too, as the lookup ignores case.
  bitmap.LoadFromResourceName(HInstance, "kitspindown");
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(bitmap.Image().pixel(x, y) & 0xFFFFFF, up[5 - y][x] == '#' ? 0u : 0xFFFFFFu) << x << "," << y;
}

TEST_F(SpinButtonTest, DrawsTheThreeFaces) {
  const QRgb face = ColorToQColor(clBtnFace).rgb(), frame = ColorToQColor(clWindowFrame).rgb(),
             light = ColorToQColor(clBtnHighlight).rgb(), shadow = ColorToQColor(clBtnShadow).rgb();
  TBitmap bitmap;
  // The glyph probes follow from the arrow pattern, whose tip fills columns 2 and 3. With its left
  // edge at 2 the tip covers x = 4 and 5 on row 3; pressed, it moves to x = 5 and 6 on row 4, so
  // (5, 3) shows the face again.
  struct Probe {
    TSpinButtonState state;
    int x, y;
    QRgb color;
  } probes[] = {
      // The frame and the diagonal from (-1, 20) to (20, -1).
      {sbNotDown, 0, 0, frame},
      {sbNotDown, 19, 19, frame},
      {sbNotDown, 10, 9, frame},
      // The upper half's ridge: light when up, shadow when pressed.
      {sbNotDown, 1, 5, light},
      {sbTopDown, 1, 5, shadow},
      {sbBottomDown, 1, 5, light},
      // Its inner shadow line (1, 17) to (18, 0), only when not pressed.
      {sbNotDown, 2, 16, shadow},
      {sbTopDown, 2, 16, face},
      // The lower half: shadow when up, light when pressed, and the extra line.
      {sbNotDown, 10, 18, shadow},
      {sbBottomDown, 10, 18, light},
      {sbBottomDown, 4, 17, shadow},
      {sbNotDown, 4, 17, face},
      // The up glyph's tip moves by one when its half is pressed: left [5 - 3] + d.
      {sbNotDown, 5, 3, 0xFF000000},
      {sbTopDown, 6, 4, 0xFF000000},
      {sbTopDown, 5, 3, face},
      // The down glyph stays at [15 - 3] - 1 = 11 across, [15 - 3] - 1 = 11 down.
      {sbNotDown, 13, 16, 0xFF000000},
      {sbBottomDown, 13, 16, 0xFF000000},
  };
  for (const Probe& p : probes) {
    // One bitmap is reused for all the faces, so DrawBitmap has to paint over what the previous
    // state left.
    button->DrawBitmap(&bitmap, p.state);
    // The alpha byte is forced on both sides, so the colours alone are compared.
    EXPECT_EQ(bitmap.Image().pixel(p.x, p.y) | 0xFF000000, p.color | 0xFF000000)
        << int(p.state) << " at " << p.x << "," << p.y;
  }
}

}  // namespace

}  // namespace spin_edit_test
