/*
 * Keeps the edit's text, mask and calendar in step with one date. The date is not stored: SetDate
 * writes it as text through dateFormat_ and Date reads it back. UpdateMask carries the date over
 * when the locale, year digits or blank character change. A picked date returns either from the
 * popup, through AcceptPopup and AcceptValue, or from the modal dialog in ButtonClick, depending
 * on whether a popup exists. UpdatePopup pushes the week, colour and hint settings to the popup.
 */
#include "components/kit/date_edit.h"

#include "components/kit/pick_date.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/screen.h"

using namespace platform;

namespace kit {

namespace {

// The calendar page of every date edit, loaded once.
TBitmap* DefaultGlyph() {
  static std::unique_ptr<TBitmap> glyph = [] {
    auto bmp = std::make_unique<TBitmap>();
    bmp->LoadFromResourceName(HInstance, QStringLiteral("DEDITBMP"));
    return bmp;
  }();
  return glyph.get();
}

TPopupCalendar* CalendarOf(kit::TPopupWindow* Popup) { return dynamic_cast<TPopupCalendar*>(Popup); }

}  // namespace

TCustomDateEdit::TCustomDateEdit(TComponent* AOwner, QWidget* AParent)
    : TCustomComboEdit(AOwner, AParent), calendarHints_(std::make_unique<TStringList>()) {
  DefaultNumGlyphs = 2;
  dialogTitle_ = LoadKitStr(SDateDlgTitle);
  calendarHints_->OnChange = [this](TStrings*) { CalendarHintsChanged(); };
  // Only the format is set here; the TDateEdit constructor sets the mask. UpdateMask is virtual,
  // and a call from this constructor would not reach a descendant's override.
  UpdateFormat();
  CreatePopup();
  SetGlyphKind(kit::gkDefault);
  localeWatcher_ = AddLocaleChangeWatcher([this] { FormatSettingsChange(); });
}

TCustomDateEdit::~TCustomDateEdit() {
  RemoveLocaleChangeWatcher(localeWatcher_);
  FreePopup();
  calendarHints_->OnChange = nullptr;
}

void TCustomDateEdit::CreatePopup() {
  TPopupCalendar* popup = CreatePopupCalendar(this, layoutDirection());
  popup->OnCloseUp = [this](TComponent* Sender, bool Accept) { PopupCloseUp(Sender, Accept); };
  popup->SetColor(popupColor_);
  SetPopup(popup);
}

// Detaches the popup before deleting it, so CalendarStyle and PopupVisible already see none and no
// close-up call reaches the edit meanwhile. The base class only borrows the pointer, so the popup
// has to be deleted here.
void TCustomDateEdit::FreePopup() {
  kit::TPopupWindow* popup = Popup();
  if (!popup) return;
  SetPopup(nullptr);
  popup->OnCloseUp = nullptr;
  delete popup;
}

void TCustomDateEdit::FormatSettingsChange() {
  if (UpdateFormatSettings()) UpdateMask();
}

bool TCustomDateEdit::FourDigits() const {
  return yearDigits_ == dyFour || (yearDigits_ == dyDefault && FourDigitYear);
}

void TCustomDateEdit::UpdateFormat() { dateFormat_ = DefDateFormat(FourDigits()); }

QString TCustomDateEdit::GetDateMask() const { return DefDateMask(blanksChar_, FourDigits()); }

void TCustomDateEdit::UpdateMask() {
  // Read before UpdateFormat, while the text still matches dateFormat_. After a switch from
  // day-first to month-first, 03/04 would turn from 3 April into 4 March.
  const TDateTime date = Date();
  const QString oldFormat = dateFormat_;
  UpdateFormat();
  const QString mask = GetDateMask();
  // The mask's "/" is the locale's separator when it is set, so a new
  // separator needs the same mask set again.
  const QChar separator = FormatSettings().DateSeparator;
  if (mask != EditMask() || oldFormat != dateFormat_ || separator != maskSeparator_) {
    SetEditMask(QString());
    SetEditMask(mask);
    maskSeparator_ = separator;
  }
  UpdatePopup();
  SetDate(date);
}

TDateTime TCustomDateEdit::Date() const {
  return StrToDateFmtDef(dateFormat_, Text(), defaultToday_ ? platform::Date() : NullDate);
}

void TCustomDateEdit::SetDate(TDateTime Value) {
  if (!ValidDate(Value) || Value == NullDate) Value = defaultToday_ ? platform::Date() : NullDate;
  const TDateTime before = Date();
  SetText(Value == NullDate ? QString() : FormatDateTime(dateFormat_, Value));
  // Dates are compared, not texts, so the same date written in another form leaves the edit
  // unmodified. AcceptValue relies on this to decide whether to call Change.
  setModified(before != Date());
}

void TCustomDateEdit::ApplyDate(TDateTime Value) {
  SetDate(Value);
  SelectAll();
}

void TCustomDateEdit::CheckValidDate() {
  QString bare = Text();
  // Zeros count as blank too, so 00/00/0000 passes as an empty date and keeps its text.
  for (QChar c : {QChar(u' '), FormatSettings().DateSeparator, blanksChar_, QChar(u'0')}) bare.remove(c);
  if (bare.isEmpty()) return;
  // Mutes Change while the text is only rewritten in the standard form. Both ways out must clear
  // the flag, or the edit would stop reporting changes.
  formatting_ = true;
  try {
    SetDate(StrToDateFmt(dateFormat_, Text()));
  } catch (...) {
    formatting_ = false;
    if (CanFocus()) SetFocus();
    throw;
  }
  formatting_ = false;
}

void TCustomDateEdit::Change() {
  if (formatting_) return;
  TCustomComboEdit::Change();
}

void TCustomDateEdit::DoExit() {
  // A text that does not read raises here, so the base class's exit handling is skipped.
  if (checkOnExit_) CheckValidDate();
  TCustomComboEdit::DoExit();
}

void TCustomDateEdit::SetBlanksChar(QChar Value) {
  if (Value < u' ') Value = u' ';
  if (Value == blanksChar_) return;
  blanksChar_ = Value;
  UpdateMask();
}

void TCustomDateEdit::SetYearDigits(TYearDigits Value) {
  if (Value == yearDigits_) return;
  yearDigits_ = Value;
  UpdateMask();
}

void TCustomDateEdit::SetStartOfWeek(TDayOfWeekName Value) {
  if (Value == startOfWeek_) return;
  startOfWeek_ = Value;
  UpdatePopup();
}

void TCustomDateEdit::SetWeekends(TDaysOfWeek Value) {
  if (Value == weekends_) return;
  weekends_ = Value;
  UpdatePopup();
}

void TCustomDateEdit::SetWeekendColor(TColor Value) {
  if (Value == weekendColor_) return;
  weekendColor_ = Value;
  UpdatePopup();
}

void TCustomDateEdit::UpdatePopup() {
  if (Popup()) SetupPopupCalendar(Popup(), startOfWeek_, weekends_, weekendColor_, calendarHints_.get());
}

void TCustomDateEdit::CalendarHintsChanged() {
  if (trimmingHints_) return;
  // Delete can fire OnChange again; the flag ends that nested call at once. Six lines lose the
  // last two, and the popup is then updated once.
  trimmingHints_ = true;
  while (calendarHints_->Count() > 4) calendarHints_->Delete(calendarHints_->Count() - 1);
  trimmingHints_ = false;
  UpdatePopup();
}

TColor TCustomDateEdit::PopupColor() const { return Popup() ? Popup()->Color() : popupColor_; }

void TCustomDateEdit::SetPopupColor(TColor Value) {
  if (Value == PopupColor()) return;
  if (Popup()) Popup()->SetColor(Value);
  popupColor_ = Value;
}

void TCustomDateEdit::SetCalendarStyle(TCalendarStyle Value) {
  if (Value == CalendarStyle()) return;
  if (Value == csPopup) {
    CreatePopup();
    UpdatePopup();
  } else {
    // Saved first, because the popup may have been recoloured directly; the next CreatePopup
    // starts from this colour.
    popupColor_ = PopupColor();
    FreePopup();
  }
}

TBitmap* TCustomDateEdit::GetDefaultBitmap(bool& DestroyNeeded) {
  DestroyNeeded = false;
  return DefaultGlyph();
}

void TCustomDateEdit::SetPopupValue(const QVariant& Value) {
  if (Popup()) Popup()->SetValue(QVariant(StrToDateFmtDef(dateFormat_, Value.toString(), platform::Date())));
}

bool TCustomDateEdit::AcceptPopup(QVariant& Value) {
  // Without a handler the value is taken as it is. With one, the handler may change the date, and
  // the change reaches Value only if Action stays true.
  if (!OnAcceptDate) return true;
  TDateTime date = NullDate;
  if (Value.isValid() && !Value.isNull() && !Value.toString().isEmpty()) {
    bool ok = false;
    date = Value.toDouble(&ok);
    if (!ok) date = defaultToday_ ? platform::Date() : NullDate;
  }
  bool action = true;
  OnAcceptDate(this, date, action);
  if (action) Value = QVariant(date);
  return action;
}

void TCustomDateEdit::AcceptValue(const QVariant& Value) {
  SetDate(Value.toDouble());
  UpdatePopupVisible();
  if (isModified()) Change();
}

void TCustomDateEdit::ButtonClick() {
  TCustomComboEdit::ButtonClick();
  if (CalendarStyle() != csDialog) return;
  TDateTime date = Date();
  const bool ok = SelectDate(date, dialogTitle_, startOfWeek_, weekends_, weekendColor_, calendarHints_.get());
  if (CanFocus()) SetFocus();
  if (!ok) return;
  bool action = true;
  if (OnAcceptDate) OnAcceptDate(this, date, action);
  if (!action) return;
  SetDate(date);
  if (Focused()) SelectAll();
}

void TCustomDateEdit::KeyDown(std::uint16_t& Key, TShiftState Shift) {
  const bool calendarKey = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT ||
                           Key == VK_DOWN || Key == VK_ADD || Key == VK_SUBTRACT;
  // An open calendar takes these keys first; Key set to 0 marks them as used, so they do not also
  // act on the edit.
  if (calendarKey && PopupVisible() && CalendarOf(Popup())) {
    CalendarOf(Popup())->PopupKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  if ((Key == VK_ADD || Key == VK_SUBTRACT) && !Shift.testAnyFlags(TShiftState(ssShift | ssCtrl | ssAlt)) &&
      DirectInput()) {
    TDateTime date = Date();
    // An empty edit counts from today, so plus gives tomorrow and minus yesterday.
    if (date == NullDate) date = Now();
    ApplyDate(date + (Key == VK_ADD ? 1 : -1));
    Key = 0;
    return;
  }
  TCustomComboEdit::KeyDown(Key, Shift);
}

void TCustomDateEdit::KeyPress(char16_t& Key) {
  const bool calendarChar = Key == u'T' || Key == u't' || Key == u'+' || Key == u'-';
  if (calendarChar && PopupVisible() && CalendarOf(Popup())) {
    CalendarOf(Popup())->PopupKeyPress(Key);
    Key = 0;
    return;
  }
  // None of these characters reaches the mask: T enters today, while plus and minus are only
  // swallowed, since stepping is done in KeyDown.
  if (calendarChar && DirectInput()) {
    if (Key == u'T' || Key == u't') ApplyDate(platform::Date());
    Key = 0;
    return;
  }
  TCustomComboEdit::KeyPress(Key);
}

TDateEdit::TDateEdit(TComponent* AOwner, QWidget* AParent) : TCustomDateEdit(AOwner, AParent) { UpdateMask(); }

void DateFormatChanged() {
  // The search goes through all levels of a form, so edits nested in panels are found too.
  for (int i = 0; i < Screen()->FormCount(); ++i)
    for (TCustomDateEdit* edit : Screen()->Forms(i)->findChildren<TCustomDateEdit*>()) edit->UpdateMask();
}

}  // namespace kit

#include "moc_date_edit.cpp"
