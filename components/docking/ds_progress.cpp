/*
 * Turns a position and a maximum into a rounded percentage and a bar length, and draws both. The
 * setters of position and maximum ask Recompute whether either result changed, so a step too small
 * to see costs no painting. Paint works from the stored results and composes a bitmap first, so no
 * half-drawn state reaches the screen.
 */
#include "components/docking/ds_progress.h"

#include <cmath>

#include "platform/bitmaps.h"
#include "platform/canvas.h"

using namespace platform;

namespace docking {

TDSProgress::TDSProgress(TComponent* AOwner, QWidget* AParent) : TCustomControl(AOwner, AParent) {
  InitColor(clWindow, false);
  SetBounds(Left(), Top(), 150, 17);
  Recompute();
}

bool TDSProgress::Recompute() {
  // A maximum of 0 or below (plug-ins pass their own) shows 0 % and no bar.
  const double fraction = max_ > 0 ? double(position_) / double(max_) : 0.0;
  const int percentage = int(std::nearbyint(fraction * 100.0));
  // Halfway along a width of 150 this is 74.5, which rounds to the even 74.
  const int bar = int(std::nearbyint(fraction * double(Width() - 1)));
  if (percentage == percentage_ && bar == barLength_) return false;
  percentage_ = percentage;
  barLength_ = bar;
  return true;
}

void TDSProgress::SetMax(int Value) {
  if (Value == max_) return;
  max_ = Value;
  if (Recompute()) Invalidate();
}

void TDSProgress::SetPosition(int Value) {
  if (Value == position_) return;
  position_ = Value;
  if (Recompute()) Repaint();
}

void TDSProgress::SetPColor(TColor Value) {
  if (Value == progressColor_) return;
  progressColor_ = Value;
  Repaint();
}

void TDSProgress::SetCaption(const QString& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  Repaint();
}

QString TDSProgress::ProgressText() const {
  const QString percent = QString::number(percentage_) + u'%';
  return caption_.isEmpty() ? percent : caption_ + QStringLiteral("   ") + percent;
}

void TDSProgress::Paint() {
  const int W = Width(), H = Height();
  TBitmap bitmap;
  bitmap.SetSize(W, H);
  TCanvas* c = bitmap.Canvas();
  c->Font()->Assign(*Font());
  c->Brush()->SetColor(Color());
  c->FillRect(QRect(0, 0, W - 1, H - 1));
  c->Brush()->SetColor(progressColor_);
  // Position is not limited to Max, so the bar is cut to the width here.
  c->FillRect(QRect(0, 0, std::min(barLength_, W), H - 2));
  c->Pen()->SetColor(clBtnShadow);
  c->Polyline(QPolygon({QPoint(0, H - 1), QPoint(0, 0), QPoint(W - 1, 0)}));
  c->Pen()->SetColor(clBtnHighlight);
  c->LineTo(W - 1, H - 1);
  c->LineTo(0, H - 1);
  c->Pen()->SetColor(clBtnFace);
  c->Polyline(QPolygon({QPoint(1, H - 2), QPoint(W - 2, H - 2), QPoint(W - 2, 1)}));
  c->Brush()->SetStyle(bsClear);
  // The clear brush set above leaves the bar visible behind the letters.
  c->TextOut(3, 1, ProgressText());
  Canvas()->drawImage(0, 0, bitmap.Image());
}

}  // namespace docking

#include "moc_ds_progress.cpp"
