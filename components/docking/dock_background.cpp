// The dock's background with a transparent colour, its popup menu, printing
// and what a colour change repaints.
#include <QContextMenuEvent>

#include "components/docking/dockcmn.h"
#include "components/docking/dockwin.h"
#include "platform/drawing.h"

using namespace platform;

namespace docking {

void TDockEx::SetBackgroundTransparent(bool Value) {
  if (Value == backgroundTransparent_) return;
  backgroundTransparent_ = Value;
  if (UsingBackground()) BackgroundChanged();
}

void TDockEx::BackgroundChanged() {
  transparentCopy_ = QImage();
  InvalidateBackgrounds();
}

// The copy is made at first use and kept until BackgroundChanged drops it. It has the dock's
// colour painted in, so a change of image, colour or transparency must go through there.
const QImage& TDockEx::TiledBackground() const {
  if (!backgroundTransparent_) return background_;
  if (transparentCopy_.isNull()) {
    // The bottom-left pixel names the colour that lets the dock show through.
    QImage copy = background_.convertToFormat(QImage::Format_RGB32);
    const QRgb key = copy.pixel(0, copy.height() - 1);
    // An opaque 32-bit value, like the pixels of Format_RGB32, so it can be stored in the line as
    // it is.
    const QRgb face = ColorToQColor(Color()).rgb();
    for (int y = 0; y < copy.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
      for (int x = 0; x < copy.width(); ++x)
        if (line[x] == key) line[x] = face;
    }
    transparentCopy_ = copy;
  }
  return transparentCopy_;
}

void TDockEx::ColorChanged() {
  // Without this the cached copy would go on showing the old colour.
  if (UsingBackground()) BackgroundChanged();
  TNonClientControl::ColorChanged();
}

void TDockEx::SetPopupMenu(TPopupMenu* Value) { popupMenu_ = Value; }

void TDockEx::contextMenuEvent(QContextMenuEvent* event) {
  if (!popupMenu_ || !popupMenu_->AutoPopup()) {
    TNonClientControl::contextMenuEvent(event);
    return;
  }
  event->accept();
  // Set before the menu opens, so that its handlers can tell which component it was called on.
  popupMenu_->PopupComponent = this;
  const QPoint at = event->globalPos();
  popupMenu_->Popup(at.x(), at.y());
}

void TDockEx::PrintNCArea(QWidget* Wnd, QPainter& DC, void*) { static_cast<TDockEx*>(Wnd)->DrawNCArea(DC); }

void TDockEx::Loaded() {
  TNonClientControl::Loaded();
  // While loading, ArrangeToolbars only noted its requests; this call carries them out in one go.
  ArrangeToolbars(false);
}

}  // namespace docking
