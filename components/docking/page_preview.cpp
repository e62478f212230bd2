// The page printer's preview: the zoom, the scrolled paint box, and its
// paint - a gradient, the page with its shadow, the page's metafile and the
// margins - rendered once per page, zoom and size and kept for repaints.
#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QScrollBar>

#include "components/docking/page_printer.h"
#include "platform/printers.h"

using namespace platform;

namespace docking {

namespace {
// Turns the zoom, the shadow offset and the page's physical size into scroll ranges, and those
// into the bounds of a paint box that slides under the viewport. Setters here that change the
// picture's size call UpdatePagePreviewSize before Invalidate; those that change only its look
// call Invalidate alone. A paint reaches PaintPreview, which gathers its inputs in a Cache key and
// renders again only when the key or the box size differs from the stored one. Fractions are
// rounded with halves going to the even neighbour.
int NearestEven(double v) { return int(std::nearbyint(v)); }
}  // namespace

namespace {

// The colour of step i of n from a to b, each channel rounded.
QRgb GradientStep(TColor a, TColor b, int i, int n) {
  auto channel = [&](int shift) {
    const int from = (a >> shift) & 0xFF, to = (b >> shift) & 0xFF;
    return NearestEven(from + double(to - from) / n * i);
  };
  return qRgb(channel(0), channel(8), channel(16));
}

// A one-pixel frame just inside R.
void FrameRect(QPainter& p, const QRect& r, const QColor& c) {
  p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

}  // namespace

void FillGradient(TCanvas& Canvas, const QRect& Rect, TColor First, TColor Second, bool Vertical) {
  const TColor a = ColorToRGB(First), b = ColorToRGB(Second);
  const int n = (Vertical ? Rect.height() : Rect.width()) - 1;
  // A rectangle one line thick has n = 0, which GradientStep would divide by, so it is left
  // unpainted.
  if (n <= 0) return;
  Canvas.Paint([&](QPainter& p) {
    for (int i = 0; i <= n; ++i) {
      const QRect line = Vertical ? QRect(Rect.left(), Rect.top() + i, Rect.width(), 1)
                                  : QRect(Rect.left() + i, Rect.top(), 1, Rect.height());
      p.fillRect(line, QColor(GradientStep(a, b, i, n)));
    }
  });
}

// The same vertical gradient written straight into an image's rows, around
// Skip (the page, painted over anyway).
void FillGradientRows(QImage& Image, TColor First, TColor Second, const QRect& Skip) {
  const TColor a = ColorToRGB(First), b = ColorToRGB(Second);
  const int n = Image.height() - 1, w = Image.width();
  // Both bounds are clamped to the row, with skipRight no less than skipLeft, so the fills stay
  // inside it. In a row of 216 pixels with the page at 6 and 204 wide, they cover 0 to 5 and 210
  // to 215. The pixels between keep their old content, so the caller must paint them.
  const int skipLeft = std::clamp(Skip.left(), 0, w), skipRight = std::clamp(Skip.left() + Skip.width(), skipLeft, w);
  for (int y = 0; y <= n; ++y) {
    const QRgb c = GradientStep(a, b, y, std::max(n, 1));
    auto* row = reinterpret_cast<QRgb*>(Image.scanLine(y));
    if (y >= Skip.top() && y <= Skip.bottom()) {
      std::fill(row, row + skipLeft, c);
      std::fill(row + skipRight, row + w, c);
    } else {
      std::fill(row, row + w, c);
    }
  }
}

// --- zoom and scrolling

int TPagePrinter::GetPreviewPagePixelsH() const {
  int width;
  try {
    width = Caps(PHYSICALWIDTH);
  } catch (const EPrinter&) {
    width = MeasureUnitsToPixelsH(GetPhysicalPageWidth());
  }
  // The result is the page's size in inches times 96 times the zoom. The fallback letter page has
  // 8.5 * 300 = 2550 pixels, the scale factor is 300 / 96 = 3.125, and at 25% that gives 2550 * 25
  // / 3.125 / 100 = 204.
  return NearestEven(width * double(zoomPercent_) / GetScaleFactor() / 100);
}

int TPagePrinter::GetPreviewPagePixelsV() const {
  int height;
  try {
    height = Caps(PHYSICALHEIGHT);
  } catch (const EPrinter&) {
    height = MeasureUnitsToPixelsV(GetPhysicalPageHeight());
  }
  return NearestEven(height * double(zoomPercent_) / GetScaleFactor() / 100);
}

void TPagePrinter::SetZoomPercent(unsigned v) {
  // At least 1%, so the page keeps a size. An unchanged zoom is not skipped, so setting it again
  // also moves the scroll position back to where zoomLocation_ puts it.
  zoomPercent_ = std::max(1u, v);
  UpdatePagePreviewSize();
  Invalidate();
}

void TPagePrinter::ZoomToWidth() {
  const double page = MeasureUnitsToPixelsH(GetPhysicalPageWidth());
  // The vertical scroll bar and the border that UpdatePagePreviewSize adds are taken off first. A
  // client width of 500, a bar of 17 and a shadow of 5 leave 500 - 17 - 12 = 471, which on the
  // fallback letter page gives 57.7, cut to 57% so that the page does not outgrow the room.
  const int room = ClientWidth() - GetSystemMetrics(SM_CXVSCROLL) - 2 * (int(shadowOffset_) + 1);
  SetZoomPercent(unsigned(std::max(1.0, std::trunc(100.0 * room * GetScaleFactor() / page))));
}

void TPagePrinter::ZoomToHeight() {
  const double page = MeasureUnitsToPixelsV(GetPhysicalPageHeight());
  const int room = ClientHeight() - GetSystemMetrics(SM_CYHSCROLL) - 2 * (int(shadowOffset_) + 1);
  SetZoomPercent(unsigned(std::max(1.0, std::trunc(100.0 * room * GetScaleFactor() / page))));
}

void TPagePrinter::ZoomToFit() {
  const double pageRatio = GetPhysicalPageWidth() / GetPhysicalPageHeight();
  const double clientRatio = double(ClientWidth()) / std::max(1, ClientHeight());
  if (pageRatio > clientRatio) ZoomToWidth();
  else ZoomToHeight();
}

void TPagePrinter::UpdatePagePreviewSize() {
  // One shadow width plus one pixel on each side, because PaintPreview centres the page: with an
  // offset of 5 and a page of 204 the range is 216, the page starts at 6 and its shadow ends one
  // pixel before the edge.
  const int extra = 2 * int(shadowOffset_) + 2;
  const int h = GetPreviewPagePixelsH() + extra, v = GetPreviewPagePixelsV() + extra;
  SetHorzRange(h);
  SetVertRange(v);
  if (!constructing_) {
    switch (zoomLocation_) {
      case zlTopLeft:
        SetHorzPosition(0);
        SetVertPosition(0);
        break;
      case zlTopCenter:
        SetHorzPosition((h - ClientWidth()) / 2);
        SetVertPosition(0);
        break;
      case zlCenter:
        SetHorzPosition((h - ClientWidth()) / 2);
        SetVertPosition((v - ClientHeight()) / 2);
        break;
    }
  }
  LayoutBox();
}

void TPagePrinter::LayoutBox() {
  if (!paintBox_) return;
  // At least as large as the client area, so the background fills the window and a small page
  // stays centred in it.
  paintBox_->SetBounds(-HorzPosition(), -VertPosition(), std::max(HorzRange(), ClientWidth()),
                       std::max(VertRange(), ClientHeight()));
}

void TPagePrinter::resizeEvent(QResizeEvent* event) {
  TScrollBox::resizeEvent(event);
  LayoutBox();
}

void TPagePrinter::scrollContentsBy(int dx, int dy) {
  TScrollBox::scrollContentsBy(dx, dy);
  LayoutBox();
}

void TPagePrinter::Invalidate() {
  if (updateCount_ > 0) return;
  if (paintBox_) paintBox_->Invalidate();
}

void TPagePrinter::EndUpdate() {
  // Only the outermost EndUpdate repaints, and one without a BeginUpdate leaves the counter at 0.
  if (updateCount_ > 0 && --updateCount_ == 0) Invalidate();
}

void TPagePrinter::SetGradientBackground(bool v) {
  if (v == gradientBackground_) return;
  gradientBackground_ = v;
  Invalidate();
}

void TPagePrinter::SetShadowColor(TColor v) {
  if (v == shadowColor_) return;
  shadowColor_ = v;
  Invalidate();
}

void TPagePrinter::SetShadowOffset(unsigned v) {
  if (v == shadowOffset_) return;
  shadowOffset_ = v;
  UpdatePagePreviewSize();
  Invalidate();
}

void TPagePrinter::SetShowMargins(bool v) {
  if (v == showMargins_) return;
  showMargins_ = v;
  Invalidate();
}

// --- paint

bool TPagePrinter::Cache::operator==(const Cache& o) const {
  // The image is left out because it is the result, not an input. The record count shows that a
  // page still being recorded has grown since it was rendered.
  return page == o.page && records == o.records && pageNumber == o.pageNumber && zoom == o.zoom &&
         boxSize == o.boxSize && pageRect == o.pageRect && color == o.color && shadow == o.shadow &&
         shadowOffset == o.shadowOffset && gradient == o.gradient && margins == o.margins &&
         std::equal(marginRect, marginRect + 4, o.marginRect) && gutter == o.gutter;
}

void TPagePrinter::PaintBox(TComponent*) { PaintPreview(*paintBox_->Canvas()); }

void TPagePrinter::PaintPreview(TCanvas& Canvas) {
  const QSize box = paintBox_->size();
  const int pw = GetPreviewPagePixelsH(), ph = GetPreviewPagePixelsV();
  Cache key;
  key.page = GetPages(pageNumber_);
  key.records = key.page ? key.page->RecordCount() : 0;
  key.pageNumber = pageNumber_;
  key.zoom = zoomPercent_;
  key.boxSize = box;
  key.pageRect = QRect((box.width() - pw) / 2, (box.height() - ph) / 2, pw, ph);
  key.color = ColorToRGB(Color());
  key.shadow = ColorToRGB(shadowColor_);
  key.shadowOffset = shadowOffset_;
  key.gradient = gradientBackground_;
  key.margins = showMargins_;
  if (showMargins_) {
    key.marginRect[0] = ScaleValue(true, marginLeft_);
    key.marginRect[1] = ScaleValue(false, marginTop_);
    key.marginRect[2] = ScaleValue(true, marginRight_);
    key.marginRect[3] = ScaleValue(false, marginBottom_);
  }
  key.gutter = QPoint(ScaleValue(true, GetGutterLeft()), ScaleValue(false, GetGutterTop()));

  if (!(key == cache_) || cache_.image.size() != box) {
    // The memory of the last render is reused when the size stays.
    QImage image = cache_.image.size() == box ? std::move(cache_.image) : QImage(box, QImage::Format_RGB32);
    // Emptied before rendering, so that an exception on the way leaves no key that claims a
    // finished image.
    cache_ = {};
    if (gradientBackground_) FillGradientRows(image, clBlack, Color(), key.pageRect);
    else image.fill(ColorToQColor(Color()));
    QPainter painter(&image);
    const QRect& r = key.pageRect;
    const int off = int(shadowOffset_);
    if (off > 0) {
      const QColor shadow = ColorToQColor(shadowColor_);
      painter.fillRect(QRect(r.left() + r.width(), r.top() + off, off, r.height()), shadow);
      painter.fillRect(QRect(r.left() + off, r.top() + r.height(), r.width(), off), shadow);
    }
    // Must follow the background: FillGradientRows leaves this rectangle unwritten, and a reused
    // image still has the last page there.
    painter.fillRect(r, Qt::white);
    FrameRect(painter, r, Qt::black);
    if (key.page) {
      // The page's printer pixels at the zoom; the recording starts at the
      // printable area, the gutters inside the page. What the page records
      // beyond its edges (an image printed larger than the paper) is cut
      // at the paper, as the printer cuts it.
      double physical;
      try {
        physical = Caps(PHYSICALWIDTH);
      } catch (const EPrinter&) {
        physical = MeasureUnitsToPixelsH(GetPhysicalPageWidth());
      }
      const double scale = physical > 0 ? pw / physical : 1;
      painter.save();
      painter.setClipRect(r);
      // The gutters are already screen pixels, so the move comes before the scaling, which would
      // shrink them too.
      painter.translate(r.left() + key.gutter.x(), r.top() + key.gutter.y());
      painter.scale(scale, scale);
      key.page->Play(painter);
      painter.restore();
    }
    if (showMargins_) {
      // Both corners belong to the QRect, hence the - 1: a page at 6, 204 wide, with side margins
      // of 6 has its lines at 12 and 203.
      const QRect m(QPoint(r.left() + key.marginRect[0], r.top() + key.marginRect[1]),
                    QPoint(r.left() + r.width() - key.marginRect[2] - 1, r.top() + r.height() - key.marginRect[3] - 1));
      painter.setPen(QPen(ColorToQColor(clSilver), 1, Qt::DotLine));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(m);
    }
    // The painter has to release the image before it is moved into the cache.
    painter.end();
    cache_ = key;
    cache_.image = std::move(image);
  }
  Canvas.Paint([this](QPainter& p) { p.drawImage(0, 0, cache_.image); });
  Canvas.Pen()->SetColor(Color());
}

}  // namespace docking
