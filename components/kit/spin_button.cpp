// TKitSpinButton and TKitUpDown (declared in spin_edit.h).
#include <cmath>

#include "components/kit/spin_edit.h"
#include "platform/exceptions.h"

using namespace platform;

namespace kit {

namespace {

// [v]: v rounded to the nearest integer, ties to even.
int Round(double v) { return int(std::nearbyint(v)); }

// Loads a built-in arrow image from the program's resources; the caller owns the result.
std::unique_ptr<TBitmap> KitGlyph(const char* name) {
  auto glyph = std::make_unique<TBitmap>();
  glyph->LoadFromResourceName(HInstance, QString::fromLatin1(name));
  return glyph;
}

}  // namespace

// Follows the system's scroll bar width up to 15 pixels: 17 gives 15, 12 stays 12.
int StandardButtonWidth() { return std::min(GetSystemMetrics(SM_CXVSCROLL), 15); }

TKitSpinButton::TKitSpinButton(TComponent* AOwner, QWidget* AParent)
    : TGraphicControl(AOwner, AParent),
      upGlyph_(KitGlyph("KITSPINUP")),
      downGlyph_(KitGlyph("KITSPINDOWN")),
      topDownFace_(std::make_unique<TBitmap>()),
      bottomDownFace_(std::make_unique<TBitmap>()),
      notDownFace_(std::make_unique<TBitmap>()) {
  // Clicks come from the press and the repeat timer, through TopClick and BottomClick, not from
  // the release.
  SetClickOnMouseUp(false);
  SetBounds(0, 0, 20, 20);
  upGlyph_->SetTransparent(true);
  downGlyph_->SetTransparent(true);
  // Connected after the images are set up, so only later changes mark the faces as stale.
  upGlyph_->OnChange = [this](TGraphic*) { GlyphChanged(); };
  downGlyph_->OnChange = [this](TGraphic*) { GlyphChanged(); };
}

TKitSpinButton::~TKitSpinButton() = default;

void TKitSpinButton::SetDown(TSpinButtonState Value) {
  if (Value == down_) return;
  down_ = Value;
  Repaint();
}

void TKitSpinButton::SetUpGlyph(TBitmap* Value) {
  // Null brings back the built-in arrow. The temporary bitmap lives until the end of the
  // statement, long enough for Assign.
  upGlyph_->Assign(Value ? Value : KitGlyph("KITSPINUP").get());
  // Set again so that transparency does not depend on the assigned bitmap.
  upGlyph_->SetTransparent(true);
}

void TKitSpinButton::SetDownGlyph(TBitmap* Value) {
  downGlyph_->Assign(Value ? Value : KitGlyph("KITSPINDOWN").get());
  downGlyph_->SetTransparent(true);
}

void TKitSpinButton::GlyphChanged() {
  // The three faces contain drawn copies of the glyphs, so they have to be drawn again before the
  // next paint.
  redrawFaces_ = true;
  Invalidate();
}

void TKitSpinButton::SetFocusControl(TControl* Value) {
  focusControl_ = Value;
  // Asks to be told when the control is destroyed, so that Notification can clear the pointer.
  if (Value) Value->FreeNotification(this);
}

void TKitSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TKitSpinButton::changeEvent(QEvent* event) {
  TGraphicControl::changeEvent(event);
  if (event->type() != QEvent::EnabledChange) return;
  redrawFaces_ = true;
  Invalidate();
}

void TKitSpinButton::Paint() {
  // A button disabled while held drops the press, which also silences the repeat timer.
  if (!Enabled()) dragging_ = false;
  // The faces are always drawn together, so the size of one tells whether all three still fit.
  if (notDownFace_->Width() != Width() || notDownFace_->Height() != Height() || redrawFaces_) DrawAllBitmap();
  redrawFaces_ = false;
  TBitmap* face = down_ == sbTopDown      ? topDownFace_.get()
                  : down_ == sbBottomDown ? bottomDownFace_.get()
                                          : notDownFace_.get();
  Canvas()->drawImage(0, 0, face->Image());
}

void TKitSpinButton::DrawAllBitmap() {
  DrawBitmap(topDownFace_.get(), sbTopDown);
  DrawBitmap(bottomDownFace_.get(), sbBottomDown);
  DrawBitmap(notDownFace_.get(), sbNotDown);
}

// Draws one face: a framed box cut by a diagonal from the lower left to the upper right corner,
// with the up arrow above it and the down arrow below. Edge colours swap on the pressed half.
void TKitSpinButton::DrawBitmap(TBitmap* ABitmap, TSpinButtonState ADownState) {
  const int W = Width(), H = Height();
  ABitmap->SetSize(W, H);
  TCanvas* c = ABitmap->Canvas();
  c->Pen()->SetWidth(1);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->Pen()->SetColor(clWindowFrame);
  c->Rectangle(0, 0, W, H);
  c->MoveTo(-1, H);
  c->LineTo(W, -1);
  // The upper half.
  c->Pen()->SetColor(ADownState == sbTopDown ? clBtnShadow : clBtnHighlight);
  c->Polyline(QPolygon({QPoint(1, H - 4), QPoint(1, 1), QPoint(W - 3, 1)}));
  // The raised upper half casts a shadow along the diagonal; pressed, it has none.
  if (ADownState != sbTopDown) {
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(1, H - 3);
    c->LineTo(W - 2, 0);
  }
  // The lower half.
  c->Pen()->SetColor(ADownState == sbBottomDown ? clBtnHighlight : clBtnShadow);
  c->Polyline(QPolygon({QPoint(2, H - 2), QPoint(W - 2, H - 2), QPoint(W - 2, 1)}));
  c->Pen()->SetColor(ADownState == sbBottomDown ? clBtnShadow : clBtnHighlight);
  c->MoveTo(2, H - 2);
  c->LineTo(W - 1, 1);
  // The glyphs, see-through where they are white.
  const int d = ADownState == sbTopDown ? 2 : 1;
  const int gw = upGlyph_->Width(), gh = upGlyph_->Height();
  // Centres the arrow on a quarter of the width and height. With W 20 and a glyph 5 wide, 5 - 2.5
  // = 2.5 rounds to the even 2, and d makes it 3, or 4 when pressed.
  c->Draw(Round(W / 4.0 - gw / 2.0) + d, Round(H / 4.0 - gh / 2.0) + d, upGlyph_.get());
  const int dw = downGlyph_->Width(), dh = downGlyph_->Height();
  // Centred on three quarters, then one pixel back: the same glyph gets 15 - 2.5 = 12.5, rounded
  // to 12, less 1 = 11.
  c->Draw(Round(3.0 * W / 4.0 - dw / 2.0) - 1, Round(3.0 * H / 4.0 - dh / 2.0) - 1, downGlyph_.get());
  if (ADownState == sbBottomDown) {
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(3, H - 2);
    c->LineTo(W - 1, 2);
  }
}

TSpinButtonState TKitSpinButton::HalfAt(int X, int Y) const {
  const double W = Width(), H = Height();
  // The diagonal is the border and belongs to the upper half. On a 20 by 20 button it passes Y 15
  // at X 5, so (5, 15) is the top and (5, 16) the bottom.
  return Y > H - (H / W) * X ? sbBottomDown : sbTopDown;
}

void TKitSpinButton::TopClick() {
  if (OnTopClick) OnTopClick(this);
  // With the left button up there will be no release to reset the half. That happens when the
  // program calls this, or when the release arrives while the handler runs.
  if (!leftHeld_) down_ = sbNotDown;
}

void TKitSpinButton::BottomClick() {
  if (OnBottomClick) OnBottomClick(this);
  if (!leftHeld_) down_ = sbNotDown;
}

void TKitSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // Set before the click, so TopClick and BottomClick keep the half pressed.
  leftHeld_ = true;
  if (focusControl_ && focusControl_->TabStop() && focusControl_->CanFocus() && !focusControl_->Focused())
    focusControl_->SetFocus();
  if (down_ == sbNotDown) {
    // Forgets the half of an earlier press, which MouseMove compares against.
    lastDown_ = sbNotDown;
    down_ = HalfAt(X, Y);
    // The click is raised on the press itself, before the pressed face is painted.
    if (down_ == sbBottomDown) BottomClick();
    else TopClick();
    // If the half was reset during the handler, down_ equals lastDown_ again and there is nothing
    // to show.
    if (down_ != lastDown_) {
      lastDown_ = down_;
      Repaint();
    }
    if (!repeatTimer_) {
      repeatTimer_ = new TTimer(this);
      repeatTimer_->OnTimer = [this](TComponent* Sender) { TimerExpired(Sender); };
    }
    // The first repeat waits 400 ms; TimerExpired shortens the interval to 100 for the rest.
    repeatTimer_->SetInterval(400);
    repeatTimer_->SetEnabled(true);
  }
  dragging_ = true;
}

void TKitSpinButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!dragging_) return;
  const TSpinButtonState shown = down_;
  if (X >= 0 && X <= Width() && Y >= 0 && Y <= Height()) {
    const TSpinButtonState half = HalfAt(X, Y);
    // lastDown_ is the half the press began on, and only that half can be pressed again. Press the
    // top, cross to the bottom and nothing is down; go back and the top is down once more.
    if (down_ != half) down_ = lastDown_ == half ? half : sbNotDown;
  } else if (down_ != sbNotDown) {
    down_ = sbNotDown;
  }
  if (down_ != shown) Repaint();
}

void TKitSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // Cleared before the test of dragging_, because a press dropped by disabling still ends with
  // this release.
  if (Button == mbLeft) leftHeld_ = false;
  if (!dragging_) return;
  dragging_ = false;
  if (X >= 0 && X <= Width() && Y >= 0 && Y <= Height()) {
    down_ = sbNotDown;
    lastDown_ = sbNotDown;
    Repaint();
  }
}

void TKitSpinButton::TimerExpired(TComponent*) {
  repeatTimer_->SetInterval(100);
  // The mouse is held on the button (it has the capture) and over a half.
  if (down_ == sbNotDown || !dragging_) return;
  try {
    if (down_ == sbBottomDown) BottomClick();
    else TopClick();
  } catch (...) {
    // A failing handler stops the repeat; otherwise it would fail again every 100 ms.
    repeatTimer_->SetEnabled(false);
    throw;
  }
}

// --- TKitUpDown

TKitUpDown::TKitUpDown(TComponent* AOwner, QWidget* AParent) : TCustomUpDown(AOwner, AParent) {
  SetOrientation(udVertical);
  // The range of -1 to 1 around a resting 0 turns the control into a direction sensor: one step
  // either way tells which arrow was pressed.
  SetMin(-1);
  SetMax(1);
  SetPosition(0);
  resize(StandardButtonWidth(), height());
}

// Detached first, so no click reaches the handler while the base class is being destroyed.
TKitUpDown::~TKitUpDown() { OnClick = nullptr; }

void TKitUpDown::ScrollNotify(int ScrollCode, int, TUDBtnType) {
  // changing_ keeps out a nested notification, which the return to 0 below could cause.
  if (ScrollCode != SB_THUMBPOSITION || changing_) return;
  changing_ = true;
  try {
    if (Position() > 0) Click(btNext);
    else if (Position() < 0) Click(btPrev);
    // Back to the middle, so the next press again has room to move: up gives 1, a btNext click,
    // then 0.
    SetPosition(0);
  } catch (...) {
    changing_ = false;
    throw;
  }
  changing_ = false;
}

void TKitUpDown::Resize() {
  TCustomUpDown::Resize();
  // Keeps the width fixed whatever size is asked for. The resize leads back here once, finds the
  // width right and stops.
  if (Width() != StandardButtonWidth()) resize(StandardButtonWidth(), height());
}

}  // namespace kit
