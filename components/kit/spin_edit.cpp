/*
 * Implements a number edit with up and down buttons, holding a float, integer or hexadecimal
 * value. The text is the primary store: GetValue parses and clamps it, while SetValue clamps,
 * formats and writes it back. oldValue_ keeps the last good number for times when the text cannot
 * be read. Button clicks and arrow keys meet in Step, which mutes change reports through changing_
 * and then reports once. The button must be created and placed before SetEditRect runs, because
 * the text area is what the button leaves free.
 */
#include "components/kit/spin_edit.h"

#include <cmath>
#include <cstdlib>

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>

#include "components/kit/text_entry_gate.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/screen.h"

using namespace platform;

namespace kit {

namespace {

using Extended = TKitSpinEdit::Extended;

// Takes the first character of the system's separator, or a point if the system gives none.
QChar DecimalSeparator() {
  const QString s = QLocale::system().decimalPoint();
  return s.isEmpty() ? QChar(u'.') : s[0];
}

// A decimal number with an optional exponent and blanks around it; false for
// anything else (the system's floating-point reading accepts no more).
bool ParseFloat(const QString& text, Extended& out) {
  static const QRegularExpression pattern(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
  QString t = text;
  const QChar sep = DecimalSeparator();
  if (sep != u'.') {
    // With a comma as separator "1,5" is read as 1.5, but "1.5" is refused rather than taken as
    // the same number.
    if (t.contains(u'.')) return false;
    t.replace(sep, u'.');
  }
  if (!pattern.match(t).hasMatch()) return false;
  const QByteArray bytes = t.trimmed().toLatin1();
  char* end = nullptr;
  out = std::strtold(bytes.constData(), &end);
  // Well-formed text can still be too large: "1e9999" becomes infinity and counts as unreadable.
  return std::isfinite(out);
}

// Rounded to the nearest 64-bit integer, ties to even.
std::int64_t Round64(Extended x) {
  // The limits lie just inside the 64-bit range, so llrintl gets a value it can represent. Written
  // with a negation, the test also catches NaN.
  if (!(x > -9.2e18L)) return INT64_MIN;
  if (!(x < 9.2e18L)) return INT64_MAX;
  return std::llrintl(x);
}

Extended Trunc(Extended x) { return std::trunc(x); }

}  // namespace

TKitSpinEdit::TKitSpinEdit(TComponent* AOwner, QWidget* AParent) : TEdit(AOwner, AParent) {
  // Keeps the first text from being reported as a change.
  changing_ = true;
  setText(QStringLiteral("0"));
  changing_ = false;
  RecreateButton();
  ResizeButton();
  SetEditRect();
  new TTextEntryGate(this, [this] { return PasteAllowed(); });
}

TKitSpinEdit::~TKitSpinEdit() {
  // Nothing raises a change while the edit goes.
  changing_ = true;
  OnChange = nullptr;
  // The spin button goes before btnWindow_, since a Qt parent deletes its children along with
  // itself.
  delete button_;
  delete btnWindow_;
  delete upDown_;
}

void TKitSpinEdit::SetAlignment(TAlignment Value) {
  if (Value == alignment_) return;
  alignment_ = Value;
  setAlignment(Value == taRightJustify ? Qt::AlignRight : Value == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
}

void TKitSpinEdit::SetArrowKeys(bool Value) {
  arrowKeys_ = Value;
  ResizeButton();
}

// Systems with a major version below 4 get the diagonal button whatever was asked for; the stored
// choice is kept.
TSpinButtonKind TKitSpinEdit::ButtonKind() const { return SystemVersion().Major >= 4 ? buttonKind_ : bkDiagonal; }

void TKitSpinEdit::SetButtonKind(TSpinButtonKind Value) {
  if (Value == buttonKind_) return;
  const TSpinButtonKind old = ButtonKind();
  buttonKind_ = Value;
  // Nothing is rebuilt when the kind in effect stays the same, as on a system that shows the
  // diagonal button anyway.
  if (old == ButtonKind()) return;
  RecreateButton();
  ResizeButton();
  SetEditRect();
}

void TKitSpinEdit::SetDecimal(int Value) {
  Value = std::clamp(Value, 0, 255);
  if (Value == decimal_) return;
  decimal_ = Value;
  // Writes the number again with the new count of digits: going from 2 to 1 turns "1.50" into
  // "1.5".
  SetValue(GetValue());
}

void TKitSpinEdit::SetValueType(TValueType Value) {
  if (Value == valueType_) return;
  valueType_ = Value;
  SetValue(GetValue());
  if (valueType_ == vtInt || valueType_ == vtHex) {
    // Whole-number types need a whole step. 2.5 becomes 2, and 0.5 rounds to 0 and is raised to 1,
    // because a step of 0 would leave the buttons without effect.
    increment_ = Extended(Round64(increment_));
    if (increment_ == 0) increment_ = 1;
  }
}

Extended TKitSpinEdit::CheckValue(Extended NewValue) const {
  // Equal limits, whatever their value, mean that there is no limit.
  if (minValue_ == maxValue_) return NewValue;
  if (NewValue < minValue_) return minValue_;
  if (NewValue > maxValue_) return maxValue_;
  return NewValue;
}

bool TKitSpinEdit::ReadText(Extended& value) const {
  try {
    if (valueType_ == vtFloat) return ParseFloat(text(), value);
    // The "$" prefix makes StrToInt read hexadecimal. Text it cannot convert raises EConvertError,
    // which is turned into false below.
    value = valueType_ == vtHex ? StrToInt(QStringLiteral("$") + text()) : StrToInt(text());
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// Never fails: unreadable text gives the last good value, cut to a whole number for the integer
// types. Readable text is clamped and remembered, but the text itself is not rewritten.
Extended TKitSpinEdit::GetValue() {
  Extended v = 0;
  if (!ReadText(v)) return valueType_ == vtFloat ? oldValue_ : Trunc(oldValue_);
  oldValue_ = CheckValue(v);
  return oldValue_;
}

QString TKitSpinEdit::FormatValue(Extended Value) const {
  switch (valueType_) {
    case vtFloat: {
      QString s;
      // Fixed point up to 15 digits before the separator, else scientific.
      if (std::fabs(double(Value)) < 1e15) s = QString::asprintf("%.*Lf", decimal_, Value);
      else s = QString::asprintf("%.14LE", Value);
      // The formatting above is expected to write a point; the user's separator replaces it here.
      return s.replace(u'.', DecimalSeparator());
    }
    // Negative numbers appear as 64-bit two's complement, so -1 becomes sixteen F digits.
    case vtHex: return QString::number(quint64(Round64(Value)), 16).toUpper();
    default: return QString::number(qint64(Round64(Value)));
  }
}

void TKitSpinEdit::SetValue(Extended NewValue) {
  const Extended v = CheckValue(NewValue);
  const QString s = FormatValue(v);
  if (s != text()) setText(s);  // reports the change unless changing
  // Stored last, because a change handler that reads the value during setText would leave the
  // rounded number here.
  oldValue_ = v;
}

// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
int TKitSpinEdit::GetAsInteger() { return int(Trunc(GetValue())); }

void TKitSpinEdit::Change() {
  // The one gate for change reports; while changing_ is set they are dropped, not queued.
  if (!changing_) TEdit::Change();
}

void TKitSpinEdit::Step(long double delta) {
  const QString old = text();
  // Silences setText, so that a step is reported once, after the flag is cleared and the new value
  // is in place.
  changing_ = true;
  try {
    SetValue(GetValue() + delta);
  } catch (...) {
    changing_ = false;
    throw;
  }
  changing_ = false;
  // Case is ignored because rewriting a typed "ff" as "FF" does not alter the number. A step
  // stopped by a limit likewise reports nothing.
  if (old.compare(text(), Qt::CaseInsensitive) != 0) {
    // QLineEdit clears its modified flag in setText, yet a step is an edit by the user.
    setModified(true);
    Change();
  }
}

void TKitSpinEdit::UpClick(TComponent*) {
  if (isReadOnly()) {
    MessageBeep(0);
    return;
  }
  Step(increment_);
  if (OnTopClick) OnTopClick(this);
}

void TKitSpinEdit::DownClick(TComponent*) {
  if (isReadOnly()) {
    MessageBeep(0);
    return;
  }
  Step(-increment_);
  if (OnBottomClick) OnBottomClick(this);
}

// Judges a key by itself, not by its place in the text, so "--5" can be typed; DoExit deals with
// such text. Control characters below 32 pass, and the float type allows one separator and one E.
bool TKitSpinEdit::IsValidChar(char16_t Key) {
  bool valid = Key < 32 || Key == u'+' || Key == u'-' || (Key >= u'0' && Key <= u'9');
  if (valueType_ == vtFloat) {
    if (Key == DecimalSeparator().unicode() && !text().contains(DecimalSeparator())) valid = true;
    if ((Key == u'E' || Key == u'e') && !text().toUpper().contains(u'E')) valid = true;
  } else if (valueType_ == vtHex) {
    if ((Key >= u'A' && Key <= u'F') || (Key >= u'a' && Key <= u'f')) valid = true;
  }
  // With the editor off, printable keys and Backspace (8) are refused, while others such as Enter
  // still get through.
  if (valid && !editorEnabled_ && (Key >= 32 || Key == 8)) valid = false;
  return valid;
}

void TKitSpinEdit::UpDownClick(TComponent* Sender, TUDBtnType Button) {
  // Focus moves to the edit before the value changes, provided it is a tab stop and can take it.
  if (TabStop() && CanFocus()) SetFocus();
  if (Button == btNext) UpClick(Sender);
  else DownClick(Sender);
}

void TKitSpinEdit::PasteFromClipboard() {
  if (PasteAllowed()) paste();
}

void TKitSpinEdit::CutToClipboard() {
  if (PasteAllowed()) cut();
}

void TKitSpinEdit::KeyDown(std::uint16_t& Key, TShiftState Shift) {
  TEdit::KeyDown(Key, Shift);
  // The edit's own paste and cut keys go the way of WM_PASTE and WM_CUT.
  const bool ctrl = Shift.testFlag(ssCtrl), shift = Shift.testFlag(ssShift);
  if ((ctrl && Key == 'V') || (shift && Key == VK_INSERT)) {
    PasteFromClipboard();
    // Zeroing the key marks it as handled, so the edit does not paste a second time.
    Key = 0;
  } else if ((ctrl && Key == 'X') || (shift && Key == VK_DELETE)) {
    CutToClipboard();
    Key = 0;
  } else if (arrowKeys_ && (Key == VK_UP || Key == VK_DOWN)) {
    if (Key == VK_UP) UpClick(this);
    else DownClick(this);
    Key = 0;
  }
}

void TKitSpinEdit::KeyPress(char16_t& Key) {
  if (!IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
  }
  // Covers both a refused key and one that arrived as 0.
  if (Key == 0) return;
  TEdit::KeyPress(Key);
  if (Key == 13 || Key == 27) {
    // The edit wants every key, so the form's default and cancel buttons
    // learn of Enter and Escape from here; neither goes into the text.
    if (TCustomForm* form = GetParentForm(this)) form->DialogKey(Key == 13 ? VK_RETURN : VK_ESCAPE);
    Key = 0;
  }
}

void TKitSpinEdit::DoEnter() {
  // A click into the edit places the caret, so the text is selected only when focus comes another
  // way.
  if (AutoSelect() && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) selectAll();
  TControl::DoEnter();
}

void TKitSpinEdit::DoExit() {
  TEdit::DoExit();
  // A text that holds no number ("--5") shows the value that stands for it;
  // a number outside the range stays as typed.
  Extended typed = 0;
  // Asked before GetValue, which hides unreadable text by returning the old value.
  const bool readable = ReadText(typed);
  const Extended v = GetValue();
  if (!readable || CheckValue(v) != v) SetValue(CheckValue(v));
}

void TKitSpinEdit::Resize() {
  TEdit::Resize();
  if (Height() < GetMinHeight()) {
    SetHeight(GetMinHeight());
    // The corrected height brings a new call of Resize, which then places the button.
    return;
  }
  ResizeButton();
  SetEditRect();
}

void TKitSpinEdit::FontChanged() {
  TEdit::FontChanged();
  ResizeButton();
  SetEditRect();
}

void TKitSpinEdit::changeEvent(QEvent* event) {
  TEdit::changeEvent(event);
  if (event->type() != QEvent::EnabledChange) return;
  if (upDown_) {
    upDown_->SetEnabled(isEnabled());
    ResizeButton();
  } else if (button_) {
    button_->SetEnabled(isEnabled());
  }
}

void TKitSpinEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // Paste and cut in the standard menu follow the same rule as the keys; an entry that is already
  // disabled stays so.
  for (QAction* a : menu->actions())
    if (a->objectName() == QLatin1String("edit-paste") || a->objectName() == QLatin1String("edit-cut"))
      a->setEnabled(a->isEnabled() && PasteAllowed());
  // popup returns at once, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

int TKitSpinEdit::GetButtonWidth() const {
  if (upDown_) return upDown_->Width();
  if (button_) return button_->Width();
  return StandardButtonWidth();
}

int TKitSpinEdit::GetMinHeight() const {
  // With a font 16 pixels high and a border of 1 this gives 16 + 4 + 1 = 21.
  return QFontMetrics(Font()->ToQFont()).height() + 4 * GetSystemMetrics(SM_CYBORDER) + 1;
}

void TKitSpinEdit::RecreateButton() {
  // Building child controls for an edit that is going away would be useless.
  if (Destroying()) return;
  // The old controls are removed first, so one kind of button exists at a time: either upDown_, or
  // btnWindow_ with button_ inside.
  delete button_;
  button_ = nullptr;
  delete btnWindow_;
  btnWindow_ = nullptr;
  delete upDown_;
  upDown_ = nullptr;
  if (ButtonKind() == bkStandard) {
    upDown_ = new TKitUpDown(this, this);
    upDown_->SetVisible(true);
    upDown_->SetBounds(0, 0, StandardButtonWidth(), Height());
    upDown_->OnClick = [this](TComponent* Sender, TUDBtnType Button) { UpDownClick(Sender, Button); };
  } else {
    btnWindow_ = new TCustomControl(this, this);
    btnWindow_->SetVisible(true);
    btnWindow_->SetBounds(0, 0, Height(), Height());
    button_ = new TKitSpinButton(this, btnWindow_);
    button_->SetVisible(true);
    // A press on the button gives the focus to the edit.
    button_->SetFocusControl(this);
    button_->OnTopClick = [this](TComponent* Sender) { UpClick(Sender); };
    button_->OnBottomClick = [this](TComponent* Sender) { DownClick(Sender); };
    button_->SetBounds(0, 0, btnWindow_->Width(), btnWindow_->Height());
  }
}

// The edit's client area lies inside its 2-pixel sunken border, so the
// client rectangle of the rules here is offset by 2 in the widget.
void TKitSpinEdit::ResizeButton() {
  constexpr int kBorder = 2;
  const int W = Width(), H = Height();
  if (upDown_) {
    const int bw = StandardButtonWidth();
    // Placed at the right, inside the border: an edit of 100 by 24 with a 15-pixel button gets x
    // 83, y 2 and height 20.
    upDown_->SetBounds(W - kBorder - bw, kBorder, bw, std::max(0, H - 2 * kBorder));
  } else if (btnWindow_) {
    // New-style controls with a single 3-D border.
    btnWindow_->SetBounds(W - H - 1 + kBorder, -1 + kBorder, std::max(0, H - 3), std::max(0, H - 3));
    button_->SetBounds(0, 0, btnWindow_->Width(), btnWindow_->Height());
  }
}

void TKitSpinEdit::SetEditRect() {
  constexpr int kBorder = 2;
  const int clientW = Width() - 2 * kBorder, clientH = Height() - 2 * kBorder;
  // Leaves 2 pixels between text and button: at width 100 the client is 96 wide, and a 15-pixel
  // button leaves 79 for the text.
  editRect_ = QRect(0, 0, std::max(0, clientW - GetButtonWidth() - 2), clientH + 1);
  // The rest of the client width becomes the right text margin, 96 - 79 = 17 in that case, so the
  // text does not run under the button.
  setTextMargins(0, 0, std::max(0, clientW - editRect_.width()), 0);
}

}  // namespace kit

#include "moc_spin_edit.cpp"
