// The calendars, the popup calendar and the date dialog: the month's layout,
// month and year steps, column sizes, weekend colour and today's frame, the
// popup's closing, its values and hints, the dialog's keys and placement.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include "components/kit/pick_date.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "tests/kit/date_fixture.h"

namespace pick_date_test {

using namespace platform;
using namespace kit;

namespace {

// Every test here takes today to be 10 March 2026 without setting it, so the shared fixture has to
// supply that date.
class PickDateTest : public date_test::DateWorld {};

// RGB32 pixels read back with full alpha, so a value from pixel() can be compared directly with
// QColor::rgb().
QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Text is smoothed: a pixel near the colour counts.
bool RectHasColor(const QImage& image, const QRect& r, TColor color) {
  // Each channel must differ by less than 60, so for pure red a pixel of (200, 50, 50) counts and
  // (195, 50, 50) does not. The edges of a QRect are inclusive, hence the <= in both loops. An
  // empty rectangle gives false.
  const QColor c = ColorToQColor(color);
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor p = image.pixelColor(x, y);
      if (std::abs(p.red() - c.red()) < 60 && std::abs(p.green() - c.green()) < 60 &&
          std::abs(p.blue() - c.blue()) < 60)
        return true;
    }
  return false;
}

// A left click straight to the widget, at a point of its own.
void ClickAt(QWidget* w, QPoint p) {
  // sendEvent runs the handlers before it returns, so a caller can check the result at once. The
  // release names the left button as its cause but reports no button still held, as Qt does for a
  // real click.
  const QPointF local(p), global(w->mapToGlobal(p));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(w, &release);
}

TEST_F(PickDateTest, AMonthBeginningOnSundayStartsInTheLastColumnWithMondayFirst) {
  TKitCalendar calendar(nullptr);
  calendar.SetCalendarDate(D(2026, 3, 10));  // 1 March 2026 is a Sunday
  ASSERT_EQ(calendar.StartOfWeek(), Mon);
  EXPECT_EQ(calendar.CellText(0, 0), "Mon");
  EXPECT_EQ(calendar.CellText(6, 0), "Sun");
  // 1 March falls on a Sunday, so with Monday first the six cells before it stay blank.
  for (int c = 0; c < 6; ++c) EXPECT_EQ(calendar.CellText(c, 1), "") << c;
  // Every column is shown, Monday's first.
  EXPECT_EQ(calendar.LeftCol(), 0);
  EXPECT_FALSE(calendar.CellRect(0, 1).isEmpty());
  EXPECT_EQ(calendar.CellText(6, 1), "1");
  // With six blank cells, day d sits at index d + 5 below the weekday row. The 10th has index 15,
  // which is column 1 of the third week, and the 31st has index 36, column 1 of the sixth.
  EXPECT_EQ(calendar.CellText(1, 3), "10");
  EXPECT_EQ(calendar.CellText(1, 6), "31");
  EXPECT_EQ(calendar.CellText(2, 6), "");
  // The selection sits on the date.
  EXPECT_EQ(calendar.Col(), 1);
  EXPECT_EQ(calendar.Row(), 3);
  // With Sunday first the same month has no blank cells before the 1st, and the grid is laid out
  // anew without the date being set again.
  calendar.SetStartOfWeek(Sun);
  EXPECT_EQ(calendar.CellText(0, 1), "1");
  EXPECT_EQ(calendar.CellText(0, 0), "Sun");
}

TEST_F(PickDateTest, MonthAndYearStepsCutTheDay) {
  TKitCalendar calendar(nullptr);
  struct Case {
    TDateTime from;
    void (TKitCalendar::*step)();
    TDateTime to;
  } cases[] = {
      {D(2026, 1, 31), &TKitCalendar::NextMonth, D(2026, 2, 28)},
      {D(2024, 1, 31), &TKitCalendar::NextMonth, D(2024, 2, 29)},
      {D(2026, 3, 31), &TKitCalendar::PrevMonth, D(2026, 2, 28)},
      {D(2026, 1, 15), &TKitCalendar::PrevMonth, D(2025, 12, 15)},
      {D(2026, 12, 15), &TKitCalendar::NextMonth, D(2027, 1, 15)},
      {D(2024, 2, 29), &TKitCalendar::PrevYear, D(2023, 2, 28)},
      {D(2024, 2, 29), &TKitCalendar::NextYear, D(2025, 2, 28)},
  };
  for (const Case& c : cases) {
    // Each case sets its own start, so a day cut by one step (31 January to 28 February) does not
    // carry over into the next.
    calendar.SetCalendarDate(c.from);
    (calendar.*c.step)();
    EXPECT_EQ(calendar.CalendarDate(), c.to);
  }
}

TEST_F(PickDateTest, AnImpossibleYearRaisesAndKeepsTheDate) {
  TKitCalendar calendar(nullptr);
  calendar.SetCalendarDate(D(2024, 2, 29));
  int changes = 0;
  // The handler is attached after the first date is set, so that date is not counted.
  calendar.OnChange = [&](TComponent*) { ++changes; };
  // 2023 has no 29 February. Setting the year directly raises, where PrevYear from the same date
  // cuts the day to the 28th.
  EXPECT_THROW(calendar.SetYear(2023), EConvertError);
  EXPECT_EQ(calendar.CalendarDate(), D(2024, 2, 29));
  EXPECT_EQ(changes, 0);
  calendar.SetMonth(4);  // 29 April
  calendar.SetDay(31);   // April has 30 days: ignored
  calendar.SetDay(0);
  EXPECT_EQ(calendar.CalendarDate(), D(2024, 4, 29));
  // Only the month change counts: the two days out of range neither move the date nor fire
  // OnChange.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(calendar.UseCurrentDate());
}

TEST_F(PickDateTest, ColumnsAndRowsShareTheSize) {
  TKitCalendar framed(nullptr);
  framed.SetBounds(0, 0, 200, 150);  // a one-pixel border and vertical lines
  // The border takes 2 of the 200 pixels and the six lines between seven columns take 6 more,
  // which leaves 192 / 7 = 27. The height gives 142 / 7 = 20 for the weekday row and each of the
  // six weeks.
  EXPECT_EQ(framed.ColWidths(3), (198 - 6) / 7);
  EXPECT_EQ(framed.RowHeights(3), (148 - 6) / 7);
  TLocCalendar bare(nullptr);
  bare.SetBounds(0, 0, 180, 100);  // no border, no vertical lines
  // All 180 pixels go to the columns, 25 each with 5 left over. The horizontal lines still count,
  // so a row gets 94 / 7 = 13.
  EXPECT_EQ(bare.ColWidths(3), 180 / 7);
  EXPECT_EQ(bare.RowHeights(3), (100 - 6) / 7);
}

TEST_F(PickDateTest, KeysStepDaysAndTypeToday) {
  TKitCalendar calendar(nullptr);
  calendar.SetCalendarDate(D(2026, 3, 31));
  std::uint16_t key = VK_RIGHT;
  calendar.CalendarKeyDown(key, {});
  EXPECT_EQ(calendar.CalendarDate(), D(2026, 4, 1));
  // The minus key steps back a day just as the left arrow does: 1 April, then 31 March, then 30
  // March.
  key = VK_SUBTRACT;
  calendar.CalendarKeyDown(key, {});
  key = VK_LEFT;
  calendar.CalendarKeyDown(key, {});
  EXPECT_EQ(calendar.CalendarDate(), D(2026, 3, 30));
  char16_t ch = u't';
  calendar.CalendarKeyPress(ch);
  // A character that was used comes back as zero.
  EXPECT_EQ(ch, 0);
  EXPECT_EQ(calendar.CalendarDate(), D(2026, 3, 10));
}

TEST_F(PickDateTest, WeekendsInTheirColourAndTodayInASunkenFrame) {
  TLocCalendar calendar(nullptr);
  calendar.SetColor(clBtnFace);
  calendar.SetBounds(0, 0, 180, 110);
  calendar.SetWeekends(DaysOf(Sat) | DaysOf(Sun));
  calendar.SetWeekendColor(clRed);
  calendar.SetCalendarDate(D(2026, 3, 20));  // today, the 10th, is not selected
  const QImage image = Grab(&calendar);
  // The frame around today is one pixel wide, so the text is searched for inside it.
  auto inner = [&](int c, int r) { return calendar.CellRect(c, r).adjusted(1, 1, -1, -1); };
  EXPECT_TRUE(RectHasColor(image, inner(6, 2), clRed));   // Sunday the 8th
  EXPECT_TRUE(RectHasColor(image, inner(5, 2), clRed));   // Saturday the 7th
  EXPECT_FALSE(RectHasColor(image, inner(4, 2), clRed));  // Friday the 6th
  const QRect today = calendar.CellRect(1, 3);
  // Sunken means the shadow colour at the top left and the highlight at the bottom right. QRect's
  // bottomRight is still a pixel of the cell, so both corners can be sampled directly.
  EXPECT_EQ(image.pixel(today.topLeft()), ColorToQColor(clBtnShadow).rgb());
  EXPECT_EQ(image.pixel(today.bottomRight()), ColorToQColor(clBtnHighlight).rgb());
  const QRect other = calendar.CellRect(2, 3);
  EXPECT_NE(image.pixel(other.topLeft()), ColorToQColor(clBtnShadow).rgb());
  // The selected weekend day is drawn in the selection's colours.
  calendar.SetCalendarDate(D(2026, 3, 8));
  EXPECT_FALSE(RectHasColor(Grab(&calendar), inner(6, 2), clRed));
}

TEST_F(PickDateTest, ThePopupClosesOnlyOnAReleaseOverADay) {
  TPopupCalendar popup(nullptr);
  popup.SetValue(QVariant(D(2026, 3, 10)));
  // Holds the accept flag of each close, so both the number of closes and their kind can be
  // checked.
  std::vector<bool> closes;
  popup.OnCloseUp = [&](TComponent*, bool accept) { closes.push_back(accept); };
  popup.Show(QPoint(50, 50));
  TLocCalendar* calendar = popup.Calendar();
  // Both clicks are a full press and release, so it is the cell under the pointer that keeps the
  // popup open.
  ClickAt(calendar, calendar->CellRect(2, 0).center());  // weekday row
  ClickAt(calendar, calendar->CellRect(0, 1).center());  // empty cell
  EXPECT_TRUE(closes.empty());
  EXPECT_EQ(calendar->CalendarDate(), D(2026, 3, 10));
  // The 12th has index 17 in the layout: column 3 of the third week, which is row 3 under the
  // weekday row.
  ClickAt(calendar, calendar->CellRect(3, 3).center());  // the 12th
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_TRUE(closes[0]);
  EXPECT_EQ(popup.GetValue().toDouble(), D(2026, 3, 12));
  EXPECT_EQ(popup.TitleLabel()->Caption(), "March, 2026");
}

TEST_F(PickDateTest, PopupValuesThatShowNoDateShowToday) {
  TPopupCalendar popup(nullptr);
  // Text is read day first, so 05/03/2025 is 5 March. The last value, as a count of days, lies
  // over two million years ahead.
  struct Case {
    QVariant value;
    TDateTime shown;
  } cases[] = {
      {QVariant(D(2025, 5, 3)), D(2025, 5, 3)},
      {QVariant(QString("05/03/2025")), D(2025, 3, 5)},
      {QVariant(QString(" / /  ")), D(2026, 3, 10)},
      {QVariant(QString()), D(2026, 3, 10)},
      {QVariant(), D(2026, 3, 10)},
      {QVariant(QString("99/99/2025")), D(2026, 3, 10)},
      {QVariant(1e9), D(2026, 3, 10)},
  };
  for (const Case& c : cases) {
    // No case expects 1 January 2000, so a value that was ignored and left the old date in place
    // would fail.
    popup.SetValue(QVariant(D(2000, 1, 1)));
    popup.SetValue(c.value);
    EXPECT_EQ(popup.GetValue().toDouble(), c.shown) << c.value.toString().toStdString();
  }
  popup.SetValue(QVariant(D(2025, 5, 3)));
  EXPECT_EQ(popup.TitleLabel()->Caption(), "May, 2025");
}

TEST_F(PickDateTest, SetupTakesTheFirstFourNonEmptyHints) {
  TPopupCalendar popup(nullptr);
  TStringList hints;
  // Empty lines are skipped without using up a button, and the fifth text, "spare", finds no
  // button left.
  for (const char* line : {"", "back a year", "back a month", "", "on a month", "on a year", "spare"}) hints.Add(line);
  SetupPopupCalendar(&popup, Sun, DaysOf(Sat), clBlue, &hints);
  EXPECT_EQ(popup.Buttons(0)->Hint(), "back a year");
  EXPECT_EQ(popup.Buttons(1)->Hint(), "back a month");
  EXPECT_EQ(popup.Buttons(2)->Hint(), "on a month");
  EXPECT_EQ(popup.Buttons(3)->Hint(), "on a year");
  EXPECT_EQ(popup.Calendar()->StartOfWeek(), Sun);
  EXPECT_EQ(popup.Calendar()->Weekends(), DaysOf(Sat));
  EXPECT_EQ(popup.Calendar()->WeekendColor(), clBlue);
  // A popup without a setup call keeps its built-in hints, each ending in a bar.
  TPopupCalendar plain(nullptr);
  EXPECT_EQ(plain.Buttons(0)->Hint(), "Previous Year|");
  EXPECT_EQ(plain.Buttons(3)->Hint(), "Next Year|");
}

TEST_F(PickDateTest, DialogKeysStepMonthsAndYearsAndClose) {
  TSelectDateDlg dlg(nullptr);
  EXPECT_EQ(dlg.Caption(), "Select a Date");
  EXPECT_EQ(dlg.ClientWidth(), 222);
  EXPECT_EQ(dlg.ClientHeight(), 154);
  dlg.SetDate(D(2026, 3, 10));
  dlg.Show();
  dlg.activateWindow();
  // Keyboard focus needs an active window, so the test stops here if the window does not become
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  QWidget* calendar = dlg.Calendar();
  calendar->setFocus();
  // The steps build on each other: each date is reached from the one before. Together they return
  // to March 2026, which the title check after the loop relies on.
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    TDateTime date;
  } steps[] = {
      {Qt::Key_PageUp, {}, D(2026, 2, 10)},   {Qt::Key_PageDown, Qt::ControlModifier, D(2027, 2, 10)},
      {Qt::Key_Tab, {}, D(2027, 3, 10)},      {Qt::Key_Backtab, Qt::ShiftModifier, D(2027, 2, 10)},
      {Qt::Key_PageDown, {}, D(2027, 3, 10)}, {Qt::Key_PageUp, Qt::ControlModifier, D(2026, 3, 10)},
  };
  for (const Step& s : steps) {
    QTest::keyClick(calendar, s.key, s.mods);
    EXPECT_EQ(dlg.Date(), s.date) << s.key;
    // Tab and Shift+Tab step the month here, so they must not move the focus off the calendar.
    EXPECT_TRUE(calendar->hasFocus());
  }
  EXPECT_EQ(dlg.TitleLabel()->Caption(), "March, 2026");
  QTest::keyClick(calendar, Qt::Key_Escape);
  EXPECT_EQ(dlg.ModalResult(), mrCancel);
  // Escape has left mrCancel behind. Clearing it shows that the mrOk below comes from Return.
  dlg.SetModalResult(mrNone);
  QTest::keyClick(calendar, Qt::Key_Return);
  EXPECT_EQ(dlg.ModalResult(), mrOk);
}

TEST_F(PickDateTest, DialogDatesThatCannotShowGiveToday) {
  TSelectDateDlg dlg(nullptr);
  dlg.SetDate(D(2025, 7, 4));
  EXPECT_EQ(dlg.Date(), D(2025, 7, 4));
  EXPECT_EQ(dlg.TitleLabel()->Caption(), "July, 2025");
  // The dialog holds July 2025 at this point, so getting today back shows that the old date was
  // not kept.
  dlg.SetDate(NullDate);
  EXPECT_EQ(dlg.Date(), D(2026, 3, 10));
  dlg.SetDate(-1e9);
  EXPECT_EQ(dlg.Date(), D(2026, 3, 10));
}

TEST_F(PickDateTest, PopupDateGoesAboveWhenNoRoomIsBelow) {
  const QSize edit(100, 21), dialog(230, 180);
  // The right edges line up, 400 + 100 - 230 = 270, and the dialog overlaps the edit by one pixel,
  // 100 + 21 - 1 = 120. Its bottom at 300 fits the height of 1024.
  EXPECT_EQ(PopupDatePosition(QPoint(400, 100), edit, dialog, 1024), QPoint(270, 120));
  // Below the edit the dialog would end at 920 + 180 = 1100, past 1024, so it goes above: 900 -
  // 180 + 1 = 721.
  EXPECT_EQ(PopupDatePosition(QPoint(400, 900), edit, dialog, 1024), QPoint(270, 721));
  // Not above the screen either: back under the edit; not off its left.
  EXPECT_EQ(PopupDatePosition(QPoint(50, 100), edit, QSize(230, 300), 350), QPoint(50, 120));
}

}  // namespace

}  // namespace pick_date_test
