/*
 * Implements an edit control with a button inside its right edge and an optional popup window
 * below or above it. A click on the button or the shortcut key runs through EditButtonClick and
 * ButtonClick to PopupDropDown, which gives the popup the current text. PopupCloseUp takes the
 * popup's value back and, when accepted, AcceptValue writes it to the edit and reports the change.
 * popupVisible_ steers this path: it decides where changes, Enter and Escape go. Qt's read-only
 * flag is derived from readOnly_ and directInput_ and is forced on for a while when the popup
 * drops. Whatever alters border, font, size or button width must lead to SetEditRect, which keeps
 * the text clear of the button.
 */
#include "components/kit/combo_edit.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QStyle>

#include "components/kit/text_entry_gate.h"
#include "platform/drawing.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/winmsg.h"

using namespace platform;

namespace kit {

namespace {

// Both the width a new button gets and the width BtnWidthStored compares with, so the two stay in
// step.
constexpr int kDefaultButtonWidth = 21;

// The system's combo-box arrow: a 7-by-4 black triangle on a 11-by-6 face.
QImage ComboArrowImage() {
  QImage img(11, 6, QImage::Format_RGB32);
  img.fill(ColorToQColor(clBtnFace));
  // Row 0 fills x 2 to 8, seven pixels; every further row loses one pixel on both sides, so row 3
  // is x 5 alone.
  for (int row = 0; row < 4; ++row)
    for (int x = 2 + row; x < 9 - row; ++x) img.setPixel(x, 1 + row, qRgb(0, 0, 0));
  return img;
}

int ScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

}  // namespace

TEditButton::TEditButton(TComponent* AOwner, QWidget* AParent) : TKitSpeedButton(AOwner, AParent) {
  SetParentShowHint(true);
}

void TEditButton::Paint() {
  TKitSpeedButton::Paint();
  // The two lines below form the raised left edge, so a button held down goes without them.
  if (Down()) return;
  QPainter& p = *Canvas();
  p.setPen(ColorToQColor(clBtnFace));
  p.drawLine(0, 0, 0, Height() - 2);
  p.setPen(ColorToQColor(clBtnHighlight));
  p.drawLine(1, 1, 1, Height() - 3);
}

// A left press while the popup is open closes it and accepts its value. The click that follows the
// press must then do nothing, or it would find the popup closed and drop it again; NoAction
// carries that from here to Click.
void TEditButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (auto* edit = dynamic_cast<TCustomComboEdit*>(Owner())) {
      NoAction = edit->Popup() && edit->PopupVisible();
      if (NoAction) edit->PopupCloseUp(edit->Popup(), true);
      else if (edit->TabStop() && edit->CanFocus() && !edit->Focused()) edit->SetFocus();
    }
  }
  TKitSpeedButton::MouseDown(Button, Shift, X, Y);
}

// Swallows just the one click that belongs to the press that closed the popup; the flag is reset
// so the next click works.
void TEditButton::Click() {
  if (NoAction) {
    NoAction = false;
    return;
  }
  TKitSpeedButton::Click();
}

// The popup is a top-level tool window that refuses focus, so the keyboard stays with the edit
// while it is open. editor_ is null when the owner is not a widget, and InvalidateEditor allows
// for that.
TPopupWindow::TPopupWindow(TComponent* AOwner, QWidget* AParent) : TCustomControl(AOwner, AParent) {
  editor_ = dynamic_cast<QWidget*>(AOwner);
  setParent(editor_, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  SetVisible(false);
}

void TPopupWindow::InvalidateEditor() {
  if (!editor_) return;
  if (auto* combo = qobject_cast<TCustomComboEdit*>(editor_)) {
    const QRect client = combo->ClientRectInWidget();
    // Only the text part is repainted; the button and the two-pixel gap before it are left out.
    const QRect text(client.topLeft(),
                     QSize(std::max(0, client.width() - combo->ButtonHolder()->Width() - 2), client.height() + 1));
    combo->repaint(text);
  } else {
    editor_->repaint(editor_->rect());
  }
}

// The window does not hide itself here: it only reports to OnCloseUp, and hiding is left to
// whoever handles that.
void TPopupWindow::CloseUp(bool Accept) {
  if (OnCloseUp) OnCloseUp(this, Accept);
}

// Origin is in screen coordinates, since the window is top-level. It is moved before being shown
// so it does not appear at its old place first.
void TPopupWindow::Show(QPoint Origin) {
  move(Origin);
  SetVisible(true);
  show();
  raise();
}

void TPopupWindow::Hide() {
  hide();
  SetVisible(false);
}

void TPopupWindow::PopupMouseUp(TMouseButton Button, int X, int Y) {
  // A release inside the window accepts the value, one outside cancels.
  if (Button == mbLeft) CloseUp(ClientRect().contains(X, Y));
}

void TPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  PopupMouseUp(Button, X, Y);
}

// Places the popup under the edit, or above it when the bottom would pass the screen. With an edit
// at (900, 700) of 100 by 21, a popup of 200 by 150 and a 1024 by 768 screen, 721 + 150 is too
// low, so y becomes 550. Left alignment would end at 1100, so x falls back to the right-aligned
// 800.
QPoint PopupOrigin(QPoint EditPos, QSize Edit, QSize Popup, QSize Screen, TPopupAlign Align) {
  int y = EditPos.y() + Edit.height();
  if (y + Popup.height() > Screen.height()) y = EditPos.y() - Popup.height();
  int x;
  if (Align == epaRight) {
    x = EditPos.x() + Edit.width() - Popup.width();
    if (x < 0) x = EditPos.x();
  } else {
    x = EditPos.x();
    if (x + Popup.width() > Screen.width()) x = EditPos.x() + Edit.width() - Popup.width();
  }
  if (x < 0) x = 0;
  else if (x + Popup.width() > Screen.width()) x = Screen.width() - Popup.width();
  return QPoint(x, y);
}

QImage EllipsisImage(int ButtonWidth) {
  // Three pixels are left free at each side of the button; the lower limit of 1 keeps the image
  // from being empty.
  const int w = std::max(1, ButtonWidth - 6);
  QImage img(w, 4, QImage::Format_RGB32);
  img.fill(Qt::white);
  // For a button width of 21, w is 15, gap is 3 and x0 is 1, which puts the dots at x 1, 6 and 11.
  const int gap = std::clamp((w - 6) / 2, 1, 3);
  const int x0 = (w - 6 - 2 * gap) / 2;
  // On a narrow button the outer dots fall off the image, and setPixel must not be called there.
  // With a width of 10, w is 4 and the dots start at -2, 1 and 4, so only the middle one is drawn.
  for (int x : {x0, x0 + gap + 2, x0 + 2 * gap + 4})
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        if (x + dx >= 0 && x + dx < w) img.setPixel(x + dx, 1 + dy, qRgb(0, 0, 0));
  return img;
}

TCustomComboEdit::TCustomComboEdit(TComponent* AOwner, QWidget* AParent) : TCustomMaskEdit(AOwner, AParent) {
  holder_ = new TCustomControl(this, this);
  holder_->SetBounds(0, 0, kDefaultButtonWidth, 17);
  holder_->SetVisible(true);
  button_ = new TEditButton(this, holder_);
  button_->SetBounds(0, 0, holder_->Width(), holder_->Height());
  button_->SetVisible(true);
  button_->OnClick = [this](TComponent* Sender) { EditButtonClick(Sender); };
  SetHeight(21);
  UpdateBtnBounds();
  UpdateTextColor();
  // The condition is evaluated through this on every call, so later changes of DirectInput or
  // ReadOnly count without installing a new gate.
  new TTextEntryGate(this, [this] { return directInput_ && !GetReadOnly(); });
}

// The base destructors still run after this body, so both handlers are cleared first: the button's
// one captures this and must not be called on a half-destroyed edit.
TCustomComboEdit::~TCustomComboEdit() {
  OnChange = nullptr;
  if (button_) button_->OnClick = nullptr;
}

int TCustomComboEdit::BorderWidth() const {
  if (borderStyle_ == bsNone) return 0;
  return ctl3D_ ? 2 : 1;
}

QRect TCustomComboEdit::ClientRectInWidget() const {
  const int bw = BorderWidth();
  return QRect(bw, bw, std::max(0, Width() - 2 * bw), std::max(0, Height() - 2 * bw));
}

void TCustomComboEdit::UpdateBtnBounds() {
  if (!holder_) return;
  // In client coordinates, W and H the edit's outer size.
  const int B = button_->Width(), W = Width(), H = Height();
  // For W 100, H 21 and B 21 the 3-D case gives x 75 and height 17; adding the border of 2 below
  // puts the holder at 77, so it ends at 98, just inside the frame. The flat case ends at 99, and
  // without a border the button fills the full height.
  QRect r;
  if (borderStyle_ == bsSingle && ctl3D_) r = QRect(W - B - 4, 0, B, H - 4);
  else if (borderStyle_ == bsSingle) r = QRect(W - B - 2, 2, B, H - 4);
  else r = QRect(W - B, 0, B, H);
  const int bw = BorderWidth();
  holder_->SetBounds(r.x() + bw, r.y() + bw, B, std::max(0, r.height()));
  button_->SetBounds(0, 0, B, holder_->Height());
  // Must come last, because it reads the holder's new width.
  SetEditRect();
}

// Reserves room for the button through the right text margin. A 3-D edit 100 wide has a client
// width of 96; with a 21-pixel button editRect_ is 73 wide and the margin 23. A hidden holder
// counts as width 0, leaving only the gap of 2.
void TCustomComboEdit::SetEditRect() {
  const QRect client = ClientRectInWidget();
  const int holderW = holder_ && holder_->Visible() ? holder_->Width() : 0;
  editRect_ = QRect(0, 0, std::max(0, client.width() - holderW - 2), client.height() + 1);
  // The flat border is drawn by the edit, inside the widget.
  const int inner = borderStyle_ == bsSingle && !ctl3D_ ? 1 : 0;
  setTextMargins(inner, inner, std::max(0, client.width() - editRect_.width()) + inner, inner);
}

void TCustomComboEdit::SetBorderStyle(TBorderStyle Value) {
  if (Value == borderStyle_) return;
  borderStyle_ = Value;
  // Qt's frame serves the 3-D border only; the flat one is drawn in paintEvent.
  setFrame(borderStyle_ == bsSingle && ctl3D_);
  UpdateBtnBounds();
  update();
}

void TCustomComboEdit::SetCtl3D(bool Value) {
  if (Value == ctl3D_) return;
  ctl3D_ = Value;
  setFrame(borderStyle_ == bsSingle && ctl3D_);
  UpdateBtnBounds();
  update();
}

int TCustomComboEdit::GetMinHeight() const {
  return QFontMetrics(Font()->ToQFont()).height() + 4 * GetSystemMetrics(SM_CYBORDER) + 1;
}

void TCustomComboEdit::Resize() {
  TCustomMaskEdit::Resize();
  if (!holder_) return;
  // While loading, a height below the minimum is kept as stored. Otherwise it is raised, and the
  // button is not laid out for the height just rejected.
  if (!Loading() && Height() < GetMinHeight()) {
    SetHeight(GetMinHeight());
    return;
  }
  UpdateBtnBounds();
}

void TCustomComboEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (holder_ && !Loading()) AHeight = std::max(AHeight, GetMinHeight());
  TCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateBtnBounds();
}

void TCustomComboEdit::FontChanged() {
  TCustomMaskEdit::FontChanged();
  SetEditRect();
  UpdateTextColor();
}

void TCustomComboEdit::changeEvent(QEvent* event) {
  TCustomMaskEdit::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && button_) button_->SetEnabled(isEnabled());
  // The popup is a window of its own, and Qt does not pass a layout direction on to child windows.
  if (event->type() == QEvent::LayoutDirectionChange && popup_) popup_->setLayoutDirection(layoutDirection());
}

void TCustomComboEdit::SetButtonWidth(int Value) {
  if (Value == button_->Width()) return;
  // Qt builds the window with the control, so only the run-time rule
  // applies: a width reaching the client width is refused.
  if (Value >= ClientRectInWidget().width()) return;
  // A width of 0 or 1 hides the holder, and SetEditRect then gives its space to the text.
  holder_->SetVisible(Value > 1);
  button_->SetWidth(Value);
  // The ellipsis is drawn to fit the button, so this has to follow the new width.
  RecreateGlyph();
  UpdateBtnBounds();
}

void TCustomComboEdit::SetGlyph(TBitmap* Value) {
  button_->SetGlyph(Value);
  // Marks the glyph as custom so that RecreateGlyph will not replace it at the next width change.
  glyphKind_ = gkCustom;
}

// The built-in arrow and ellipsis are single images and the default bitmap has a fixed count, so
// Value only counts for a custom glyph.
void TCustomComboEdit::SetNumGlyphs(int Value) {
  if (glyphKind_ == gkDropDown || glyphKind_ == gkEllipsis) button_->SetNumGlyphs(1);
  else if (glyphKind_ == gkDefault) button_->SetNumGlyphs(DefaultNumGlyphs);
  else button_->SetNumGlyphs(Value);
}

void TCustomComboEdit::RecreateGlyph() {
  switch (glyphKind_) {
    case gkCustom: break;
    case gkDefault: {
      bool destroy = false;
      // destroy tells whether the bitmap is handed over and must be deleted here. On null the
      // button keeps the glyph it had.
      TBitmap* bmp = GetDefaultBitmap(destroy);
      if (bmp) {
        button_->SetGlyph(bmp);
        button_->SetNumGlyphs(DefaultNumGlyphs);
        if (destroy) delete bmp;
      }
      break;
    }
    case gkDropDown: {
      TBitmap bmp;
      bmp.SetImage(ComboArrowImage());
      button_->SetGlyph(&bmp);
      button_->SetNumGlyphs(1);
      break;
    }
    case gkEllipsis: {
      TBitmap bmp;
      bmp.SetImage(EllipsisImage(button_->Width()));
      button_->SetGlyph(&bmp);
      button_->SetNumGlyphs(1);
      break;
    }
  }
}

void TCustomComboEdit::SetGlyphKind(TGlyphKind Value) {
  if (Value == glyphKind_) return;
  glyphKind_ = Value;
  if (Value == gkCustom && Loading()) button_->SetGlyph(nullptr);
  RecreateGlyph();
  if (Value == gkDefault && Glyph() && !Glyph()->Empty()) {
    // The width of one image plus 6: a bitmap 32 wide holding 2 images gives 22. The button is
    // only ever widened to this, not narrowed.
    const int natural = Glyph()->Width() / std::max(1, NumGlyphs()) + 6;
    button_->SetWidth(std::max(natural, button_->Width()));
    UpdateBtnBounds();
  } else if (Value == gkDropDown) {
    button_->SetWidth(ScrollBarWidth());
    UpdateBtnBounds();
  }
}

// Tells whether the width differs from what the glyph kind gives by itself, so it repeats the sums
// of SetGlyphKind; change both together.
bool TCustomComboEdit::BtnWidthStored() const {
  if (glyphKind_ == gkDefault && Glyph() && !Glyph()->Empty())
    return ButtonWidth() != std::max(Glyph()->Width() / std::max(1, NumGlyphs()) + 6, kDefaultButtonWidth);
  if (glyphKind_ == gkDropDown) return ButtonWidth() != ScrollBarWidth();
  return ButtonWidth() != kDefaultButtonWidth;
}

TBitmap* TCustomComboEdit::GetDefaultBitmap(bool& DestroyNeeded) {
  DestroyNeeded = false;
  return nullptr;
}

void TCustomComboEdit::SetReadOnly(bool Value) {
  if (Value == readOnly_) return;
  readOnly_ = Value;
  // Qt's flag is on when either rule forbids typing; SetDirectInput combines the same two.
  setReadOnly(Value || !directInput_);
}

// Has no early return for an unchanged value: PopupCloseUp calls it with the current one to undo
// the read-only flag that PopupDropDown forced on.
void TCustomComboEdit::SetDirectInput(bool Value) {
  setReadOnly(!Value || readOnly_);
  directInput_ = Value;
}

void TCustomComboEdit::SetAlignment(TAlignment Value) {
  if (Value == alignment_) return;
  alignment_ = Value;
  setAlignment(Value == taRightJustify ? Qt::AlignRight : Value == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
}

void TCustomComboEdit::SelectAll() {
  if (directInput_) selectAll();
}

void TCustomComboEdit::UpdatePopupVisible() { popupVisible_ = popup_ && popup_->isVisible(); }

void TCustomComboEdit::ShowPopup(QPoint Origin) {
  if (popup_) popup_->Show(Origin);
}

void TCustomComboEdit::HidePopup() {
  if (popup_) popup_->Hide();
}

QVariant TCustomComboEdit::GetPopupValue() { return popup_ ? popup_->GetValue() : QVariant(QString()); }

void TCustomComboEdit::SetPopupValue(const QVariant& Value) {
  if (popup_) popup_->SetValue(Value);
}

// Hook for descendants: the value may be changed through the reference, and returning false
// discards it.
bool TCustomComboEdit::AcceptPopup(QVariant&) { return true; }

void TCustomComboEdit::AcceptValue(const QVariant& Value) {
  if (Text() == Value.toString()) return;
  SetText(Value.toString());
  // Comes after SetText, because setting the text of a Qt line edit clears its modified flag.
  setModified(true);
  // PopupCloseUp gets here with popupVisible_ still set, which would make Change call PopupChange.
  // The flag is therefore read anew from the hidden window, and the inherited Change is called
  // directly.
  UpdatePopupVisible();
  TCustomMaskEdit::Change();
}

// While the popup is open, a text change goes to PopupChange instead of the inherited
// notification.
void TCustomComboEdit::Change() {
  if (PopupVisible()) PopupChange();
  else TCustomMaskEdit::Change();
}

void TCustomComboEdit::EditButtonClick(TComponent*) {
  // With AlwaysEnableButton a read-only edit still raises OnButtonClick, but PopupDropDown makes
  // its own read-only check.
  if (!readOnly_ || AlwaysEnableButton) ButtonClick();
}

void TCustomComboEdit::ButtonClick() {
  if (OnButtonClick) OnButtonClick(this);
  if (!popup_) return;
  if (PopupVisible()) PopupCloseUp(popup_, true);
  else PopupDropDown(true);
}

// Opens the popup with the edit's text as its value; empty text is passed as an invalid QVariant.
// Does nothing without a popup, when read-only or when already open.
void TCustomComboEdit::PopupDropDown(bool DisableEdit) {
  if (!popup_ || GetReadOnly() || PopupVisible()) return;
  const QPoint p = mapToGlobal(QPoint(0, 0));
  // QRect::right() is the last pixel inside, so 1 is added below to get the size PopupOrigin
  // expects: a right of 1023 becomes 1024.
  const QRect screen = Screen()->WorkAreaRect();
  const QPoint origin =
      PopupOrigin(p, size(), popup_->size(), QSize(screen.right() + 1, screen.bottom() + 1), popupAlign_);
  SetPopupValue(Text().isEmpty() ? QVariant() : QVariant(Text()));
  if (CanFocus()) SetFocus();
  ShowPopup(origin);
  popupVisible_ = true;
  if (DisableEdit) {
    // Sets only Qt's flag and leaves readOnly_ alone, so closing can restore the former state. The
    // caret is switched off too, since paintEvent would otherwise draw one in a read-only edit.
    setReadOnly(true);
    caretShown_ = false;
    update();
  }
}

// Closes the popup in a fixed order: read the value, hide, return focus, restore typing, and only
// then accept. Without Accept the value is dropped and the text stays.
void TCustomComboEdit::PopupCloseUp(TComponent*, bool Accept) {
  if (!popup_ || !PopupVisible()) return;
  // Resets popupVisible_ on every way out, exceptions included, but not before the value has been
  // dealt with.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{popupVisible_};
  // A control in the popup may still hold the mouse, and hiding it that way would keep the mouse
  // from other windows.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  QVariant value = GetPopupValue();
  HidePopup();
  try {
    if (CanFocus()) SetFocus();
    if (Focused()) ShowCaret();
  } catch (...) {
  }
  SetDirectInput(directInput_);
  Invalidate();
  // The order matters: AcceptPopup may change or refuse the value before EditCanModify is asked.
  if (Accept && AcceptPopup(value) && EditCanModify()) {
    AcceptValue(value);
    if (Focused()) selectAll();
  }
}

void TCustomComboEdit::PasteFromClipboard() {
  if (directInput_ && !GetReadOnly()) paste();
}

void TCustomComboEdit::CutToClipboard() {
  if (directInput_ && !GetReadOnly()) cut();
}

void TCustomComboEdit::KeyDown(std::uint16_t& Key, TShiftState Shift) {
  TCustomMaskEdit::KeyDown(Key, Shift);
  // A key of 0 means the inherited handler has used it up.
  if (Key == 0) return;
  const bool ctrl = Shift.testFlag(ssCtrl), shift = Shift.testFlag(ssShift);
  // Paste and cut keys are consumed even when the edit refuses them, so no later handling can
  // carry them out.
  if ((ctrl && Key == 'V') || (shift && Key == VK_INSERT)) {
    PasteFromClipboard();
    Key = 0;
    return;
  }
  if ((ctrl && Key == 'X') || (shift && Key == VK_DELETE)) {
    CutToClipboard();
    Key = 0;
    return;
  }
  // Builds the shortcut as key code plus modifier bits, so Alt+Down becomes VK_DOWN with scAlt,
  // and compares it whole: an extra modifier prevents a match.
  TShortCut sc = Key;
  if (shift) sc |= scShift;
  if (ctrl) sc |= scCtrl;
  if (Shift.testFlag(ssAlt)) sc |= scAlt;
  if (sc == clickKey_ && ButtonWidth() > 0) {
    EditButtonClick(this);
    Key = 0;
  }
}

void TCustomComboEdit::KeyPress(char16_t& Key) {
  if (Key == 13 || Key == 27) {
    // With the popup open Enter accepts and Escape cancels; the key ends here, so it does not also
    // reach the form's buttons.
    if (PopupVisible()) {
      PopupCloseUp(popup_, Key == 13);
      Key = 0;
      return;
    }
    // The edit wants every key, so the form's default and cancel buttons
    // learn of Enter and Escape from here.
    if (TCustomForm* form = GetParentForm(this)) form->DialogKey(Key == 13 ? VK_RETURN : VK_ESCAPE);
    TCustomMaskEdit::KeyPress(Key);
    if (Key == 13) Key = 0;
    return;
  }
  TCustomMaskEdit::KeyPress(Key);
}

void TCustomComboEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && popup_) {
    if (CanFocus()) SetFocus();
    // A click into the text cancels the popup, unlike a press on the button, which accepts.
    if (PopupVisible()) PopupCloseUp(popup_, false);
  }
  TCustomMaskEdit::MouseDown(Button, Shift, X, Y);
}

void TCustomComboEdit::DoEnter() {
  // When focus comes from a mouse click, selecting everything would disturb the caret or selection
  // the click is making.
  if (AutoSelect() && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) SelectAll();
  TControl::DoEnter();
}

void TCustomComboEdit::DoExit() {
  // Leaving the edit cancels an open popup.
  if (PopupVisible()) PopupCloseUp(popup_, false);
  TCustomMaskEdit::DoExit();
}

void TCustomComboEdit::ShowCaret() {
  caretShown_ = true;
  update();
}

void TCustomComboEdit::focusInEvent(QFocusEvent* event) {
  TCustomMaskEdit::focusInEvent(event);
  hasFocus_ = true;
  ShowCaret();
}

void TCustomComboEdit::focusOutEvent(QFocusEvent* event) {
  hasFocus_ = false;
  caretShown_ = false;
  TCustomMaskEdit::focusOutEvent(event);
}

void TCustomComboEdit::paintEvent(QPaintEvent* event) {
  // The inherited painting goes first so that the border and caret end up on top.
  TCustomMaskEdit::paintEvent(event);
  QPainter p(this);
  if (borderStyle_ == bsSingle && !ctl3D_) {
    p.setPen(ColorToQColor(clWindowFrame));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  // Qt draws no cursor in a read-only edit; typing refused still shows one.
  if (caretShown_ && hasFocus_ && isReadOnly()) {
    const QRect c = cursorRect();
    const int w = std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    // Qt's cursorRect is wider than the caret itself, so the bar is placed at its centre.
    p.fillRect(QRect(c.center().x(), c.top(), w, c.height()), palette().color(QPalette::Text));
  }
}

// Closes the popup without accepting when something unrelated takes over. The edit, its button and
// everything inside the popup are exempt, as they handle their own clicks; a null sender counts as
// unrelated.
void TCustomComboEdit::CancelMode(QObject* Sender) {
  if (!popup_) return;
  if (Sender == this || Sender == popup_ || Sender == button_) return;
  if (auto* w = qobject_cast<QWidget*>(Sender); w && popup_->isAncestorOf(w)) return;
  PopupCloseUp(popup_, false);
}

void TCustomComboEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_CANCELMODE) {
    auto* sender = reinterpret_cast<TControl*>(Message.LParam);
    CancelMode(sender ? sender->Widget() : nullptr);
    return;
  }
  TCustomMaskEdit::Dispatch(Message);
}

void TCustomComboEdit::ColorChanged() {
  TCustomMaskEdit::ColorChanged();
  UpdateTextColor();
}

// Disabled text is drawn in clGrayText, unless the background has that very colour; then the
// font's colour keeps it readable.
void TCustomComboEdit::UpdateTextColor() {
  QPalette pal = palette();
  const bool grey = ColorToRGB(Color()) != ColorToRGB(clGrayText);
  pal.setColor(QPalette::Disabled, QPalette::Text, ColorToQColor(grey ? clGrayText : Font()->Color()));
  setPalette(pal);
}

void TCustomComboEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  const bool allowed = directInput_ && !GetReadOnly();
  // Cut and Paste follow the same rule as the keys. The test can only disable an entry, not enable
  // one Qt has switched off.
  for (QAction* a : menu->actions())
    if (a->objectName() == QLatin1String("edit-paste") || a->objectName() == QLatin1String("edit-cut"))
      a->setEnabled(a->isEnabled() && allowed);
  // popup() returns at once and the caller owns the standard menu, so it must delete itself on
  // closing.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

// Gives (0, 0) without a border and (1, 1) in 3-D. A flat border gives (3, 2), since SetEditRect
// has already put 1 into its left text margin.
QPoint EditorTextMargins(TCustomComboEdit* Editor) {
  const int I = Editor->BorderStyle() == bsNone ? 0 : Editor->Ctl3D() ? 1 : 2;
  return QPoint(Editor->textMargins().left() + I, I);
}

// Paints the edit's text with a given alignment, for callers that draw it themselves. False means
// nothing was drawn and the standard painting should go on. ACanvas is created when null and
// handed back through the reference, so the caller can reuse it and has to free it.
bool PaintComboEdit(TCustomComboEdit* Editor, const QString& AText, TAlignment AAlignment, bool StandardPaint,
                    bool PaintCopy, TCanvas*& ACanvas, QPainter& Painter) {
  // Right-to-left comes from Qt's layout direction; only the alignment
  // mirrors.
  if (Editor->layoutDirection() == Qt::RightToLeft && AAlignment != taCenter)
    AAlignment = AAlignment == taLeftJustify ? taRightJustify : taLeftJustify;
  if (StandardPaint && !PaintCopy) return false;
  if (!ACanvas) ACanvas = new TCanvas;
  // Set on every call, as a reused canvas would still refer to the painter of an earlier one.
  ACanvas->SetPainter(&Painter);
  ACanvas->Font()->Assign(*Editor->Font());
  if (!Editor->Enabled() && ColorToRGB(Editor->Color()) != ColorToRGB(clGrayText))
    ACanvas->Font()->SetColor(clGrayText);
  const QRect client = Editor->ClientRectInWidget();
  QRect R(0, 0, client.width(), client.height());
  if (Editor->BorderStyle() == bsSingle && !Editor->Ctl3D()) {
    Painter.setPen(ColorToQColor(clWindowFrame));
    Painter.drawRect(R.adjusted(0, 0, -1, -1));
    // Keeps the text rectangle off the frame just drawn.
    R.adjust(1, 1, -1, -1);
  }
  ACanvas->Brush()->SetColor(Editor->Color());
  const QPoint margins = EditorTextMargins(Editor);
  int x = margins.x();
  // With the popup open the text stays at the left margin whatever the alignment.
  if (!Editor->PopupVisible()) {
    int textWidth = ACanvas->TextWidth(AText);
    if (Editor->ButtonWidth() > 0) ++textWidth;
    // For a client width of 96, a button of 21, text of 30 counted as 31 and a margin of 1, right
    // alignment starts at 41 and centring at 22.
    if (AAlignment == taRightJustify) x = client.width() - Editor->ButtonWidth() - textWidth - margins.x() - 2;
    else if (AAlignment == taCenter) x = (client.width() - Editor->ButtonWidth() - textWidth) / 2;
  }
  ACanvas->TextRect(R, x, margins.y(), AText);
  return true;
}

}  // namespace kit

#include "moc_combo_edit.cpp"
