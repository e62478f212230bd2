// TStatusBar and its panels (declared in comctrls.h).
#include <QPaintEvent>
#include <QPainter>

#include "platform/canvas.h"
#include "platform/comctrls.h"
#include "platform/drawing.h"
#include "platform/exceptions.h"

namespace platform {

void TStatusPanel::SetText(const QString& v) {
  // The comma keeps the store and the notice under one condition, so setting the same value again
  // notifies no one. The other setters work alike.
  if (v != text_) text_ = v, Changed(false);
}
void TStatusPanel::SetWidth(int v) {
  if (v != width_) width_ = v, Changed(false);
}
void TStatusPanel::SetAlignment(TAlignment v) {
  if (v != alignment_) alignment_ = v, Changed(false);
}
void TStatusPanel::SetBevel(TStatusPanelBevel v) {
  if (v != bevel_) bevel_ = v, Changed(false);
}
void TStatusPanel::SetStyle(TStatusPanelStyle v) {
  if (v != style_) style_ = v, Changed(false);
}

void TStatusPanel::Assign(TCollectionItem* Source) {
  auto* other = qobject_cast<TStatusPanel*>(Source);
  // A source of another class is left to the base class to deal with.
  if (!other) return TCollectionItem::Assign(Source);
  // The fields are written directly rather than through the setters, so one notice covers all
  // five.
  text_ = other->text_;
  width_ = other->width_;
  alignment_ = other->alignment_;
  bevel_ = other->bevel_;
  style_ = other->style_;
  Changed(false);
}

TStatusPanels::TStatusPanels(TStatusBar* Bar) : TOwnedCollection(Bar, ItemClassOf<TStatusPanel>()) {}

// The whole bar is repainted whichever item changed, because a new width shifts the panels after
// it.
void TStatusPanels::Update(TCollectionItem*) {
  if (auto* bar = qobject_cast<TStatusBar*>(GetOwner())) bar->update();
}

TStatusBar::TStatusBar(TComponent* AOwner, QWidget* AParent)
    : QWidget(AParent), TControl(this, AOwner), panels_(std::make_unique<TStatusPanels>(this)) {
  InitColor(clBtnFace, false);
  setAutoFillBackground(true);
  resize(200, 19);
  SetAlign(alBottom);
}

void TStatusBar::SetSimplePanel(bool v) {
  if (v != simplePanel_) simplePanel_ = v, update();
}

void TStatusBar::SetSimpleText(const QString& v) {
  if (v != simpleText_) simpleText_ = v, update();
}

void TStatusBar::SetSizeGrip(bool v) {
  if (v != sizeGrip_) sizeGrip_ = v, update();
}

// Panels stand 2 pixels apart and the last one runs to the bar's right edge whatever its own
// width. With widths 50 and 80 in a bar 200 wide, the second starts at 52 and is 148 wide.
QRect TStatusBar::PanelRect(int Index) const {
  if (Index < 0 || Index >= panels_->Count()) return QRect();
  int left = 0;
  for (int i = 0; i < Index; ++i) left += panels_->Items(i)->Width() + 2;
  const bool last = Index == panels_->Count() - 1;
  const int right = last ? width() : left + panels_->Items(Index)->Width();
  // A last panel that would start beyond the right edge gets width 0, not a negative one.
  return QRect(left, 2, std::max(0, right - left), std::max(0, height() - 2));
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  FillRect(p, rect(), Color());
  p.setFont(Font()->ToQFont());
  p.setPen(ColorToQColor(Font()->Color()));
  // The rectangle is taken by value, so the inset of 2 pixels at each side does not reach the
  // caller's copy.
  auto text = [&](QRect r, const QString& s, TAlignment a) {
    r.adjust(2, 0, -2, 0);
    const unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                           (a == taCenter         ? DT_CENTER
                            : a == taRightJustify ? DT_RIGHT
                                                  : DT_LEFT);
    DrawText(p, s, r, flags);
  };
  if (simplePanel_) {
    QRect r(0, 2, width(), height() - 2);
    text(r, simpleText_, taLeftJustify);
  } else {
    for (int i = 0; i < panels_->Count(); ++i) {
      TStatusPanel* panel = panels_->Items(i);
      QRect r = PanelRect(i);
      if (panel->Bevel() != pbNone)
        DrawEdge(p, r, panel->Bevel() == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
      if (panel->Style() == psOwnerDraw) {
        // Without a handler an owner-drawn panel shows its bevel only; its text is not drawn
        // instead.
        if (OnDrawPanel) Guarded(this, [&] { OnDrawPanel(this, panel, r); });
      } else {
        text(r, panel->Text(), panel->Alignment());
      }
    }
  }
  // Drawn last, so the grip lies over the panels or the simple text.
  if (sizeGrip_) {
    // Three diagonal ridges in the bottom-right corner.
    const int w = width(), h = height();
    for (int k = 0; k < 3; ++k) {
      // The ridges are 3, 7 and 11 pixels long. The first runs from (w - 3, h - 1) up to (w - 1, h
      // - 3), with its shadow one pixel to the right; the last step has no shadow, since it would
      // fall at x = w, outside the bar.
      const int o = 4 * k + 3;
      for (int i = 0; i < o; ++i) {
        p.fillRect(w - o + i, h - 1 - i, 1, 1, ColorToQColor(clBtnHighlight));
        if (i + 1 < o) p.fillRect(w - o + i + 1, h - 1 - i, 1, 1, ColorToQColor(clBtnShadow));
      }
    }
  }
}

}  // namespace platform
