/*
 * Builds two month calendars in code, a popup for an edit and a modal dialog, and runs the dialog
 * for callers that want a date back. Each puts four step buttons and a title above a calendar
 * control. Buttons and keys move the calendar, its change event rewrites the title, and the
 * calendar's own date is the one state that the getters read. Dates coming in pass through a check
 * that falls back to today. The run routines set the dialog up first, show it, and write the
 * caller's variable only after OK. Layouts are given in pixels for 96 per inch and scaled
 * afterwards on other screens.
 */
#include "components/kit/pick_date.h"

#include <cmath>

#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/keys.h"
#include "platform/screen.h"

using namespace platform;

namespace kit {

QPoint PopupCalendarSize(187, 124);

namespace {

// kGlyphs and kHints are read with the same index as buttons_: 0 previous year, 1 previous month,
// 2 next month, 3 next year. The click handlers and the caller's hint lines rely on that order
// too, so a change has to be made in all of them.
const char* const kGlyphs[4] = {"PREV2", "PREV1", "NEXT1", "NEXT2"};
const int kHints[4] = {SPrevYear, SPrevMonth, SNextMonth, SNextYear};

TKitTimerSpeedButton* MakeButton(TComponent* Owner, QWidget* Parent, int Index, QRect Bounds) {
  auto* button = new TKitTimerSpeedButton(Owner, Parent);
  button->SetBounds(Bounds.x(), Bounds.y(), Bounds.width(), Bounds.height());
  TBitmap glyph;
  glyph.LoadFromResourceName(HInstance, QString::fromLatin1(kGlyphs[Index]));
  button->SetGlyph(&glyph);
  button->SetHint(LoadKitStr(kHints[Index]));
  return button;
}

bool ScreenNot96() { return Screen()->PixelsPerInch() != 96; }

QString TitleText(TDateTime Date) { return FormatDateTime(QStringLiteral("MMMM, YYYY"), Date); }

// The first four non-empty lines, in the buttons' order.
template <class Holder>
void ApplyHints(Holder* Owner, TStrings* BtnHints) {
  if (!BtnHints) return;
  // button advances only when a hint is set, so an empty line reserves no button. The lines "",
  // "Back", "", "On" give "Back" to button 0 and "On" to button 1, while buttons 2 and 3 keep
  // their built-in hints.
  int button = 0;
  for (int i = 0; i < BtnHints->Count() && button < 4; ++i)
    if (!BtnHints->Strings(i).isEmpty()) Owner->Buttons(button++)->SetHint(BtnHints->Strings(i));
}

}  // namespace

QString LoadKitStr(int Ident) {
  switch (Ident) {
    // The bar divides a hint into its short and long parts. With nothing after it, the long part
    // is empty.
    case SPrevMonth: return QStringLiteral("Previous Month|");
    case SPrevYear: return QStringLiteral("Previous Year|");
    case SNextMonth: return QStringLiteral("Next Month|");
    case SNextYear: return QStringLiteral("Next Year|");
    case SDateDlgTitle: return QStringLiteral("Select a Date");
    default: return QString();
  }
}

void SetDefaultFont(TFont* Font) { GetSystemMessageFont(*Font); }

void ScaleControl(TControl* Control, int M, int D) {
  // A zero divisor or a null control leaves everything as it was.
  if (!Control || D == 0) return;
  // Rounds to the nearest pixel and works for negative values as well: at 120 pixels per inch 14
  // becomes 17.5 and so 18, and a font height of -11 becomes -13.75 and so -14.
  auto scale = [&](int v) { return int(std::lround(double(v) * M / D)); };
  Control->SetBounds(scale(Control->Left()), scale(Control->Top()), scale(Control->Width()), scale(Control->Height()));
  // A control that follows its parent's font takes the scaled height from there; scaling it here
  // as well would enlarge it twice.
  if (!Control->ParentFont()) Control->Font()->SetHeight(scale(Control->Font()->Height()));
  for (int i = 0; i < Control->ControlCount(); ++i) ScaleControl(Control->Controls(i), M, D);
}

TPopupCalendar::TPopupCalendar(TComponent* AOwner, QWidget* AParent) : TPopupWindow(AOwner, AParent) {
  // PopupCalendarSize can be changed by other code, but the popup does not go below 180 x 120. The
  // initial 187 x 124 passes unchanged.
  SetBounds(0, 0, std::max(PopupCalendarSize.x(), 180), std::max(PopupCalendarSize.y(), 120));
  InitColor(clBtnFace, false);
  SetParentFont(false);
  SetDefaultFont(Font());
  auto* ownerControl = dynamic_cast<TControl*>(AOwner);
  // An owner that is null or no control leaves the hints on.
  SetShowHint(ownerControl ? ownerControl->ShowHint() : true);

  auto* back = new TPanel(this, this);
  back->SetAlign(alClient);
  back->SetParentColor(true);
  back->SetControlStyle(back->ControlStyle() | csReplicatable);

  auto* top = new TPanel(this, back);
  top->SetAlign(alTop);
  top->SetHeight(18);
  top->SetBevelOuter(bvNone);
  top->SetParentColor(true);
  top->SetControlStyle(top->ControlStyle() | csReplicatable);

  calendar_ = new TLocCalendar(this, back);
  calendar_->SetAlign(alClient);
  calendar_->OnChange = [this](TComponent*) { UpdateTitle(); };
  calendar_->OnMouseUp = [this](TComponent*, TMouseButton B, TShiftState S, int X, int Y) {
    CalendarMouseUp(B, S, X, Y);
  };
  // The panels must have their final width before w is read, since the right-hand buttons and the
  // title are placed from it.
  back->Realign();

  const int w = top->Width();
  // Buttons are 14 wide but 13 apart, so neighbours share one pixel of border. With w = 180 they
  // start at -1, 12, 154 and 167, and the title takes 29 to 151 between the pairs.
  const int xs[4] = {-1, 12, w - 26, w - 13};
  for (int i = 0; i < 4; ++i) buttons_[i] = MakeButton(this, top, i, QRect(xs[i], -1, 14, 14));
  buttons_[0]->OnClick = [this](TComponent*) { calendar_->PrevYear(); };
  buttons_[1]->OnClick = [this](TComponent*) { calendar_->PrevMonth(); };
  buttons_[2]->OnClick = [this](TComponent*) { calendar_->NextMonth(); };
  buttons_[3]->OnClick = [this](TComponent*) { calendar_->NextYear(); };

  title_ = new TLabel(this, top);
  title_->SetBounds(29, 1, w - 58, 14);
  title_->SetAlignment(taCenter);
  title_->SetTransparent(true);
  title_->OnDblClick = [this](TComponent*) { calendar_->SetCalendarDate(platform::Date()); };
  UpdateTitle();
}

void TPopupCalendar::UpdateTitle() { title_->SetCaption(TitleText(calendar_->CalendarDate())); }

void TPopupCalendar::CalendarMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only a plain left click picks a date; with Shift, Ctrl or Alt held the popup stays open.
  if (Button != mbLeft || Shift.testAnyFlags(TShiftState(ssShift | ssCtrl | ssAlt))) return;
  int col, row;
  calendar_->MouseToCell(X, Y, col, row);
  // Row 0 and cells without text hold no day to pick, so a click there leaves the popup open.
  if (col >= 0 && row > 0 && !calendar_->CellText(col, row).isEmpty()) CloseUp(true);
}

QVariant TPopupCalendar::GetValue() { return QVariant(calendar_->CalendarDate()); }

void TPopupCalendar::SetValue(const QVariant& Value) {
  // Today is the starting value, and each branch below replaces it only when it gets a usable date
  // out of Value.
  TDateTime date = platform::Date();
  if (Value.isValid() && !Value.isNull()) {
    if (Value.typeId() == QMetaType::QString) {
      const QString text = Value.toString();
      QString bare = text;
      // An edit with an input mask hands over its separators even when nothing was typed. With "/"
      // as separator, "  /  /    " shrinks to blanks and counts as empty, without a conversion
      // attempt.
      bare.remove(FormatSettings().DateSeparator);
      if (!bare.trimmed().isEmpty()) {
        try {
          date = StrToDateFmt(FormatSettings().ShortDateFormat, text);
        } catch (const EConvertError&) {
          date = platform::Date();
        }
      }
    } else {
      bool ok = false;
      const double d = Value.toDouble(&ok);
      if (ok) date = d;
    }
  }
  // Numbers reach this point unchecked, so the range test has to stand after both branches.
  // NullDate means no date and shows today too.
  if (!ValidDate(date) || date == NullDate) date = platform::Date();
  calendar_->SetCalendarDate(date);
  UpdateTitle();
}

void TPopupCalendar::PopupKeyDown(std::uint16_t& Key, TShiftState Shift) {
  const bool ctrl = Shift.testFlag(ssCtrl);
  if (Key == VK_PRIOR) ctrl ? calendar_->PrevYear() : calendar_->PrevMonth();
  else if (Key == VK_NEXT) ctrl ? calendar_->NextYear() : calendar_->NextMonth();
  else calendar_->CalendarKeyDown(Key, Shift);
}

void TPopupCalendar::PopupKeyPress(char16_t& Key) {
  // A key of zero has already been used up and is not passed on.
  if (Key != 0) calendar_->CalendarKeyPress(Key);
}

TSelectDateDlg::TSelectDateDlg(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(LoadKitStr(SDateDlgTitle));
  SetBorderStyle(bsToolWindow);
  SetBorderIcons(TBorderIcons(biSystemMenu));
  SetClientWidth(222);
  SetClientHeight(154);
  SetParentFont(false);
  SetDefaultFont(Font());
  InitColor(clBtnFace, false);
  SetPosition(poScreenCenter);
  SetShowHint(true);
  // Lets the form see keys before the focused control does, which FormKeyDown needs to step months
  // and close the dialog from anywhere in it.
  SetKeyPreview(true);

  auto* top = new TPanel(this, this);
  top->SetAlign(alTop);
  top->SetHeight(22);
  top->SetBevelInner(bvLowered);
  top->OnDblClick = [this](TComponent* S) { TopPanelDblClick(S); };

  auto* bottom = new TPanel(this, this);
  bottom->SetAlign(alBottom);
  bottom->SetHeight(21);
  bottom->SetBevelOuter(bvNone);

  auto* client = new TPanel(this, this);
  client->SetAlign(alClient);
  client->SetBevelInner(bvLowered);

  // The calendar first, so it is first in the tab order.
  calendar_ = new TKitCalendar(this, client);
  calendar_->SetAlign(alClient);
  calendar_->SetColor(clWhite);
  calendar_->SetUseCurrentDate(false);
  calendar_->OnChange = [this](TComponent* S) { CalendarChange(S); };
  calendar_->OnDblClick = [this](TComponent* S) { CalendarDblClick(S); };

  title_ = new TLabel(this, top);
  title_->SetBounds(35, 4, 152, 14);
  title_->SetAlignment(taCenter);
  title_->SetParentFont(false);
  title_->Font()->Assign(*Font());
  title_->Font()->SetStyle(fsBold);
  title_->Font()->SetColor(clBlue);
  title_->SetTransparent(true);
  // The label covers the middle of the panel and receives the clicks made there, so it needs the
  // same handler as the panel.
  title_->OnDblClick = [this](TComponent* S) { TopPanelDblClick(S); };

  const int xs[4] = {3, 18, 188, 203};
  for (int i = 0; i < 4; ++i) buttons_[i] = MakeButton(this, top, i, QRect(xs[i], 3, 16, 16));
  buttons_[0]->OnClick = [this](TComponent* S) { PrevYearBtnClick(S); };
  buttons_[1]->OnClick = [this](TComponent* S) { PrevMonthBtnClick(S); };
  buttons_[2]->OnClick = [this](TComponent* S) { NextMonthBtnClick(S); };
  buttons_[3]->OnClick = [this](TComponent* S) { NextYearBtnClick(S); };

  ok_ = new TButton(this, bottom);
  ok_->SetBounds(0, 0, 112, 21);
  ok_->SetCaption(QStringLiteral("OK"));
  ok_->SetModalResult(mrOk);
  cancel_ = new TButton(this, bottom);
  // Cancel starts at 111 while OK ends at 112, so the two share a border pixel and together fill
  // the client width of 222.
  cancel_->SetBounds(111, 0, 111, 21);
  cancel_->SetCaption(QStringLiteral("Cancel"));
  cancel_->SetModalResult(mrCancel);
  cancel_->SetCancel(true);

  OnKeyDown = [this](TComponent* S, std::uint16_t& Key, TShiftState Shift) { FormKeyDown(S, Key, Shift); };
  // Has to come after title_ is created, because SetDate writes the caption through
  // CalendarChange.
  SetDate(platform::Date());
  calendar_->setFocus();
  if (ScreenNot96()) {
    const int ppi = Screen()->PixelsPerInch();
    // Scales the children one by one; the form's own client size and font follow separately. At
    // 120 pixels per inch the client area grows from 222 x 154 to 277 x 192, with fractions cut
    // off.
    for (int i = 0; i < ControlCount(); ++i) ScaleControl(Controls(i), ppi, 96);
    SetClientWidth(ClientWidth() * ppi / 96);
    SetClientHeight(ClientHeight() * ppi / 96);
    Font()->SetHeight(Font()->Height() * ppi / 96);
  }
}

void TSelectDateDlg::SetDate(TDateTime Value) {
  if (Value == NullDate || !ValidDate(Value)) Value = platform::Date();
  calendar_->SetCalendarDate(Value);
  // Called directly so that the title is right even if the calendar raises no change event, as
  // when the date stays the same.
  CalendarChange(calendar_);
}

void TSelectDateDlg::TopPanelDblClick(TComponent*) { SetDate(platform::Date()); }

void TSelectDateDlg::CalendarChange(TComponent*) { title_->SetCaption(TitleText(calendar_->CalendarDate())); }

void TSelectDateDlg::CalendarDblClick(TComponent*) { SetModalResult(mrOk); }

void TSelectDateDlg::FormKeyDown(TComponent*, std::uint16_t& Key, TShiftState Shift) {
  const bool ctrl = Shift.testFlag(ssCtrl);
  switch (Key) {
    case VK_PRIOR: ctrl ? calendar_->PrevYear() : calendar_->PrevMonth(); break;
    case VK_NEXT: ctrl ? calendar_->NextYear() : calendar_->NextMonth(); break;
    // Only Shift by itself turns Tab backwards; any other combination steps to the next month.
    case VK_TAB: Shift == TShiftState(ssShift) ? calendar_->PrevMonth() : calendar_->NextMonth(); break;
    case VK_ESCAPE: SetModalResult(mrCancel); break;
    case VK_RETURN: SetModalResult(mrOk); break;
    default: return;
  }
  // Marks the key as used so that the focused control does not act on it a second time. Keys that
  // reach the default branch return earlier and keep their value.
  Key = 0;
}

TPopupCalendar* CreatePopupCalendar(TComponent* AOwner, Qt::LayoutDirection ABiDiMode) {
  auto* popup = new TPopupCalendar(AOwner);
  if (AOwner && ScreenNot96()) {
    const int ppi = Screen()->PixelsPerInch();
    ScaleControl(popup, ppi, 96);
    if (auto* parent = dynamic_cast<TControl*>(AOwner)) {
      // The calendar is cut loose from the popup's font first, so that it keeps the owner's font
      // when the popup's is set again below.
      popup->Calendar()->SetParentFont(false);
      popup->Calendar()->Font()->Assign(*parent->Font());
    }
    SetDefaultFont(popup->Font());
    popup->setLayoutDirection(ABiDiMode);
  }
  return popup;
}

void SetupPopupCalendar(kit::TPopupWindow* PopupCalendar, TDayOfWeekName StartOfWeek, TDaysOfWeek Weekends,
                        TColor WeekendColor, TStrings* BtnHints) {
  auto* popup = dynamic_cast<TPopupCalendar*>(PopupCalendar);
  // Any other kind of popup, or a null pointer, is passed over without an error.
  if (!popup || !popup->Calendar()) return;
  popup->Calendar()->SetStartOfWeek(StartOfWeek);
  popup->Calendar()->SetWeekendColor(WeekendColor);
  popup->Calendar()->SetWeekends(Weekends);
  ApplyHints(popup, BtnHints);
}

QPoint PopupDatePosition(QPoint Origin, QSize Edit, QSize Dialog, int ScreenHeight) {
  // The dialog overlaps the edit by one pixel. With the edit at (100, 500) sized 120 x 21, a 222 x
  // 154 dialog and a screen height of 600, top is 520; since 674 exceeds 600 it moves above, to
  // 347.
  int top = Origin.y() + Edit.height() - 1;
  if (top + Dialog.height() > ScreenHeight) top = Origin.y() - Dialog.height() + 1;
  // If it does not fit above either, the place below wins, so the dialog's top edge stays
  // reachable.
  if (top < 0) top = Origin.y() + Edit.height() - 1;
  int left = Origin.x() + Edit.width() - Dialog.width();
  // In the same example left would be 100 + 120 - 222 = -2, so the dialog lines up with the edit's
  // left edge at 100.
  if (left < 0) left = Origin.x();
  return QPoint(left, top);
}

bool PopupDate(TDateTime& Date, TControl* Edit) {
  TSelectDateDlg dlg(Application());
  dlg.SetBorderIcons(TBorderIcons());
  dlg.SetDate(Date);
  if (Edit) {
    // Replaces the centring chosen in the constructor, which would otherwise override the bounds
    // set below.
    dlg.SetPosition(poDesigned);
    const QPoint at = PopupDatePosition(Edit->ClientToScreen(QPoint(0, 0)), QSize(Edit->Width(), Edit->Height()),
                                        QSize(dlg.Width(), dlg.Height()), Screen()->Height());
    dlg.SetBounds(at.x(), at.y(), dlg.Width(), dlg.Height());
  }
  // Any result other than OK leaves the caller's Date untouched.
  if (dlg.ShowModal() != mrOk) return false;
  Date = dlg.Date();
  return true;
}

bool SelectDate(TDateTime& Date, const QString& DlgCaption, TDayOfWeekName StartOfWeek, TDaysOfWeek Weekends,
                TColor WeekendColor, TStrings* BtnHints) {
  TSelectDateDlg dlg(Application());
  dlg.SetCaption(DlgCaption);
  dlg.Calendar()->SetStartOfWeek(StartOfWeek);
  dlg.Calendar()->SetWeekends(Weekends);
  dlg.Calendar()->SetWeekendColor(WeekendColor);
  ApplyHints(&dlg, BtnHints);
  dlg.SetDate(Date);
  if (dlg.ShowModal() != mrOk) return false;
  Date = dlg.Date();
  return true;
}

bool SelectDateStr(QString& StrDate, const QString& DlgCaption, TDayOfWeekName StartOfWeek, TDaysOfWeek Weekends,
                   TColor WeekendColor, TStrings* BtnHints) {
  TDateTime date = platform::Date();
  try {
    // An empty text starts the dialog on today, as does one that raises EConvertError.
    if (!StrDate.isEmpty()) date = StrToDateFmt(FormatSettings().ShortDateFormat, StrDate);
  } catch (const EConvertError&) {
    date = platform::Date();
  }
  if (!SelectDate(date, DlgCaption, StartOfWeek, Weekends, WeekendColor, BtnHints)) return false;
  // Written in the same short format that is read above, so the result can be passed in again. On
  // Cancel the text stays exactly as it was, even if it could not be read.
  StrDate = FormatDateTime(FormatSettings().ShortDateFormat, date);
  return true;
}

}  // namespace kit

#include "moc_pick_date.cpp"
