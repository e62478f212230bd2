/*
 * Turns mouse, keyboard and application events into the button's state, its clicks and its
 * drop-down menu. A mouse move makes the button the single tracked one; the shared timer and the
 * hook then watch the pointer and call MouseLeft once it is elsewhere. A left press sets
 * pressing_, which holds off MouseLeft until the release, and a release over the button leads to
 * Click. Drop-down presses, repeating buttons and keys call Click directly. The first button
 * creates the shared timer and the last one destroys it, so it exists whenever a button can be
 * tracked.
 */
#include "components/docking/toolbar_button.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>

#include "components/docking/dockcmn.h"
#include "components/docking/dockvers.h"
#include "platform/drag.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/winmsg.h"

using namespace platform;
using docking::gtpLeft;
using docking::gtpRight;
using docking::hpPostMouseMove;
using docking::hpSendActivateApp;
using docking::THookProcCode;

namespace docking {

namespace {

// Common to the buttons of the program. tracked does not own its button, so a button has to clear
// it before it is destroyed; buttons counts the live ones and decides when the shared objects go.
struct Shared {
  std::unique_ptr<TTimer> mouseTimer;
  TToolbarButtonEx* tracked = nullptr;
  int buttons = 0;
};

Shared& S() {
  static Shared shared;
  return shared;
}

// The control under the pointer, disabled ones too.
TControl* ControlAtCursor() { return FindDragTarget(GetCursorPos(), true); }

// Does nothing for a button that is not the tracked one, so a late call from an old button cannot
// end the tracking of a new one.
void StopTracking(TToolbarButtonEx* button) {
  if (S().tracked != button) return;
  S().tracked = nullptr;
  if (S().mouseTimer) S().mouseTimer->SetEnabled(false);
}

// Catches a pointer that left without a further mouse move in the program. While the button is
// pressed MouseLeft returns at once, and the next tick tries again.
void MouseTimerTimer() {
  if (TToolbarButtonEx* b = S().tracked; b && ControlAtCursor() != b) b->MouseLeft();
}

// A WParam of 0 means the application is being deactivated; a button with ShowBorderWhenInactive
// keeps its hot look then.
void ButtonHookProc(THookProcCode Code, QWidget*, std::uintptr_t WParam, std::intptr_t) {
  TToolbarButtonEx* b = S().tracked;
  if (!b) return;
  if (Code == hpPostMouseMove && ControlAtCursor() != b) b->MouseLeft();
  else if (Code == hpSendActivateApp && WParam == 0 && !b->ShowBorderWhenInactive()) b->MouseLeft();
}

// Drops the presses and double clicks on one widget until the event loop
// next waits for input: the click that closed a drop-down menu on its
// button must not open the menu again. Other input passes.
class ClickEater : public QObject {
public:
  // A child of the button: it goes with the button at the latest.
  explicit ClickEater(QWidget* target) : QObject(target), target_(target) {
    qApp->installEventFilter(this);
    // When the dispatcher is about to block, the input queued while the menu closed has been
    // delivered, so later presses are meant for the button.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
      connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        // The filter is removed at once, since deleteLater takes effect only when the event loop
        // runs again.
        qApp->removeEventFilter(this);
        deleteLater();
      });
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    // Returning true stops the event before it reaches the button.
    return target_ && watched == target_ && (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick);
  }

private:
  QPointer<QWidget> target_;
};

}  // namespace

TTimer* ButtonMouseTimer() { return S().mouseTimer.get(); }
TToolbarButtonEx* TrackedButton() { return S().tracked; }
int LiveButtonCount() { return S().buttons; }

// The button under the pointer becomes the tracked one, unless the
// application is inactive and the button does not show its border then.
void TrackButtonAt(TToolbarButtonEx* Button) {
  // Runs on every mouse move, so the button already tracked leaves first, before the search for
  // the control under the pointer.
  if (S().tracked == Button || ControlAtCursor() != Button) return;
  // The old button leaves before the new one is stored; its StopTracking would otherwise switch
  // off the timer just started.
  if (TToolbarButtonEx* old = S().tracked) old->MouseLeft();
  if (!Button->showBorderWhenInactive_ && !docking::ApplicationIsActive()) return;
  S().tracked = Button;
  S().mouseTimer->SetEnabled(true);
  Button->MouseEntered();
}

TToolbarButtonEx::TToolbarButtonEx(TComponent* AOwner, QWidget* AParent)
    : TGraphicControl(AOwner, AParent), glyph_(std::make_unique<TButtonGlyph>()) {
  if (!S().mouseTimer) {
    // Created without an owner, because the timer serves all buttons and may outlive this one.
    S().mouseTimer = std::make_unique<TTimer>(nullptr);
    S().mouseTimer->SetEnabled(false);
    S().mouseTimer->SetInterval(125);
    S().mouseTimer->OnTimer = [](TComponent*) { MouseTimerTimer(); };
  }
  // One installation for each button, matched by the one removal in the destructor.
  docking::InstallHookProc(ButtonHookProc, {hpSendActivateApp, hpPostMouseMove}, false);
  SetControlStyle(TControlStyle(csCaptureMouse | csOpaque));
  // MouseDown and MouseUp call Click themselves; a click by the base class on release would come
  // on top of it.
  SetClickOnMouseUp(false);
  // Without tracking, Qt sends moves only while a mouse button is held, and the hot look would
  // never start from a plain move.
  setMouseTracking(true);
  resize(23, 22);
  InitColor(clBtnFace, false);
  glyph_->OnChange = [this] { Redraw(true); };
  SetParentFont(true);
  ++S().buttons;
}

TToolbarButtonEx::~TToolbarButtonEx() {
  StopTracking(this);
  FreeRepeatTimer();
  // From here on glyph_ is null, which Notification tests before it asks for Images().
  glyph_.reset();
  docking::UninstallHookProc(ButtonHookProc);
  if (--S().buttons == 0) {
    FreePressedPattern();
    S().mouseTimer.reset();
  }
}

QString TToolbarButtonEx::Version() const { return QString::fromLatin1(docking::DockbarVersionText); }

// --- setters

void TToolbarButtonEx::SetAlignment(TAlignment Value) {
  if (Value == alignment_) return;
  alignment_ = Value;
  Redraw(true);
}

void TToolbarButtonEx::SetAllowAllUp(bool Value) {
  if (Value == allowAllUp_) return;
  allowAllUp_ = Value;
  UpdateExclusive();
}

void TToolbarButtonEx::SetGroupIndex(int Value) {
  if (Value == groupIndex_) return;
  groupIndex_ = Value;
  UpdateExclusive();
}

void TToolbarButtonEx::SetDisplayMode(TButtonDisplayMode Value) {
  if (Value == displayMode_) return;
  displayMode_ = Value;
  Redraw(true);
}

// A down button of a group without AllowAllUp cannot be raised through this setter; it goes up
// when another one of its group goes down, as UpdateExclusive writes the fields directly.
void TToolbarButtonEx::SetDown(bool Value) {
  if (groupIndex_ == 0) Value = false;
  if (Value == down_) return;
  if (down_ && !allowAllUp_) return;
  down_ = Value;
  state_ = !Enabled() ? bsDisabled : down_ ? bsExclusive : bsUp;
  Redraw(true);
  if (Value) UpdateExclusive();
}

// A group is the set of buttons with the same non-zero GroupIndex under one parent. If this button
// is down, the others go up; its AllowAllUp is copied to them in either case.
void TToolbarButtonEx::UpdateExclusive() {
  if (groupIndex_ == 0) return;
  QWidget* parent = ParentWidget();
  if (!parent) return;
  for (QObject* o : parent->children()) {
    auto* b = qobject_cast<TToolbarButtonEx*>(o);
    if (!b || b == this || b->groupIndex_ != groupIndex_) continue;
    if (down_ && b->down_) {
      b->down_ = false;
      b->state_ = bsUp;
      b->Redraw(true);
    }
    b->allowAllUp_ = allowAllUp_;
  }
}

// Keeps hasDropdown_ in step with its two sources; a redraw is needed only if the arrow or the
// combo part can show the change.
void TToolbarButtonEx::UpdateHasDropdown() {
  const bool has = dropdownAlways_ || dropdownMenu_;
  if (has == hasDropdown_) return;
  hasDropdown_ = has;
  if (dropdownArrow_ || dropdownCombo_) Redraw(true);
}

void TToolbarButtonEx::SetDropdownAlways(bool Value) {
  if (Value == dropdownAlways_) return;
  dropdownAlways_ = Value;
  UpdateHasDropdown();
}

void TToolbarButtonEx::SetDropdownArrow(bool Value) {
  if (Value == dropdownArrow_) return;
  dropdownArrow_ = Value;
  Redraw(true);
}

void TToolbarButtonEx::SetDropdownArrowWidth(int Value) {
  if (Value < 7) Value = 7;
  if (Value == dropdownArrowWidth_) return;
  const int diff = Value - dropdownArrowWidth_;
  dropdownArrowWidth_ = Value;
  // Going from 9 to 12 widens a combo button by 3. During loading the width is left alone, as the
  // stored width already counts the arrow part.
  if (!Loading() && dropdownCombo_) SetWidth(Width() + diff);
  Redraw(true);
}

void TToolbarButtonEx::SetDropdownCombo(bool Value) {
  if (Value == dropdownCombo_) return;
  dropdownCombo_ = Value;
  if (!Loading()) {
    // With the default arrow width of 9 the part takes 11 pixels: a button of 23 becomes 34, and
    // switching off brings it back to 23, never below 1.
    const int part = dropdownArrowWidth_ + 2;
    SetWidth(Value ? Width() + part : std::max(1, Width() - part));
  }
  Redraw(true);
}

void TToolbarButtonEx::SetDropdownMenu(TPopupMenu* Value) {
  if (Value == dropdownMenu_) return;
  // The old menu's notification is withdrawn and the new one's requested, so that Notification can
  // clear the pointer when the menu is destroyed.
  if (dropdownMenu_) dropdownMenu_->RemoveFreeNotification(this);
  dropdownMenu_ = Value;
  if (Value) Value->FreeNotification(this);
  UpdateHasDropdown();
}

void TToolbarButtonEx::SetFlat(bool Value) {
  if (Value == flat_) return;
  flat_ = Value;
  Redraw(true);
}

void TToolbarButtonEx::SetOpaque(bool Value) {
  if (Value == opaque_) return;
  opaque_ = Value;
  Invalidate();
}

void TToolbarButtonEx::SetGlyph(TBitmap* Value) {
  glyph_->SetGlyph(Value);
  Redraw(true);
}

void TToolbarButtonEx::SetGlyphMask(TBitmap* Value) {
  glyph_->SetGlyphMask(Value);
  Redraw(true);
}

void TToolbarButtonEx::SetNumGlyphs(int Value) {
  // Clamped before the comparison, so asking for 9 when 5 are set counts as no change.
  Value = std::clamp(Value, 1, 5);
  if (Value == NumGlyphs()) return;
  glyph_->SetNumGlyphs(Value);
  Redraw(true);
}

void TToolbarButtonEx::SetImages(TImageList* Value) {
  if (Value == Images()) return;
  if (TImageList* old = Images()) old->RemoveFreeNotification(this);
  glyph_->SetImages(Value);
  if (Value) Value->FreeNotification(this);
  Redraw(true);
}

void TToolbarButtonEx::SetImageIndex(int Value) {
  if (Value == ImageIndex()) return;
  glyph_->SetImageIndex(Value);
  Redraw(true);
}

void TToolbarButtonEx::SetHighlightWhenDown(bool Value) {
  if (Value == highlightWhenDown_) return;
  highlightWhenDown_ = Value;
  if (down_) Redraw(true);
}

void TToolbarButtonEx::SetLayout(TButtonLayout Value) {
  if (Value == layout_) return;
  layout_ = Value;
  Redraw(true);
}

void TToolbarButtonEx::SetMargin(int Value) {
  if (Value == margin_ || Value < -1) return;
  margin_ = Value;
  Redraw(true);
}

void TToolbarButtonEx::SetSpacing(int Value) {
  if (Value == spacing_) return;
  spacing_ = Value;
  Redraw(true);
}

void TToolbarButtonEx::SetWordWrap(bool Value) {
  if (Value == wordWrap_) return;
  wordWrap_ = Value;
  Redraw(true);
}

void TToolbarButtonEx::SetNoBorder(bool Value) {
  if (Value == noBorder_) return;
  noBorder_ = Value;
  Invalidate();
}

void TToolbarButtonEx::SetOldDisabledStyle(bool Value) {
  if (Value == oldDisabledStyle_) return;
  oldDisabledStyle_ = Value;
  glyph_->SetOldDisabledStyle(Value);
  // The images built so far use the former disabled style and have to be made anew.
  glyph_->ReleaseImages();
  Redraw(true);
}

// The argument has no effect; both values invalidate the button.
void TToolbarButtonEx::Redraw(bool) { Invalidate(); }

// A combo button 34 wide with an arrow width of 9 ends at 34 - 11 = 23, so X from 0 to 22 counts
// as inside.
bool TToolbarButtonEx::PointInButton(int X, int Y) const {
  int right = ClientWidth();
  if (dropdownCombo_ && hasDropdown_) right -= dropdownArrowWidth_ + 2;
  return X >= 0 && X < right && Y >= 0 && Y < ClientHeight();
}

// --- hot tracking

void TToolbarButtonEx::MouseEntered() {
  if (!Enabled() || mouseOver_) return;
  mouseOver_ = true;
  // Only a raised button turns hot; one that is down keeps its state and merely records
  // mouseOver_.
  if (state_ == bsUp) state_ = bsMouseIn;
  if (flat_ || NumGlyphs() == 5) Redraw(down_ || NumGlyphs() == 5);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TToolbarButtonEx::MouseLeft() {
  // A held press keeps the hot look, so callers that want it gone clear pressing_ first.
  if (!Enabled() || !mouseOver_ || pressing_) return;
  mouseOver_ = false;
  StopTracking(this);
  const TButtonStateEx old = state_;
  // During Click a pressed state survives, so the button still looks pressed while its handler or
  // menu runs; otherwise it falls back to down or up.
  if (state_ == bsMouseIn || (state_ == bsDown && !inClick_)) state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
  if (flat_ || NumGlyphs() == 5 || (old != state_ && old != bsMouseIn)) Redraw(true);
  if (OnMouseExit) OnMouseExit(this);
}

void TToolbarButtonEx::UpdateTracking() {
  if (!Enabled()) return;
  // Hot again only as the tracked button, so that the timer and the mouse
  // hook can end it.
  if (ControlAtCursor() == this) TrackButtonAt(this);
  else MouseLeft();
}

// --- mouse

void TToolbarButtonEx::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button != mbLeft || !Enabled()) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  captured_ = true;
  MouseEntered();
  // Without a combo part the whole button opens the menu. With one, 34 wide and an arrow width of
  // 9, the arrow begins at X 23, just where PointInButton ends.
  arrowPressed_ = hasDropdown_ && (!dropdownCombo_ || X >= Width() - dropdownArrowWidth_ - 2);
  // Clears the flag on each way out, exceptions included, because Click reads it and a later key
  // click must not pass for an arrow press.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{arrowPressed_};
  if (!down_) {
    state_ = bsDown;
    Redraw(true);
  } else if (allowAllUp_) {
    Redraw(true);
  }
  // An arrow press clicks right here; leaving pressing_ unset keeps the release from clicking a
  // second time.
  if (!arrowPressed_) pressing_ = true;
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (arrowPressed_) {
    Click();
  } else if (repeating_) {
    Click();
    if (!repeatTimer_) {
      repeatTimer_ = std::make_unique<TTimer>(nullptr);
      repeatTimer_->OnTimer = [this](TComponent*) { RepeatTimerTimer(); };
    }
    // Set on each press: the first tick waits RepeatDelay, after which RepeatTimerTimer changes to
    // RepeatInterval.
    repeatTimer_->SetInterval(repeatDelay_);
    repeatTimer_->SetEnabled(true);
  }
}

void TToolbarButtonEx::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  TrackButtonAt(this);
  if (!pressing_) return;
  const bool inside = PointInButton(X, Y);
  // Dragging back onto the button resumes the repeats that RepeatTimerTimer paused while the
  // pointer was outside.
  if (inside && repeatTimer_) repeatTimer_->SetEnabled(true);
  const TButtonStateEx s = down_ ? bsExclusive : inside ? bsDown : bsUp;
  if (s != state_) {
    state_ = s;
    Redraw(true);
  }
}

void TToolbarButtonEx::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FreeRepeatTimer();
  if (Button == mbRight && Enabled()) {
    // Releasing the right button abandons a left press in progress, so the later left release does
    // not click.
    pressing_ = false;
    MouseLeft();
  }
  if (Button == mbLeft) captured_ = false;
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !pressing_) return;
  // Cleared before Click, which calls MouseLeft and relies on it not returning early.
  pressing_ = false;
  // A repeating button has clicked on the press already, so its release only ends the hot look.
  if (!PointInButton(X, Y) || repeating_) MouseLeft();
  else Click();
}

void TToolbarButtonEx::DblClick() {
  if (down_) TGraphicControl::DblClick();
}

void TToolbarButtonEx::RepeatTimerTimer() {
  repeatTimer_->SetInterval(repeatInterval_);
  const QPoint p = ScreenToClient(GetCursorPos());
  if (repeating_ && pressing_ && captured_ && PointInButton(p.x(), p.y())) Click();
  else if (repeatTimer_) repeatTimer_->SetEnabled(false);
}

void TToolbarButtonEx::FreeRepeatTimer() {
  if (!repeatTimer_) return;
  // Freed after the tick that may be running (a handler can pump messages).
  repeatTimer_->SetEnabled(false);
  repeatTimer_->OnTimer = nullptr;
  // Ownership is given up here, so repeatTimer_ is null and the next press builds a new timer.
  repeatTimer_.release()->deleteLater();
}

// Abandons the press without a click, for example when the system takes the mouse away.
void TToolbarButtonEx::CancelMode() {
  FreeRepeatTimer();
  captured_ = false;
  if (!pressing_) return;
  pressing_ = false;
  MouseLeft();
}

// --- click and drop-down

void TToolbarButtonEx::Click() {
  // Each repeat is a bare click: no group toggle, no modal result and no change of state.
  if (repeating_ && !arrowPressed_) {
    TGraphicControl::Click();
    return;
  }
  inClick_ = true;
  // Runs on every way out of the steps below. It ends the pressed look and asks for the pointer
  // again, since MouseLeft has dropped the hot look even if the pointer never moved.
  struct End {
    TToolbarButtonEx* b;
    ~End() {
      b->inClick_ = false;
      if (b->state_ == bsDown) b->state_ = bsUp;
      if (!b->Destroying()) {
        b->Redraw(true);
        Guarded(b, [this] { b->UpdateTracking(); });
      }
    }
  } end{this};
  if (groupIndex_ != 0 && !arrowPressed_) SetDown(!down_);
  // Gives a click from the keyboard the pressed look that a mouse press has set already.
  if (state_ == bsUp || state_ == bsMouseIn) {
    state_ = bsDown;
    Redraw(true);
  }
  MouseLeft();
  // On a combo button only the arrow opens the menu; a click on the main part or by key goes on to
  // the ordinary click.
  if (hasDropdown_ && (!dropdownCombo_ || arrowPressed_)) {
    Dropdown();
    return;
  }
  // Set before the click event, so that a handler can still change the form's result.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TGraphicControl::Click();
}

void TToolbarButtonEx::Dropdown() {
  // A plain drop-down button also fires its click, before the menu; the arrow of a combo button
  // does not.
  if (!dropdownCombo_) TGraphicControl::Click();
  captured_ = false;
  bool showMenu = dropdownMenu_ != nullptr;
  bool removeClicks = true;
  if (OnDropdown) OnDropdown(this, showMenu, removeClicks);
  // Tested again because the handler may have replaced or cleared the menu.
  if (dropdownMenu_ && showMenu) {
    TPopupMenu* menu = dropdownMenu_;
    const docking::TGetToolbarDockPosType dock =
        docking::GetToolbarDockPosProc ? docking::GetToolbarDockPosProc(this) : docking::gtpNone;
    // Opens below the button by default. In a left dock it opens at the button's right edge, in a
    // right dock it extends leftwards from its left edge, so the button stays uncovered.
    QPoint at = ClientToScreen(QPoint(0, Height()));
    TPopupAlignment alignment = paLeft;
    if (dock == gtpLeft) {
      at = ClientToScreen(QPoint(Width(), 0));
    } else if (dock == gtpRight) {
      at = ClientToScreen(QPoint(0, 0));
      alignment = paRight;
    }
    const TPopupAlignment saved = menu->Alignment();
    // Puts the menu's own alignment back after an exception too; the QPointer covers a menu
    // destroyed while it was open.
    struct Restore {
      QPointer<TPopupMenu> menu;
      TPopupAlignment alignment;
      ~Restore() {
        if (menu) menu->SetAlignment(alignment);
      }
    } restore{menu, saved};
    menu->SetAlignment(alignment);
    menu->PopupComponent = this;
    menu->Popup(at.x(), at.y());
  }
  if (removeClicks) new ClickEater(this);
}

// --- keyboard

bool TToolbarButtonEx::ParentCanFocus() const {
  QWidget* parent = ParentWidget();
  const TCustomForm* form = GetParentForm(this);
  return parent && form && form->isVisible() && form->isEnabled() && parent->isVisible() && parent->isEnabled();
}

bool TToolbarButtonEx::DialogChar(char16_t Key) {
  // A glyph-only button shows no caption, so its accelerator letter does not work either.
  if (!IsAccel(Key, Caption()) || !ParentCanFocus() || !Enabled() || !Visible() || displayMode_ == dmGlyphOnly)
    return false;
  Click();
  return true;
}

bool TToolbarButtonEx::DialogKey(std::uint16_t Key, TShiftState Shift) {
  // Enter and Escape count only without Shift, Alt or Ctrl.
  if (Shift & (ssShift | ssAlt | ssCtrl)) return false;
  const bool wanted = (Key == VK_RETURN && default_) || (Key == VK_ESCAPE && cancel_);
  if (!wanted || !ParentCanFocus() || !Enabled() || !Visible() || displayMode_ == dmGlyphOnly) return false;
  Click();
  return true;
}

// --- messages and state changes

void TToolbarButtonEx::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CANCELMODE: CancelMode(); break;
    case WM_SYSCOLORCHANGE:
      CheckPressedPattern();
      // The state images depend on the system colours, so they are dropped and the one for the
      // present state is built at once.
      glyph_->ReleaseImages();
      glyph_->BuildStateImage(Enabled() ? state_ : bsDisabled);
      Redraw(true);
      break;
    default: TGraphicControl::Dispatch(Message);
  }
}

void TToolbarButtonEx::EnabledChanged() {
  if (!Enabled()) {
    state_ = bsDisabled;
    // Cleared by hand, because MouseLeft returns early for a disabled button; OnMouseExit is
    // therefore not called. The message that follows frees the repeat timer.
    mouseOver_ = false;
    pressing_ = false;
    StopTracking(this);
    SendMessage(this, WM_CANCELMODE);
  } else if (state_ == bsDisabled) {
    // A group button that was down when it was disabled comes back down.
    state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
  }
  Redraw(true);
}

void TToolbarButtonEx::FontChanged() {
  TGraphicControl::FontChanged();
  Redraw(true);
}

void TToolbarButtonEx::SetTextBuf(const QString& Value) {
  TGraphicControl::SetTextBuf(Value);
  Redraw(true);
}

void TToolbarButtonEx::Loaded() {
  TGraphicControl::Loaded();
  glyph_->BuildStateImage(Enabled() ? bsUp : bsDisabled);
}

void TToolbarButtonEx::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  if (AComponent == dropdownMenu_) SetDropdownMenu(nullptr);
  // Tests glyph_ first, because Images() reads through it.
  if (glyph_ && AComponent == Images()) SetImages(nullptr);
}

}  // namespace docking

#include "moc_toolbar_button.cpp"
