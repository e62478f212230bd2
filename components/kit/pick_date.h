// The date edit's drop-down calendar (TPopupCalendar), the modal date dialog
// built in code (TSelectDateDlg), and the routines that make, set up and
// run them.
#pragma once

#include <QPoint>
#include <QVariant>

#include "components/kit/combo_edit.h"
#include "components/kit/kit_calendar.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"
#include "platform/stringlist.h"

namespace kit {

// The texts of the buttons' hints and the dialog's caption.
constexpr int SPrevMonth = 61258, SPrevYear = 61259, SNextMonth = 61260, SNextYear = 61261, SDateDlgTitle = 61262;
QString LoadKitStr(int Ident);

// The popup's size (width, height) before its minimum of 180 x 120.
extern QPoint PopupCalendarSize;

// "MS Sans Serif" 8 points, as the popup and the dialog are drawn.
void SetDefaultFont(platform::TFont* Font);

class TPopupCalendar : public kit::TPopupWindow {
  Q_OBJECT
public:
  explicit TPopupCalendar(platform::TComponent* AOwner, QWidget* AParent = nullptr);

  TLocCalendar* Calendar() const { return calendar_; }
  platform::TLabel* TitleLabel() const { return title_; }
  // Previous year, previous month, next month, next year.
  TKitTimerSpeedButton* Buttons(int Index) const { return buttons_[Index]; }

  // The calendar date as a date-time (double).
  QVariant GetValue() override;
  // A date-time, or a text read in the short date format; an empty text, one
  // of separators and blanks, or one that does not read shows today.
  void SetValue(const QVariant& Value) override;
  // Keys the edit forwards: Page Up and Page Down step the month (with Ctrl
  // the year); the rest go to the calendar.
  void PopupKeyDown(std::uint16_t& Key, platform::TShiftState Shift);
  void PopupKeyPress(char16_t& Key);

private:
  void UpdateTitle();
  void CalendarMouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int X, int Y);

  TLocCalendar* calendar_ = nullptr;
  platform::TLabel* title_ = nullptr;
  TKitTimerSpeedButton* buttons_[4] = {};
};

class TSelectDateDlg : public platform::TForm {
  Q_OBJECT
public:
  explicit TSelectDateDlg(platform::TComponent* AOwner);

  TKitCalendar* Calendar() const { return calendar_; }
  platform::TLabel* TitleLabel() const { return title_; }
  TKitTimerSpeedButton* Buttons(int Index) const { return buttons_[Index]; }
  platform::TButton* OkButton() const { return ok_; }
  platform::TButton* CancelButton() const { return cancel_; }

  TDateTime Date() const { return calendar_->CalendarDate(); }
  // NullDate, or a date the calendar cannot show, gives today.
  void SetDate(TDateTime Value);

  void TopPanelDblClick(platform::TComponent* Sender);
  void PrevYearBtnClick(platform::TComponent*) { calendar_->PrevYear(); }
  void NextYearBtnClick(platform::TComponent*) { calendar_->NextYear(); }
  void PrevMonthBtnClick(platform::TComponent*) { calendar_->PrevMonth(); }
  void NextMonthBtnClick(platform::TComponent*) { calendar_->NextMonth(); }
  void CalendarChange(platform::TComponent* Sender);
  void CalendarDblClick(platform::TComponent* Sender);
  void FormKeyDown(platform::TComponent* Sender, std::uint16_t& Key, platform::TShiftState Shift);

private:
  TKitCalendar* calendar_ = nullptr;
  platform::TLabel* title_ = nullptr;
  TKitTimerSpeedButton* buttons_[4] = {};
  platform::TButton* ok_ = nullptr;
  platform::TButton* cancel_ = nullptr;
};

// A popup owned by AOwner; on a screen not at 96 pixels per inch it is
// scaled and takes the default font again.
TPopupCalendar* CreatePopupCalendar(platform::TComponent* AOwner, Qt::LayoutDirection ABiDiMode);
// The week, the weekends and the first four non-empty hint lines (previous
// year, previous month, next month, next year).
void SetupPopupCalendar(kit::TPopupWindow* PopupCalendar, TDayOfWeekName StartOfWeek, TDaysOfWeek Weekends,
                        platform::TColor WeekendColor, platform::TStrings* BtnHints);
// Where the dialog goes for an edit whose client origin is Origin: under it,
// above it when there is no room below, right-aligned unless that leaves
// the screen at the left.
QPoint PopupDatePosition(QPoint Origin, QSize Edit, QSize Dialog, int ScreenHeight);
// The dialog without caption buttons under Edit; true and the date on OK.
bool PopupDate(TDateTime& Date, platform::TControl* Edit);
bool SelectDate(TDateTime& Date, const QString& DlgCaption, TDayOfWeekName StartOfWeek, TDaysOfWeek Weekends,
                platform::TColor WeekendColor, platform::TStrings* BtnHints);
// The text read in the short date format (today when it does not read),
// written back in it on OK.
bool SelectDateStr(QString& StrDate, const QString& DlgCaption, TDayOfWeekName StartOfWeek, TDaysOfWeek Weekends,
                   platform::TColor WeekendColor, platform::TStrings* BtnHints);

// Scales a control and its children by M / D (TControl.ScaleBy): bounds and
// font heights.
void ScaleControl(platform::TControl* Control, int M, int D);

}  // namespace kit
