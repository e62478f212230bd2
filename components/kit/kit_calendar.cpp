/*
 * Shows one month as a grid of weekday names and six weeks, with the single stored date as the
 * source of everything drawn; cell texts are computed on demand. An offset worked out from the
 * date and the first weekday turns a cell into a day number and back. SetCalendarDate and
 * SetDateElement store the new date, then UpdateCalendar recomputes the offset and moves the
 * focused cell, then Change tells OnChange. A click goes the other way, from the cell's text to
 * SetDay. The popup's variant drops the border and frames today.
 */
#include "components/kit/kit_calendar.h"

#include <cmath>

#include <QMouseEvent>

#include "platform/drawing.h"
#include "platform/keys.h"

using namespace platform;

namespace kit {

TKitTimerSpeedButton::TKitTimerSpeedButton(TComponent* AOwner, QWidget* AParent) : TKitSpeedButton(AOwner, AParent) {
  SetStyle(kit::bsWin31);
  SetAllowTimer(true);
  SetControlStyle(ControlStyle() | csReplicatable);
}

TKitCalendar::TKitCalendar(TComponent* AOwner, QWidget* AParent) : TCustomGrid(AOwner, AParent) {
  SetColCount(7);
  // One row of names and six weeks: at the lowest offset, -5, day 31 has index 36 and lands in row
  // 6.
  SetRowCount(7);
  SetFixedCols(0);
  SetFixedRows(1);
  // No fixed column: the first shown is column 0.
  SetLeftCol(0);
  SetOptions(TGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected));
  date_ = platform::Date();
  UpdateLayout();
  UpdateCalendar();
}

int TKitCalendar::DateElement(int Index) const {
  int y, m, d;
  DecodeDate(date_, y, m, d);
  return Index == 1 ? y : Index == 2 ? m : Index == 3 ? d : -1;
}

void TKitCalendar::SetCalendarDate(TDateTime Value) {
  if (Value == date_) return;
  date_ = Value;
  UpdateCalendar();
  Change();
}

void TKitCalendar::SetDateElement(int Index, int Value) {
  if (Value < 1) return;
  int y, m, d;
  DecodeDate(date_, y, m, d);
  bool changed = false;
  switch (Index) {
    case 1:
      if (y != Value) {
        y = Value;
        changed = true;
      }
      break;
    case 2:
      if (m != Value && Value <= 12) {
        m = Value;
        // The day is cut to the new month: 31 March set to month 2 becomes the 28th or 29th. A new
        // year gets no such cut, so 29 February moved to a common year makes EncodeDate raise.
        d = std::min(d, DaysPerMonth(y, m));
        changed = true;
      }
      break;
    case 3:
      if (d != Value && Value <= DaysThisMonth()) {
        d = Value;
        changed = true;
      }
      break;
    default: break;
  }
  if (!changed) return;
  // Raises for an impossible date before anything changes.
  const TDateTime value = EncodeDate(y, m, d);
  date_ = value;
  // A date set by its parts ends the use of the current date; SetCalendarDate leaves this flag
  // alone.
  useCurrentDate_ = false;
  UpdateCalendar();
  Change();
}

void TKitCalendar::SetStartOfWeek(TDayOfWeekName Value) {
  if (Value == startOfWeek_) return;
  startOfWeek_ = Value;
  UpdateCalendar();
}

void TKitCalendar::SetUseCurrentDate(bool Value) {
  if (Value == useCurrentDate_) return;
  useCurrentDate_ = Value;
  if (Value) {
    date_ = platform::Date();
    UpdateCalendar();
  }
}

void TKitCalendar::SetWeekends(TDaysOfWeek Value) {
  if (Value == weekends_) return;
  weekends_ = Value;
  UpdateCalendar();
}

void TKitCalendar::SetWeekendColor(TColor Value) {
  if (Value == weekendColor_) return;
  weekendColor_ = Value;
  update();
}

int TKitCalendar::DaysThisMonth() const { return DaysPerMonth(Year(), Month()); }

QString TKitCalendar::CellText(int ACol, int ARow) const {
  if (ARow == 0) return FormatSettings().ShortDayNames[size_t((startOfWeek_ + ACol) % 7)];
  // Row 1 starts at the offset and each further row adds seven: with offset -1, column 2 of row 1
  // is day 1 and column 0 of row 2 is day 6. Numbers outside the month give empty text, which
  // SelectCell refuses.
  const int day = monthOffset_ + ACol + (ARow - 1) * 7;
  return day >= 1 && day <= DaysThisMonth() ? QString::number(day) : QString();
}

void TKitCalendar::ChangeMonth(int Delta) {
  int y, m, d;
  DecodeDate(date_, y, m, d);
  // Kept because the second DecodeDate overwrites d: from 31 January the step lands on 1 February,
  // and 31 is then cut to 28 or 29.
  const int day = d;
  // From the month's last day forward or its first back, into the next.
  TDateTime step = EncodeDate(y, m, Delta > 0 ? DaysPerMonth(y, m) : 1) + Delta;
  DecodeDate(step, y, m, d);
  SetCalendarDate(EncodeDate(y, m, std::min(day, DaysPerMonth(y, m))));
}

void TKitCalendar::PrevYear() {
  // SetDay runs Change itself, so leaving 29 February reports two changes: the 28th, then the new
  // year.
  if (IsLeapYear(Year()) && Month() == 2 && Day() == 29) SetDay(28);
  SetYear(Year() - 1);
}

void TKitCalendar::NextYear() {
  if (IsLeapYear(Year()) && Month() == 2 && Day() == 29) SetDay(28);
  SetYear(Year() + 1);
}

void TKitCalendar::UpdateCalendar() {
  if (ValidDate(date_)) {
    int y, m, d;
    DecodeDate(date_, y, m, d);
    const int firstDow = DayOfWeek(EncodeDate(y, m, 1)) - 1;  // Sunday 0
    // The blank cells before the 1st give an offset from 1 down to -5. The added 7 keeps the
    // remainder from going negative: a month starting on Sunday (0) in a week starting on Monday
    // (1) has 6 blanks, offset -5.
    monthOffset_ = 1 - (firstDow - startOfWeek_ + 7) % 7;
    const int index = d - monthOffset_;
    // While this is set, SelectCell lets the focus move even in a read-only calendar, and Click
    // does not take the move for a choice of day.
    updating_ = true;
    FocusCell(index % 7, index / 7 + 1);
    updating_ = false;
  }
  update();
}

void TKitCalendar::Change() {
  if (OnChange) OnChange(this);
}

void TKitCalendar::Click() {
  TCustomGrid::Click();
  if (updating_) return;
  const QString text = CellText(Col(), Row());
  if (!text.isEmpty()) SetDay(text.toInt());
}

bool TKitCalendar::SelectCell(int ACol, int ARow) {
  if (readOnly_ && !updating_) return false;
  if (CellText(ACol, ARow).isEmpty()) return false;
  return TCustomGrid::SelectCell(ACol, ARow);
}

void TKitCalendar::DrawCellText(int ACol, int ARow, const QRect& ARect, TGridDrawState AState) {
  QPainter& p = *Canvas();
  p.setFont(Font()->ToQFont());
  const bool selected = AState.testFlag(gdSelected);
  TColor colour = Font()->Color();
  // The column alone decides, so the names above weekend columns are coloured too.
  if (InDays(weekends_, (startOfWeek_ + ACol) % 7) && !selected) colour = weekendColor_;
  else if (selected) colour = clHighlightText;
  p.setPen(ColorToQColor(colour));
  p.drawText(ARect, Qt::AlignCenter, CellText(ACol, ARow));
}

void TKitCalendar::DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState) {
  DrawCellText(ACol, ARow, ARect, AState);
}

void TKitCalendar::KeyDown(std::uint16_t& Key, TShiftState Shift) {
  if (!Shift.testAnyFlags(TShiftState(ssShift | ssCtrl | ssAlt))) {
    // The step acts on the date, not the cell, so it crosses month ends: left on the 1st goes to
    // the last day before. Key 0 marks the key as used.
    if (Key == VK_LEFT || Key == VK_SUBTRACT) {
      SetCalendarDate(date_ - 1);
      Key = 0;
      return;
    }
    if (Key == VK_RIGHT || Key == VK_ADD) {
      SetCalendarDate(date_ + 1);
      Key = 0;
      return;
    }
  }
  TCustomGrid::KeyDown(Key, Shift);
}

void TKitCalendar::KeyPress(char16_t& Key) {
  if (Key == u'T' || Key == u't') {
    SetCalendarDate(platform::Date());
    Key = 0;
    return;
  }
  TCustomGrid::KeyPress(Key);
}

void TKitCalendar::UpdateLayout() {
  const int b = 2 * BorderWidth();
  const int w = Width() - b, h = Height() - b;
  // Seven cells have six lines between them. The division drops the rest: 198 pixels less 6 for
  // lines gives columns of 27, with 3 left over.
  const int lines = 6 * GridLineWidth();
  SetDefaultColWidth((w - (Options().testFlag(goVertLine) ? lines : 0)) / 7);
  SetDefaultRowHeight((h - lines) / 7);
}

void TKitCalendar::Resize() {
  TCustomGrid::Resize();
  UpdateLayout();
}

void TKitCalendar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateLayout();
}

void TKitCalendar::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TKitCalendar::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void TKitCalendar::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void TKitCalendar::Paint() {
  QPainter& p = *Canvas();
  const int b = BorderWidth();
  p.save();
  // The grid draws with its origin inside the border; MouseDown takes off the same shift, so the
  // two must change together.
  p.translate(b, b);
  TCustomGrid::Paint();
  p.restore();
  if (b) {
    p.setPen(ColorToQColor(clWindowFrame));
    p.setBrush(Qt::NoBrush);
    // One less than the size, as Qt's one-pixel outline reaches one pixel past the given width and
    // height.
    p.drawRect(0, 0, Width() - 1, Height() - 1);
  }
}

void TKitCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomGrid::MouseDown(Button, Shift, X - BorderWidth(), Y - BorderWidth());
}

TLocCalendar::TLocCalendar(TComponent* AOwner, QWidget* AParent) : TKitCalendar(AOwner, AParent) {
  SetControlStyle(ControlStyle() | csCaptureMouse | csReplicatable);
  bordered_ = false;
  SetTabStop(false);
  // It never takes the focus, yet gets the mouse.
  setFocusPolicy(Qt::NoFocus);
  SetParentColor(true);
  SetCalendarDate(platform::Date());
  SetUseCurrentDate(false);
  SetFixedColor(Color());
  SetOptions(TGridOptions(goFixedHorzLine));
}

void TLocCalendar::ColorChanged() {
  TKitCalendar::ColorChanged();
  SetFixedColor(Color());
}

void TLocCalendar::DrawCell(int ACol, int ARow, const QRect& ARect, TGridDrawState AState) {
  TKitCalendar::DrawCell(ACol, ARow, ARect, AState);
  if (ARow == 0) return;
  const int day = MonthOffset() + ACol + (ARow - 1) * 7;
  if (day < 1 || day > DaysThisMonth()) return;
  // Today is read at each draw, so after midnight the frame moves with the next repaint.
  int y, m, d;
  DecodeDate(platform::Date(), y, m, d);
  if (y == Year() && m == Month() && d == day) {
    QRect r = ARect;
    Frame3D(*Canvas(), r, clBtnShadow, clBtnHighlight, 1);
  }
}

}  // namespace kit

#include "moc_kit_calendar.cpp"
