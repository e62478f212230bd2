/*
 * Draws lines, shapes, text and graphics with the canvas's pen, brush and font. Drawing steps are
 * passed as closures to Paint(), which runs them on a lent painter if there is one, else on the
 * device, and raises OnChange once afterwards; SetPixels() writes to the image itself and raises
 * it on its own. The pen position links calls: LineTo() starts from it, and TextOut() leaves it
 * after the text. DrawText() works from DT_ flags, with Measure() giving the size and QtFlags()
 * the drawing options.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QFontMetrics>
#include <QImage>

#include "platform/bitmaps.h"

namespace platform {

// Bresenham's steps from p0 up to but not including p1, so joined lines don't draw the shared
// point twice; equal points give nothing. dy is kept negative. From (0, 0) to (3, 1), err starts
// at 2 and the points are (0, 0), (1, 0) and (2, 1).
QPolygon LinePoints(QPoint p0, QPoint p1) {
  QPolygon pts;
  int x = p0.x(), y = p0.y();
  const int dx = std::abs(p1.x() - x), dy = -std::abs(p1.y() - y);
  const int sx = x < p1.x() ? 1 : -1, sy = y < p1.y() ? 1 : -1;
  int err = dx + dy;
  while (x != p1.x() || y != p1.y()) {
    pts << QPoint(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  return pts;
}

namespace {
// Whether a transformation only moves by whole pixels, which keeps a
// rectangle on the pixels its points would cover.
bool WholePixelShift(const QTransform& t) {
  return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}
}  // namespace

TCanvas::TCanvas()
    : font_(std::make_unique<TFont>()), brush_(std::make_unique<TBrush>()), pen_(std::make_unique<TPen>()) {}

TCanvas::~TCanvas() = default;

void TCanvas::Paint(const std::function<void(QPainter&)>& Draw) {
  if (lent_) {
    lent_->save();
    Draw(*lent_);
    lent_->restore();
  } else if (device_) {
    // This painter ends with the branch, before OnChange, so a handler can use the device. Draw
    // must not call Paint() again here, as a device takes one painter at a time.
    QPainter p(device_);
    Draw(p);
  } else {
    return;
  }
  if (OnChange) OnChange();
}

void TCanvas::LineTo(int X, int Y) {
  const QPoint from = penPos_;
  penPos_ = QPoint(X, Y);
  if (pen_->Style() == psClear) return;
  const QColor c = ColorToQColor(pen_->Color());
  const int w = std::max(1, pen_->Width());
  Paint([&](QPainter& p) {
    // A zero-length line is left to LinePoints(), which gives no points, while the rectangle would
    // paint one pixel.
    if (w == 1 && from != penPos_ && (from.x() == penPos_.x() || from.y() == penPos_.y()) &&
        !p.testRenderHint(QPainter::Antialiasing) && WholePixelShift(p.transform())) {
      // A straight line covers a run of whole pixels: one rectangle draws
      // the pixels the points would, without a pass per point (frames and
      // bars are made of such lines).
      const QPoint last = penPos_ - QPoint((penPos_.x() > from.x()) - (penPos_.x() < from.x()),
                                           (penPos_.y() > from.y()) - (penPos_.y() < from.y()));
      // From (2, 5) to (6, 5), last is (5, 5) and columns 2 to 5 are filled. Going back from (6,
      // 5) to (2, 5), last is (3, 5) and columns 3 to 6 are filled. The end point stays out both
      // ways.
      p.fillRect(QRect(QPoint(std::min(from.x(), last.x()), std::min(from.y(), last.y())),
                       QPoint(std::max(from.x(), last.x()), std::max(from.y(), last.y()))),
                 c);
    } else if (w == 1) {
      p.setPen(QPen(c, 1));
      p.drawPoints(LinePoints(from, penPos_));
    } else {
      p.setPen(pen_->ToQPen());
      p.drawLine(from, penPos_);
    }
  });
}

void TCanvas::Polyline(const QPolygon& Points) {
  if (Points.isEmpty()) return;
  MoveTo(Points[0].x(), Points[0].y());
  // LineTo() leaves out its end, so the last point stays undrawn, and each drawn segment raises
  // OnChange.
  for (int i = 1; i < Points.size(); ++i) LineTo(Points[i].x(), Points[i].y());
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  // Corners may come in any order, and the right and bottom sides are outside: (0, 0, 10, 5)
  // covers columns 0 to 9 and rows 0 to 4.
  const QRect r(QPoint(std::min(X1, X2), std::min(Y1, Y2)), QPoint(std::max(X1, X2) - 1, std::max(Y1, Y2) - 1));
  Paint([&](QPainter& p) {
    if (brush_->Style() != bsClear) p.fillRect(r, brush_->ToQBrush());
    if (pen_->Style() == psClear) return;
    const QColor c = ColorToQColor(pen_->Color());
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
  });
}

void TCanvas::FillRect(const QRect& R) {
  if (brush_->Style() == bsClear || R.isEmpty()) return;
  Paint([&](QPainter& p) { p.fillRect(R, brush_->ToQBrush()); });
}

void TCanvas::FrameRect(const QRect& R) {
  if (R.isEmpty()) return;
  const QColor c = ColorToQColor(brush_->Color());
  Paint([&](QPainter& p) {
    p.fillRect(QRect(R.left(), R.top(), R.width(), 1), c);
    p.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), c);
    p.fillRect(QRect(R.left(), R.top(), 1, R.height()), c);
    p.fillRect(QRect(R.right(), R.top(), 1, R.height()), c);
  });
}

void TCanvas::DrawFocusRect(const QRect& R) {
  if (R.isEmpty()) return;
  Paint([&](QPainter& p) {
    QPolygon dots;
    // Every second pixel from the top-left corner, painted plain black, so drawing it again
    // doesn't erase it.
    for (int x = R.left(); x <= R.right(); x += 2) dots << QPoint(x, R.top()) << QPoint(x, R.bottom());
    for (int y = R.top(); y <= R.bottom(); y += 2) dots << QPoint(R.left(), y) << QPoint(R.right(), y);
    p.setPen(QPen(ColorToQColor(clBlack), 1));
    p.drawPoints(dots);
  });
}

void TCanvas::TextOut(int X, int Y, const QString& Text) {
  const QSize size = TextExtent(Text);
  Paint([&](QPainter& p) {
    p.setFont(font_->ToQFont());
    if (brush_->Style() != bsClear) p.fillRect(QRect(QPoint(X, Y), size), ColorToQColor(brush_->Color()));
    p.setPen(ColorToQColor(font_->Color()));
    p.drawText(QRect(QPoint(X, Y), size), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
  });
  penPos_ = QPoint(X + size.width(), Y);
}

void TCanvas::TextRect(const QRect& R, int X, int Y, const QString& Text) {
  const QSize size = TextExtent(Text);
  Paint([&](QPainter& p) {
    // Narrows a lent painter's clip rather than replacing it. The brush then fills all of R, where
    // TextOut() fills just the text's extent.
    p.setClipRect(R, Qt::IntersectClip);
    p.setFont(font_->ToQFont());
    if (brush_->Style() != bsClear) p.fillRect(R, ColorToQColor(brush_->Color()));
    p.setPen(ColorToQColor(font_->Color()));
    p.drawText(QRect(QPoint(X, Y), size), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
  });
}

QSize TCanvas::TextExtent(const QString& Text) const {
  const QFontMetrics fm(font_->ToQFont());
  return QSize(fm.horizontalAdvance(Text), fm.height());
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  StretchDraw(QRect(X, Y, Graphic->Width(), Graphic->Height()), Graphic);
}

void TCanvas::StretchDraw(const QRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Paint([&](QPainter& p) { Graphic->Draw(p, R); });
}

void TCanvas::CopyRect(const QRect& Dest, TCanvas* Source, const QRect& SourceRect) {
  auto* image = Source ? dynamic_cast<QImage*>(Source->Device()) : nullptr;
  if (!image) return;
  // Copied out before painting starts, so a canvas can copy onto itself even where the areas
  // overlap.
  const QImage part = image->copy(SourceRect);
  Paint([&](QPainter& p) {
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(Dest, part);
  });
}

TColor TCanvas::Pixels(int X, int Y) const {
  auto* image = dynamic_cast<QImage*>(device_);
  // Only the device is read, not a lent painter; -1 means no image or a point outside it.
  if (!image || !image->valid(X, Y)) return -1;
  return QColorToColor(QColor::fromRgb(image->pixel(X, Y)));
}

void TCanvas::SetPixels(int X, int Y, TColor Color) {
  auto* image = dynamic_cast<QImage*>(device_);
  if (!image || !image->valid(X, Y)) return;
  image->setPixel(X, Y, ColorToQColor(Color).rgb());
  if (OnChange) OnChange();
}

namespace {

int QtFlags(unsigned Flags) {
  int f = 0;
  if (Flags & DT_CENTER) f |= Qt::AlignHCenter;
  else if (Flags & DT_RIGHT) f |= Qt::AlignRight;
  else f |= Qt::AlignLeft;
  if (Flags & DT_SINGLELINE) {
    f |= Qt::TextSingleLine;
    if (Flags & DT_VCENTER) f |= Qt::AlignVCenter;
    else if (Flags & DT_BOTTOM) f |= Qt::AlignBottom;
    else f |= Qt::AlignTop;
  } else {
    f |= Qt::AlignTop;
  }
  if (Flags & DT_WORDBREAK) f |= Qt::TextWordWrap;
  if (Flags & DT_EXPANDTABS) f |= Qt::TextExpandTabs;
  if (!(Flags & DT_NOPREFIX)) f |= Qt::TextShowMnemonic;
  return f;
}

// Returns the text's height and changes Rect only with DT_CALCRECT. Empty text measures 0 by 0.
int Measure(const QFontMetrics& fm, const QString& Text, QRect& Rect, unsigned Flags) {
  int width = 0, height = 0;
  if (!Text.isEmpty()) {
    const int qf = (QtFlags(Flags) & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom)) |
                   Qt::AlignLeft | Qt::AlignTop;
    if (Flags & DT_WORDBREAK) {
      // Broken against the rectangle's width; whole lines of the font's height.
      const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, Rect.width()), 1 << 20), qf, Text);
      width = std::min(r.width(), std::max(1, Rect.width()));
      // Qt's height includes the spacing between lines, so it is turned into a line count first:
      // at height 13 and line spacing 15, 43 / 15 rounds to 3 lines, giving 39.
      height = std::max(1, qRound(double(r.height()) / fm.lineSpacing())) * fm.height();
    } else {
      // Lines at their advance, as the system measures text.
      const QStringList lines = (Flags & DT_SINGLELINE) ? QStringList{Text} : Text.split(u'\n');
      for (QString line : lines) {
        line.remove(u'\r');
        if (Flags & DT_EXPANDTABS) line.replace(u'\t', QStringLiteral("        "));
        if (!(Flags & DT_NOPREFIX)) {
          QString shown;
          // A & is dropped and the character after it kept, even another &: "&Save && E&xit"
          // measures as "Save & Exit". A & at the very end is dropped as well.
          for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == u'&' && i + 1 < line.size()) ++i;
            else if (line[i] == u'&') continue;
            shown += line[i];
          }
          line = shown;
        }
        width = std::max(width, fm.horizontalAdvance(line));
      }
      height = int(lines.size()) * fm.height();
    }
  }
  if (Flags & DT_CALCRECT) {
    // QRect's right and bottom lie inside it, hence the - 1: left 10 and width 40 give right 49.
    // Width 0 gives an empty rectangle.
    Rect.setRight(Rect.left() + width - 1);
    Rect.setBottom(Rect.top() + height - 1);
  }
  return height;
}

}  // namespace

int DrawText(QPainter& Painter, const QString& Text, QRect& Rect, unsigned Flags) {
  const int height = Measure(Painter.fontMetrics(), Text, Rect, Flags);
  if (Flags & DT_CALCRECT) return height;
  Painter.save();
  if (!(Flags & DT_NOCLIP)) Painter.setClipRect(Rect, Qt::IntersectClip);
  if (Flags & DT_RTLREADING) Painter.setLayoutDirection(Qt::RightToLeft);
  Painter.drawText(Rect, QtFlags(Flags), Text);
  Painter.restore();
  return height;
}

int DrawText(TCanvas& Canvas, const QString& Text, QRect& Rect, unsigned Flags) {
  const QFont font = Canvas.Font()->ToQFont();
  // Measuring skips Paint(), so it raises no OnChange; a canvas with nothing to draw on still
  // returns the height.
  if ((Flags & DT_CALCRECT) || !Canvas.HandleAllocated()) return Measure(QFontMetrics(font), Text, Rect, Flags);
  int height = 0;
  Canvas.Paint([&](QPainter& p) {
    p.setFont(font);
    p.setPen(ColorToQColor(Canvas.Font()->Color()));
    height = DrawText(p, Text, Rect, Flags);
  });
  return height;
}

}  // namespace platform
