/*
 * Runs a windowless button that paints itself into an off-screen image and raises clicks.
 * MouseDown starts a press, may drop the menu and arms the repeat timer; MouseMove follows the
 * pointer, and DoMouseUp ends the press, toggles a grouped button and calls Click. down_ holds the
 * lasting state within a group, state_ the face to show, and dragging_ marks a press in progress.
 * PaintFace reads these fields and also brings state_ in line with the enabled state. Grouped
 * buttons keep in step through UpdateExclusive, which calls ButtonPressed on the siblings under
 * the same parent widget.
 */
#include "components/kit/speed_button.h"

#include <thread>

#include "components/kit/graph_utils.h"
#include "components/kit/win_utils.h"
#include "platform/actions.h"
#include "platform/drag.h"
#include "platform/drawing.h"
#include "platform/forms.h"
#include "platform/press_watch.h"
#include "platform/screen.h"

using namespace platform;

namespace kit {

TKitSpeedButton::TKitSpeedButton(TComponent* AOwner, QWidget* AParent)
    : TGraphicControl(AOwner, AParent), glyph_(std::make_unique<TKitButtonGlyph>()) {
  SetBounds(0, 0, 25, 25);
  SetShowHint(true);
  SetParentShowHint(false);
  // DoMouseUp calls Click itself, once the group state has been settled.
  SetClickOnMouseUp(false);
  glyph_->OnChange = [this] { Invalidate(); };
}

// The callback captures this and glyph_ outlives the destructor body, so it is detached first; a
// late change would otherwise call Invalidate on a button being destroyed.
TKitSpeedButton::~TKitSpeedButton() { glyph_->OnChange = nullptr; }

void TKitSpeedButton::SetGroupIndex(int Value) {
  if (Value == groupIndex_) return;
  groupIndex_ = Value;
  // If this button is down, a sibling that was down in the new group comes up. The siblings there
  // also take over AllowAllUp from this button.
  UpdateExclusive();
}

void TKitSpeedButton::SetAllowAllUp(bool Value) {
  if (Value == allowAllUp_) return;
  allowAllUp_ = Value;
  UpdateExclusive();
}

void TKitSpeedButton::SetDown(bool Value) {
  // Without a group there is no lasting down state, so a request for true turns into false.
  if (groupIndex_ == 0) Value = false;
  if (Value == down_) return;
  // A down button whose group needs one button down cannot be released from here; it comes up
  // through ButtonPressed when a sibling goes down.
  if (down_ && !allowAllUp_) return;
  down_ = Value;
  if (Value) {
    if (state_ == rbsUp) Invalidate();
    state_ = rbsExclusive;
  } else {
    state_ = rbsUp;
  }
  Repaint();
  // Must follow the assignment of down_, because ButtonPressed asks the sender for Down() before
  // it lets a sibling up.
  if (Value) UpdateExclusive();
  Invalidate();
}

void TKitSpeedButton::SetFlat(bool Value) {
  if (Value == flat_) return;
  flat_ = Value;
  Invalidate();
}

void TKitSpeedButton::SetLayout(TButtonLayout Value) {
  if (Value == layout_) return;
  layout_ = Value;
  Invalidate();
}

void TKitSpeedButton::SetMargin(int Value) {
  if (Value == margin_ || Value < -1) return;
  margin_ = Value;
  Invalidate();
}

void TKitSpeedButton::SetSpacing(int Value) {
  if (Value == spacing_) return;
  spacing_ = Value;
  Invalidate();
}

void TKitSpeedButton::SetStyle(TButtonStyle Value) {
  if (Value == style_) return;
  style_ = Value;
  Invalidate();
}

void TKitSpeedButton::SetTransparent(bool Value) {
  if (Value == transparent_) return;
  transparent_ = Value;
  Invalidate();
}

void TKitSpeedButton::SetMarkDropDown(bool Value) {
  if (Value == markDropDown_) return;
  markDropDown_ = Value;
  Invalidate();
}

void TKitSpeedButton::SetGrayedInactive(bool Value) {
  if (Value == grayedInactive_) return;
  grayedInactive_ = Value;
  Invalidate();
}

void TKitSpeedButton::SetDropDownMenu(TPopupMenu* Value) {
  dropDownMenu_ = Value;
  // The menu affects the face only through the drop-down mark.
  if (markDropDown_) Invalidate();
}

void TKitSpeedButton::SetAllowTimer(bool Value) {
  allowTimer_ = Value;
  // Destroying the timer ends a repeat in progress; MouseDown makes a new one once repeating is
  // allowed again.
  if (!Value) repeatTimer_.reset();
}

void TKitSpeedButton::SetAlignment(TAlignment Value) {
  if (Value == glyph_->Alignment()) return;
  glyph_->SetAlignment(Value);
  Invalidate();
}

void TKitSpeedButton::SetWordWrap(bool Value) {
  if (Value == glyph_->WordWrap()) return;
  glyph_->SetWordWrap(Value);
  Invalidate();
}

void TKitSpeedButton::SetGlyph(TBitmap* Value) {
  glyph_->SetGlyph(Value);
  Invalidate();
}

void TKitSpeedButton::SetNumGlyphs(TKitNumGlyphs Value) {
  // Capped before the comparison, so asking for 7 when 5 is already set changes nothing.
  Value = std::min(Value, 5);
  if (Value == glyph_->NumGlyphs()) return;
  glyph_->SetNumGlyphs(Value);
  Invalidate();
}

void TKitSpeedButton::SetTextBuf(const QString& Value) {
  caption_ = Value;
  Invalidate();
}

void TKitSpeedButton::FontChanged() {
  TGraphicControl::FontChanged();
  Invalidate();
}

void TKitSpeedButton::PaintGlyph(TCanvas* Canvas, const QRect& ARect, TKitButtonState AState, bool DrawMark) {
  unsigned flags = 0;
  TAlignment align = Alignment();
  // In a right-to-left layout left and right swap, while centred text stays centred.
  if (layoutDirection() == Qt::RightToLeft && align != taCenter)
    align = align == taLeftJustify ? taRightJustify : taLeftJustify;
  // Left alignment needs no flag, since DT_LEFT is 0.
  if (align == taRightJustify) flags = DT_RIGHT;
  else if (align == taCenter) flags = DT_CENTER;
  glyph_->Draw(Canvas, ARect, QPoint(0, 0), caption_, layout_, margin_, spacing_, DrawMark, AState, flags);
}

void TKitSpeedButton::PaintFace() {
  // state_ is synchronised with Enabled() here, at paint time. Disabling also abandons a press in
  // progress, so the release that follows does not click.
  if (!Enabled()) {
    state_ = rbsDisabled;
    dragging_ = false;
  } else if (state_ == rbsDisabled) {
    // down_ survives the disabled time, so a grouped button that was down returns to its held
    // face.
    state_ = down_ && groupIndex_ != 0 ? rbsExclusive : rbsUp;
  }
  // A flat button without the mouse over it is drawn as inactive, but state_ itself keeps the real
  // state for the tests below.
  const TKitButtonState paintState = flat_ && !mouseInside_ ? rbsInactive : state_;
  // At least one pixel each way, because a QImage with a zero side is null and cannot be painted
  // on.
  face_ = QImage(std::max(1, Width()), std::max(1, Height()), QImage::Format_RGB32);
  face_.fill(ColorToQColor(clBtnFace));
  TCanvas canvas;
  canvas.SetDevice(&face_);
  canvas.Font()->Assign(*Font());
  // Goes over the plain fill and under the frame and glyph, so the parent shows through between
  // them.
  if (transparent_) kit::CopyParentImage(this, &canvas);
  QRect r(0, 0, Width(), Height());
  // A flat button held down in its group keeps its frame even when the mouse is elsewhere.
  if (paintState != rbsInactive || state_ == rbsExclusive) {
    const bool down = state_ == rbsDown || state_ == rbsExclusive;
    canvas.Paint([&](QPainter& p) {
      if (!down) {
        if (NewLook()) {
          if (flat_) Frame3D(p, r, clBtnHighlight, clBtnShadow, 1);
          else {
            Frame3D(p, r, clBtnHighlight, clWindowFrame, 1);
            Frame3D(p, r, clBtnFace, clBtnShadow, 1);
          }
        } else if (flat_) {
          Frame3D(p, r, clBtnHighlight, clWindowFrame, 1);
        } else {
          Frame3D(p, r, clWindowFrame, clWindowFrame, 1);
          Frame3D(p, r, clBtnHighlight, clBtnShadow, 1);
        }
      } else if (NewLook()) {
        Frame3D(p, r, clWindowFrame, clBtnHighlight, 1);
        if (!flat_) Frame3D(p, r, clBtnShadow, clBtnFace, 1);
      } else if (flat_) {
        Frame3D(p, r, clWindowFrame, clBtnHighlight, 1);
      } else {
        Frame3D(p, r, clWindowFrame, clWindowFrame, 1);
        p.setPen(ColorToQColor(clBtnShadow));
        p.drawLine(r.left(), r.bottom(), r.left(), r.top());
        p.drawLine(r.left(), r.top(), r.right(), r.top());
      }
    });
    r.adjust(1, 1, -1, -1);
  } else if (flat_) {
    // The frameless flat face still keeps the glyph 2 pixels away from the edges.
    r.adjust(2, 2, -2, -2);
  }
  if (state_ == rbsExclusive && !transparent_ && (!flat_ || paintState == rbsInactive)) {
    // The dither of face and highlight of a button held down in a group.
    const QRect fill = r.adjusted(-1, -1, 1, 1);
    const QRgb a = ColorToQColor(clBtnFace).rgb(), b = ColorToQColor(clBtnHighlight).rgb();
    // The loops are clipped to the image because setPixel takes only coordinates inside it. Odd
    // sums of x and y get the highlight: (0,0) is face, (1,0) highlight, (1,1) face again.
    for (int y = std::max(0, fill.top()); y <= std::min(face_.height() - 1, fill.bottom()); ++y)
      for (int x = std::max(0, fill.left()); x <= std::min(face_.width() - 1, fill.right()); ++x)
        face_.setPixel(x, y, ((x + y) & 1) ? b : a);
  }
  // The contents move one pixel right and down with the pressed face.
  if (state_ == rbsDown || state_ == rbsExclusive) r.translate(1, 1);
  // With GrayedInactive a flat button shows its inactive glyph until the mouse comes over it;
  // without it the glyph follows state_. A disabled button uses the disabled glyph in both cases.
  const TKitButtonState glyphState = (state_ == rbsDisabled || !grayedInactive_) ? state_ : paintState;
  PaintGlyph(&canvas, r, glyphState, markDropDown_ && dropDownMenu_);
}

void TKitSpeedButton::Paint() {
  PaintFace();
  Canvas()->drawImage(0, 0, face_);
}

void TKitSpeedButton::UpdateExclusive() {
  // A group is made of buttons that share both an index and a parent widget, so the same index
  // under another parent is a separate group.
  if (groupIndex_ == 0 || !ParentWidget()) return;
  for (QObject* child : ParentWidget()->children())
    if (auto* b = qobject_cast<TKitSpeedButton*>(child); b && b != this) b->ButtonPressed(groupIndex_, this);
}

void TKitSpeedButton::ButtonPressed(int Group, TKitSpeedButton* Sender) {
  if (Group != groupIndex_ || !Sender || Sender == this) return;
  // When both are down the receiver gives way. The fields are set directly because SetDown would
  // refuse the release while AllowAllUp is false.
  if (Sender->Down() && down_) {
    down_ = false;
    state_ = rbsUp;
    Invalidate();
  }
  // Written to the field and not through the setter, which would send the news round the group
  // again.
  allowAllUp_ = Sender->AllowAllUp();
}

void TKitSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Presses that arrive while the menu of an earlier press is being handled are ignored.
  if (menuTracking_) return;
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Enabled() && !mouseInside_) {
    mouseInside_ = true;
    Repaint();
  }
  if (Button == mbRight) UpdateTracking();
  if (Button != mbLeft || !Enabled()) return;
  // A button already down in its group keeps the held face during the press.
  if (!down_) {
    state_ = rbsDown;
    Repaint();
  }
  dragging_ = true;
  // Set before the menu drops: it blocks nested presses and tells DoMouseUp not to raise Click.
  menuTracking_ = true;
  try {
    const QPoint p = GetDropDownMenuPos();
    TPressWatch watch;
    QPointer<TKitSpeedButton> alive(this);
    // When a menu was dropped the press is ended here instead of waiting for MouseUp. dragging_ is
    // then false, so a later release finds nothing to do.
    if (CheckMenuDropDown(p, false)) DoMouseUp(Button, X, Y);
    // Code run while the menu is open can delete this button; the guard is null then, and neither
    // menuTracking_ nor the timer may be touched.
    if (!alive) return;
    // The press that closed the menu on the button must not press it again.
    DropQueuedPress(watch, this);
  } catch (...) {
    // Left set, the flag would make later presses return at once.
    menuTracking_ = false;
    throw;
  }
  menuTracking_ = false;
  if (allowTimer_) {
    if (!repeatTimer_) {
      repeatTimer_ = std::make_unique<TTimer>(nullptr);
      repeatTimer_->OnTimer = [this](TComponent*) { TimerExpired(); };
    }
    // Switched off and on again so the countdown starts afresh with the long first pause; the
    // previous repeat left the short interval in place.
    repeatTimer_->SetEnabled(false);
    repeatTimer_->SetInterval(initPause_);
    repeatTimer_->SetEnabled(true);
  }
}

void TKitSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!dragging_) return;
  // A button that is down in its group looks the same on and off; one that is up shows pressed
  // only while the pointer is over it.
  const TKitButtonState next = OnButton(X, Y) ? (down_ ? rbsExclusive : rbsDown) : (down_ ? rbsExclusive : rbsUp);
  if (next != state_) {
    state_ = next;
    Invalidate();
  }
}

void TKitSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  DoMouseUp(Button, X, Y);
  if (repeatTimer_) repeatTimer_->SetEnabled(false);
  if (Button == mbRight) UpdateTracking();
}

void TKitSpeedButton::DoMouseUp(TMouseButton Button, int X, int Y) {
  // The test of dragging_ lets a press end once, whether the menu or the real release comes first.
  if (Button != mbLeft || !dragging_) return;
  dragging_ = false;
  const bool on = OnButton(X, Y);
  if (groupIndex_ == 0) {
    state_ = rbsUp;
    // Cleared without asking where the mouse is; UpdateTracking at the end finds out and sets it
    // again if the pointer is still here.
    mouseInside_ = false;
    if (on) Repaint();
    else Invalidate();
  } else {
    if (on) {
      // An up button goes down and its siblings come up. A down button comes up only with
      // AllowAllUp; otherwise SetDown leaves it as it was.
      SetDown(!down_);
      if (down_) Repaint();
    } else {
      if (down_) state_ = rbsExclusive;
      Repaint();
    }
  }
  // Raised after the toggle, so a handler sees the new Down value.
  if (on && !menuTracking_) Click();
  UpdateTracking();
}

void TKitSpeedButton::TimerExpired() {
  if (!repeatTimer_) return;
  // The first tick comes after the initial pause and later ones after the repeat interval: with
  // the defaults, clicks fall 500, 600 and 700 ms after the press.
  repeatTimer_->SetInterval(repeatInterval_);
  // Moving off the button sets state_ to rbsUp, which pauses the repeat until the pointer returns.
  if (state_ == rbsDown && dragging_) {
    try {
      Click();
    } catch (...) {
      // Stops the repeat, or a failing handler would raise its error again on the next tick.
      repeatTimer_->SetEnabled(false);
      throw;
    }
  }
}

void TKitSpeedButton::Click() {
  // The form gets the result before the base raises the click, so a handler can still change it. A
  // value of 0 is assigned too.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TGraphicControl::Click();
}

void TKitSpeedButton::DblClick() {
  if (menuTracking_) return;
  // Passed on only for a button held down in its group.
  if (down_) TGraphicControl::DblClick();
}

void TKitSpeedButton::ButtonClick() {
  // A menu that opens by itself on a press takes the place of the click, so there is nothing to
  // simulate.
  if (menuTracking_ || !Enabled() || (dropDownMenu_ && dropDownMenu_->AutoPopup())) return;
  if (!down_) {
    state_ = rbsDown;
    Repaint();
  }
  // The pressed face is seen for a moment; sleeping, not waiting on the tick
  // count, so a stopped test clock cannot hold it forever.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (groupIndex_ == 0) {
    try {
      Click();
    } catch (...) {
      // The face must come up again even when the handler throws.
      state_ = rbsUp;
      Repaint();
      throw;
    }
    state_ = rbsUp;
    Repaint();
  } else {
    try {
      SetDown(!down_);
    } catch (...) {
    }
    // Runs even if SetDown refused to release the button, as a mouse click on it would.
    Click();
  }
}

QPoint TKitSpeedButton::GetDropDownMenuPos() const {
  if (!dropDownMenu_) return QPoint(0, 0);
  const TPopupAlignment a = dropDownMenu_->Alignment();
  if (menuPosition_ == dmpBottom) {
    // For a button 25 wide, x is -1 for a left-aligned menu, 26 for a right-aligned one and 12 for
    // a centred one.
    const int x = a == paLeft ? -1 : a == paRight ? Width() + 1 : Width() / 2;
    return QPoint(x, Height());
  }
  // Beside the button a left-aligned menu starts at the right edge and a right-aligned one ends at
  // the left edge. A centred menu has no side to go to and opens below.
  if (a == paLeft) return QPoint(Width(), -1);
  if (a == paRight) return QPoint(-1, -1);
  return QPoint(Width() / 2, Height());
}

bool TKitSpeedButton::CheckMenuDropDown(QPoint Pos, bool Manual) {
  // Manual overrides a menu whose AutoPopup is off, but nothing drops without a menu.
  if (!dropDownMenu_ || !(Manual || dropDownMenu_->AutoPopup())) return false;
  SendCancelMode(GetParentForm(this), this);
  dropDownMenu_->PopupComponent = this;
  const QPoint g = ClientToScreen(Pos);
  dropDownMenu_->Popup(g.x(), g.y());
  return true;
}

bool TKitSpeedButton::CheckBtnMenuDropDown() { return CheckMenuDropDown(GetDropDownMenuPos(), true); }

void TKitSpeedButton::UpdateTracking() {
  if (!Enabled()) return;
  const bool was = mouseInside_;
  // Works from the actual cursor position, for moments when no enter or leave message can be
  // relied on. With another application in front the mouse counts as outside.
  mouseInside_ = FindDragTarget(GetCursorPos(), true) == this && kit::IsForegroundTask();
  if (mouseInside_ == was) return;
  if (mouseInside_) {
    if (flat_) Repaint();
    TGraphicControl::MouseEnter();
  } else {
    if (flat_) Invalidate();
    TGraphicControl::MouseLeave();
  }
}

void TKitSpeedButton::MouseEnter() {
  if (mouseInside_ || !Enabled() || !kit::IsForegroundTask()) return;
  mouseInside_ = true;
  if (flat_) Repaint();
  TGraphicControl::MouseEnter();
}

void TKitSpeedButton::MouseLeave() {
  // Ignored during a press, so a flat button keeps its frame while dragged off; UpdateTracking
  // catches up after the release.
  if (!mouseInside_ || !Enabled() || dragging_) return;
  mouseInside_ = false;
  if (flat_) Invalidate();
  TGraphicControl::MouseLeave();
}

bool TKitSpeedButton::DialogChar(char16_t Key) {
  if (IsAccel(Key, caption_) && Enabled()) {
    // The accelerator goes straight to Click and does not toggle Down.
    Click();
    return true;
  }
  return TGraphicControl::DialogChar(Key);
}

void TKitSpeedButton::PrepareGlyph() {
  // Prepares the glyph in the state the button shows at rest, so for a flat button that is the
  // inactive one.
  glyph_->CreateButtonGlyph(!Enabled() ? rbsDisabled : flat_ ? rbsInactive : rbsUp);
}

void TKitSpeedButton::EnabledChanged() {
  PrepareGlyph();
  UpdateTracking();
  Repaint();
}

void TKitSpeedButton::Loaded() {
  TGraphicControl::Loaded();
  PrepareGlyph();
}

void TKitSpeedButton::showEvent(QShowEvent* event) {
  TGraphicControl::showEvent(event);
  // The button may appear under a mouse that is not moving.
  UpdateTracking();
}

void TKitSpeedButton::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  TGraphicControl::ActionChange(Sender, CheckDefaults);
  auto* a = qobject_cast<TCustomAction*>(Sender);
  if (!a) return;
  // When only defaults are to be filled in, a button that is already down keeps its state.
  if (groupIndex_ != 0 && (!CheckDefaults || !down_)) SetDown(a->Checked());
  TImageList* images = a->ActionList() ? a->ActionList()->Images() : nullptr;
  const int index = a->ImageIndex();
  // A glyph the button already has wins over the action's image, and an index outside the list is
  // skipped.
  if (!Glyph()->Empty() || !images || index < 0 || index >= images->Count()) return;
  QImage image(images->Width(), images->Height(), QImage::Format_RGB32);
  // The background colour is the one declared transparent below, so parts the list image leaves
  // undrawn show the button face.
  image.fill(ColorToQColor(clFuchsia));
  {
    TCanvas canvas;
    // The canvas lives only in this block, so it is gone before the image is handed to the bitmap.
    canvas.SetDevice(&image);
    images->Draw(&canvas, 0, 0, index);
  }
  TBitmap glyph;
  glyph.SetImage(image);
  glyph.SetTransparentColor(clFuchsia);
  SetGlyph(&glyph);
}

}  // namespace kit

#include "moc_speed_button.cpp"
