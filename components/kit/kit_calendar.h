// The month calendar on the grid (TKitCalendar), its borderless variant for
// popups (TLocCalendar), and the auto-repeating arrow button of the popup
// and the date dialog.
#pragma once

#include "components/kit/kit_dates.h"
#include "components/kit/speed_button.h"
#include "platform/grids.h"

namespace kit {

using kit::TDayOfWeekName;
using kit::TDaysOfWeek;
using platform::TDateTime;

// A speed button of the old style that repeats its click while held.
class TKitTimerSpeedButton : public kit::TKitSpeedButton {
  Q_OBJECT
public:
  explicit TKitTimerSpeedButton(platform::TComponent* AOwner, QWidget* AParent = nullptr);
};

class TKitCalendar : public platform::TCustomGrid {
  Q_OBJECT
public:
  explicit TKitCalendar(platform::TComponent* AOwner, QWidget* AParent = nullptr);

  TDateTime CalendarDate() const { return date_; }
  void SetCalendarDate(TDateTime Value);
  // 1 year, 2 month, 3 day. Values below 1 are ignored; an impossible date
  // raises EConvertError and keeps the date.
  int DateElement(int Index) const;
  void SetDateElement(int Index, int Value);
  int Year() const { return DateElement(1); }
  void SetYear(int Value) { SetDateElement(1, Value); }
  int Month() const { return DateElement(2); }
  void SetMonth(int Value) { SetDateElement(2, Value); }
  int Day() const { return DateElement(3); }
  void SetDay(int Value) { SetDateElement(3, Value); }
  int MonthOffset() const { return monthOffset_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value) { readOnly_ = Value; }
  TDayOfWeekName StartOfWeek() const { return startOfWeek_; }
  void SetStartOfWeek(TDayOfWeekName Value);
  bool UseCurrentDate() const { return useCurrentDate_; }
  void SetUseCurrentDate(bool Value);
  TDaysOfWeek Weekends() const { return weekends_; }
  void SetWeekends(TDaysOfWeek Value);
  platform::TColor WeekendColor() const { return weekendColor_; }
  void SetWeekendColor(platform::TColor Value);
  // The weekday name, the day number, or nothing for a cell outside the month.
  QString CellText(int ACol, int ARow) const;
  int DaysThisMonth() const;

  // Month steps keep the day, cut to the new month's length; year steps
  // move 29 February to the 28th first.
  void PrevMonth() { ChangeMonth(-1); }
  void NextMonth() { ChangeMonth(1); }
  void PrevYear();
  void NextYear();
  virtual void UpdateCalendar();

  // The keyboard of the calendar for keys forwarded by its owner.
  void CalendarKeyDown(std::uint16_t& Key, platform::TShiftState Shift) { KeyDown(Key, Shift); }
  void CalendarKeyPress(char16_t& Key) { KeyPress(Key); }
  // Hidden widgets get no resize event, so the cells follow the bounds.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  platform::TNotifyEvent OnChange;

protected:
  // The one-pixel black border (WS_BORDER); the popup's calendar has none.
  bool bordered_ = true;

  virtual void Change();
  void Click() override;
  bool SelectCell(int ACol, int ARow) override;
  void DrawCell(int ACol, int ARow, const QRect& ARect, platform::TGridDrawState AState) override;
  void KeyDown(std::uint16_t& Key, platform::TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void Resize() override;
  void Paint() override;
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y) override;
  // The text of a cell drawn centred, in the weekend colour for a weekend
  // column unless selected.
  void DrawCellText(int ACol, int ARow, const QRect& ARect, platform::TGridDrawState AState);
  int BorderWidth() const { return bordered_ ? 1 : 0; }
  // The calendar takes its clicks: none reach the window under it (the
  // popup, which would close).
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void ChangeMonth(int Delta);
  void UpdateLayout();

  TDateTime date_ = 0;
  int monthOffset_ = 0;
  bool readOnly_ = false;
  TDayOfWeekName startOfWeek_ = kit::Mon;
  bool updating_ = false;
  bool useCurrentDate_ = true;
  TDaysOfWeek weekends_ = kit::DaysOf(kit::Sun);
  platform::TColor weekendColor_ = platform::clRed;
};

// The popup's calendar: no border, no focus, the parent's colour, and
// today's cell in a sunken frame.
class TLocCalendar : public TKitCalendar {
  Q_OBJECT
public:
  explicit TLocCalendar(platform::TComponent* AOwner, QWidget* AParent = nullptr);

protected:
  void DrawCell(int ACol, int ARow, const QRect& ARect, platform::TGridDrawState AState) override;
  void ColorChanged() override;
};

}  // namespace kit
