// The date edit: a combo edit for one date shown through an edit mask in the
// locale's order, whose button drops down the popup calendar or opens the
// date dialog, and whose keys step the date.
#pragma once

#include <functional>
#include <memory>

#include "components/kit/combo_edit.h"
#include "components/kit/kit_dates.h"
#include "platform/stringlist.h"

namespace kit {

using kit::TDateTime;
using kit::TDayOfWeekName;
using kit::TDaysOfWeek;

enum TYearDigits { dyDefault, dyFour, dyTwo };
enum TCalendarStyle { csPopup, csDialog };

// The date about to be taken; clearing Action refuses it.
using TExecDateDialog = std::function<void(platform::TComponent* Sender, TDateTime& ADate, bool& Action)>;

class TCustomDateEdit : public kit::TCustomComboEdit {
  Q_OBJECT
public:
  explicit TCustomDateEdit(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TCustomDateEdit() override;

  // The text read in DateFormat; an empty or unreadable one is NullDate, or
  // today with DefaultToday.
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  QString DateFormat() const { return dateFormat_; }
  virtual void ApplyDate(TDateTime Value);
  // Recomputes the format and the mask for the locale; the date stays.
  virtual void UpdateMask();
  // Reads a text that holds more than blanks and separators; raises
  // EConvertError for one that does not read and takes the focus back.
  void CheckValidDate();

  QString DialogTitle() const { return dialogTitle_; }
  void SetDialogTitle(const QString& Value) { dialogTitle_ = Value; }
  bool DefaultToday() const { return defaultToday_; }
  void SetDefaultToday(bool Value) { defaultToday_ = Value; }
  platform::TColor PopupColor() const;
  void SetPopupColor(platform::TColor Value);
  bool CheckOnExit() const { return checkOnExit_; }
  void SetCheckOnExit(bool Value) { checkOnExit_ = Value; }
  QChar BlanksChar() const { return blanksChar_; }
  void SetBlanksChar(QChar Value);
  // At most four lines: the hints of the calendar's buttons.
  platform::TStrings* CalendarHints() const { return calendarHints_.get(); }
  void SetCalendarHints(platform::TStrings* Value) { calendarHints_->Assign(*Value); }
  TDayOfWeekName StartOfWeek() const { return startOfWeek_; }
  void SetStartOfWeek(TDayOfWeekName Value);
  TDaysOfWeek Weekends() const { return weekends_; }
  void SetWeekends(TDaysOfWeek Value);
  platform::TColor WeekendColor() const { return weekendColor_; }
  void SetWeekendColor(platform::TColor Value);
  TYearDigits YearDigits() const { return yearDigits_; }
  void SetYearDigits(TYearDigits Value);
  // csPopup exactly while a popup exists; csDialog frees it.
  TCalendarStyle CalendarStyle() const { return Popup() ? csPopup : csDialog; }
  void SetCalendarStyle(TCalendarStyle Value);

  platform::TBitmap* GetDefaultBitmap(bool& DestroyNeeded) override;
  bool AcceptPopup(QVariant& Value) override;
  void AcceptValue(const QVariant& Value) override;
  void SetPopupValue(const QVariant& Value) override;
  void ButtonClick() override;

  TExecDateDialog OnAcceptDate;

protected:
  void Change() override;
  void KeyDown(std::uint16_t& Key, platform::TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void DoExit() override;

private:
  bool FourDigits() const;
  void UpdateFormat();
  QString GetDateMask() const;
  void UpdatePopup();
  void CreatePopup();
  void FreePopup();
  void CalendarHintsChanged();
  void FormatSettingsChange();

  QString dialogTitle_;
  bool defaultToday_ = false;
  int localeWatcher_ = 0;
  platform::TColor popupColor_ = platform::clBtnFace;
  bool checkOnExit_ = false;
  QChar blanksChar_ = u' ';
  std::unique_ptr<platform::TStringList> calendarHints_;
  TDayOfWeekName startOfWeek_ = kit::Mon;
  TDaysOfWeek weekends_ = kit::DaysOf(kit::Sun);
  platform::TColor weekendColor_ = platform::clRed;
  TYearDigits yearDigits_ = dyDefault;
  QString dateFormat_;
  bool formatting_ = false;
  bool trimmingHints_ = false;
  QChar maskSeparator_;
};

class TDateEdit : public TCustomDateEdit {
  Q_OBJECT
  Q_PROPERTY(bool CheckOnExit READ CheckOnExit WRITE SetCheckOnExit)
  Q_PROPERTY(bool DefaultToday READ DefaultToday WRITE SetDefaultToday)
  Q_PROPERTY(QString DialogTitle READ DialogTitle WRITE SetDialogTitle)
  Q_PROPERTY(int PopupColor READ PopupColorInt WRITE SetPopupColorInt)
  Q_PROPERTY(int WeekendColor READ WeekendColorInt WRITE SetWeekendColorInt)
  Q_PROPERTY(int Weekends READ WeekendsInt WRITE SetWeekendsInt)
public:
  explicit TDateEdit(platform::TComponent* AOwner, QWidget* AParent = nullptr);

private:
  int PopupColorInt() const { return int(PopupColor()); }
  void SetPopupColorInt(int v) { SetPopupColor(platform::TColor(v)); }
  int WeekendColorInt() const { return int(WeekendColor()); }
  void SetWeekendColorInt(int v) { SetWeekendColor(platform::TColor(v)); }
  int WeekendsInt() const { return Weekends(); }
  void SetWeekendsInt(int v) { SetWeekends(TDaysOfWeek(v)); }
};

// Every date edit on every form recomputes its mask.
void DateFormatChanged();

}  // namespace kit
