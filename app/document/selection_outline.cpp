#include "app/document/selection_outline.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>

#include "app/document/undo.h"
#include "app/shell.h"

namespace pixmora {

namespace {

// The selection box clipped to the buffer's pixels.
rasteron::Rect SelectionBox(const UDBuffer& b) {
  rasteron::Rect r(std::max(b.SelLeft, b.clip.left), std::max(b.SelTop, b.clip.top), std::min(b.SelRight, b.clip.right),
                   std::min(b.SelBottom, b.clip.bottom));
  if (!b.pixels) r = rasteron::EmptyRect;
  return r;
}

class Tracer {
public:
  Tracer(UDBuffer& b, const rasteron::Rect& box, TOutlineCode& code) : b_(b), box_(box), code_(code) {}

  // Traces every outline; false when the code block could not grow.
  void Run() {
    for (int y = box_.top; y <= box_.bottom; ++y) {
      for (int x = box_.left; x <= box_.right; ++x) {
        if (!In(x, y)) continue;
        if (!code_.Reserve()) return;
        const std::size_t start = code_.Size();
        code_.PutStart(x, y);
        int minX = x;
        if (!Trace(x, y, minX)) return;
        Fill(start, minX);
        // The pixels before (x, y) are outside this outline and the fill
        // took (x, y) out of the region, so the scan goes on from here.
      }
    }
  }

private:
  bool In(int x, int y) const {
    if (x < box_.left || x > box_.right || y < box_.top || y > box_.bottom) return false;
    const unsigned p = *b_.PixelAt(x, y);
    return ((p & SelectionBit) != 0) != ((p & RegionBit) != 0);
  }

  // Walks the edges clockwise with the region on the right, from the top-left
  // corner of (x, y) heading right, back to it heading up.
  bool Trace(int x, int y, int& minX) {
    int cx = x, cy = y, dir = odRight, runDir = odRight;
    std::int64_t run = 0;
    do {
      int alx, aly, arx, ary;  // the pixels ahead on the left and on the right
      switch (dir) {
        case odRight:
          alx = cx;
          aly = cy - 1;
          arx = cx;
          ary = cy;
          break;
        case odDown:
          alx = cx;
          aly = cy;
          arx = cx - 1;
          ary = cy;
          break;
        case odLeft:
          alx = cx - 1;
          aly = cy;
          arx = cx - 1;
          ary = cy - 1;
          break;
        default:
          alx = cx - 1;
          aly = cy - 1;
          arx = cx;
          ary = cy - 1;
          break;
      }
      if (!In(arx, ary)) dir = (dir + 2) & 7;  // also where two region pixels meet only at this corner
      else if (In(alx, aly)) dir = (dir + 6) & 7;
      if (dir != runDir) {
        if (!code_.PutRun(runDir, run)) return End();
        runDir = dir;
        run = 0;
      }
      cx += OutlineDX(dir);
      cy += OutlineDY(dir);
      minX = std::min(minX, cx);
      ++run;
    } while (cx != x || cy != y || dir != odUp);
    if (!code_.PutRun(runDir, run)) return End();
    code_.PutEnd();
    return true;
  }

  bool End() {
    code_.PutEnd();
    return false;
  }

  // Even-odd fill of the outline just written: every vertical edge toggles
  // RegionBit in its row from the pixel left of it back to the outline's
  // leftmost edge. Inside pixels are toggled once: selected ones leave the
  // region, holes join it and are traced next.
  void Fill(std::size_t start, int minX) {
    TOutlineReader reader(code_.Data() + start, code_.Size() - start);
    int x, y, dir, length;
    if (!reader.NextOutline(x, y)) return;
    while (reader.NextRun(dir, length)) {
      if (dir == odDown || dir == odUp) {
        for (int k = 0; k < length; ++k) {
          const int row = dir == odDown ? y + k : y - k - 1;
          unsigned* p = b_.PixelAt(minX, row);
          for (int i = x - minX; i > 0; --i) *p++ ^= RegionBit;
        }
      }
      x += OutlineDX(dir) * length;
      y += OutlineDY(dir) * length;
    }
  }

  UDBuffer& b_;
  const rasteron::Rect box_;
  TOutlineCode& code_;
};

}  // namespace

void TraceSelection(UDBuffer& buffer, bool showHourglass) {
  Shell().SetActivityTimer(false);
  const bool hourglass = showHourglass && qApp;
  if (hourglass) QApplication::setOverrideCursor(Qt::WaitCursor);

  buffer.Outline.Free();
  const rasteron::Rect box = SelectionBox(buffer);
  if (!box.Empty() && buffer.Outline.Start()) Tracer(buffer, box, buffer.Outline).Run();

  if (buffer.Outline.Size() == 0) {
    buffer.Outline.Free();
    buffer.ZoomedOutline.Free();
  } else {
    buffer.Outline.PutTerminator();
    for (int y = box.top; y <= box.bottom; ++y) {
      unsigned* p = buffer.PixelAt(box.left, y);
      for (int x = box.left; x <= box.right; ++x) *p++ &= ~RegionBit;
    }
  }
  if (hourglass) QApplication::restoreOverrideCursor();
}

namespace {

// Scales the runs by f / g with carries that go on over the whole list, so
// that the rounding of one run is made up by the next. The carries are kept
// exactly, in units of 1 / g: in floating point a run that scales to a whole
// number can come out a hair short and vanish. False when the block was full.
bool ScaleOutline(const TOutlineCode& src, std::int64_t f, std::int64_t g, TOutlineCode& dst) {
  std::int64_t cx = 0, cy = 0;
  TOutlineReader reader(src);
  int x, y, dir, length;
  while (reader.NextOutline(x, y)) {
    if (!dst.Reserve()) return false;  // between outlines: only the terminator
    dst.PutStart(std::int32_t(x * f / g), std::int32_t(y * f / g));
    while (reader.NextRun(dir, length)) {
      std::int64_t m = 0;
      std::int64_t* carry = &cx;
      switch (dir) {
        case odRight: m = f * length + cx; break;
        case odLeft: m = cx - f * length; break;
        case odDown:
          m = cy + f * length;
          carry = &cy;
          break;
        default:
          m = cy - f * length;
          carry = &cy;
          break;
      }
      const std::int64_t whole = m / g;  // toward zero
      *carry = m - whole * g;
      if (!dst.PutRun(dir, whole < 0 ? -whole : whole)) {
        dst.PutEnd();
        return false;
      }
    }
    dst.PutEnd();
  }
  return true;
}

void InvalidateActiveView() {
  if (TDocumentView* view = Shell().ActiveView()) view->InvalidateView();
}

}  // namespace

void ZoomSelectionOutline(UDBuffer& buffer) { ZoomSelectionOutline(buffer, Shell().ZoomRatio()); }

void ZoomSelectionOutline(UDBuffer& buffer, std::uint32_t zoomRatio) {
  if (buffer.Outline) {
    Shell().SetActivityTimer(false);
    buffer.ZoomedOutline.Free();
    if (buffer.ZoomedOutline.Start()) {
      ScaleOutline(buffer.Outline, ZoomNumerator(zoomRatio), ZoomDenominator(zoomRatio), buffer.ZoomedOutline);
      buffer.ZoomedOutline.PutTerminator();
    }
  }
  InvalidateActiveView();
  Shell().SetActivityTimer(true);
}

namespace {

int Mod12(std::int64_t v) { return int(((v % 12) + 12) % 12); }

// Calls fn(rect of points i0..i1) for the run's points that lie in clip, where
// point i is (x + i dx, y + i dy), 0 <= i < length.
template <class Fn>
void ClipRun(int x, int y, int dir, int length, const QRect& clip, Fn&& fn) {
  const int dx = OutlineDX(dir), dy = OutlineDY(dir);
  std::int64_t i0 = 0, i1 = length - 1;
  if (dx != 0) {
    if (y < clip.top() || y > clip.bottom()) return;
    const std::int64_t a = (std::int64_t(clip.left()) - x) * dx, b = (std::int64_t(clip.right()) - x) * dx;
    i0 = std::max(i0, std::min(a, b));
    i1 = std::min(i1, std::max(a, b));
  } else {
    if (x < clip.left() || x > clip.right()) return;
    const std::int64_t a = (std::int64_t(clip.top()) - y) * dy, b = (std::int64_t(clip.bottom()) - y) * dy;
    i0 = std::max(i0, std::min(a, b));
    i1 = std::min(i1, std::max(a, b));
  }
  if (i0 <= i1) fn(int(i0), int(i1));
}

QRect PointsRect(int x, int y, int dir, int i0, int i1) {
  const int dx = OutlineDX(dir), dy = OutlineDY(dir);
  const QPoint a(x + i0 * dx, y + i0 * dy), b(x + i1 * dx, y + i1 * dy);
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

}  // namespace

void PaintOutline(QPainter& painter, const TOutlineCode& code, int phase, const QRect& clip) {
  if (!code || clip.isEmpty()) return;
  const QColor colors[2] = {Qt::black, Qt::white};
  TOutlineReader reader(code);
  int x, y, dir, length;
  while (reader.NextOutline(x, y)) {
    while (reader.NextRun(dir, length)) {
      ClipRun(x, y, dir, length, clip, [&](int i0, int i1) {
        // Along a run x + y moves by one per point: the colour holds for
        // stretches of up to six points.
        const int step = OutlineDX(dir) + OutlineDY(dir);
        int i = i0;
        while (i <= i1) {
          const int s = Mod12(std::int64_t(x) + y + std::int64_t(i) * step + phase);
          const int same = step > 0 ? 6 - s % 6 : s % 6 + 1;
          const int last = std::min(i1, i + same - 1);
          painter.fillRect(PointsRect(x, y, dir, i, last), colors[s >= 6]);
          i = last + 1;
        }
      });
      x += OutlineDX(dir) * length;
      y += OutlineDY(dir) * length;
    }
  }
}

std::vector<QRect> OutlineUpdateRects(const TOutlineCode& code, const QRect& visible) {
  std::vector<QRect> rects;
  if (!code || visible.isEmpty()) return rects;
  QRect bounds;
  TOutlineReader reader(code);
  int x, y, dir, length;
  while (reader.NextOutline(x, y)) {
    while (reader.NextRun(dir, length)) {
      ClipRun(x, y, dir, length, visible, [&](int i0, int i1) {
        const QRect r = PointsRect(x, y, dir, i0, i1);
        bounds |= r;
        if (rects.size() <= 10) rects.push_back(r);
      });
      x += OutlineDX(dir) * length;
      y += OutlineDY(dir) * length;
    }
  }
  if (rects.size() > 10) rects.assign(1, bounds);
  return rects;
}

void DrawSelectionOutline(UDBuffer& buffer, bool advance) {
  if (!buffer.ZoomedOutline) return;
  TDocumentView* view = Shell().ViewOf(buffer);
  if (!view) return;
  if (advance) AntsPhase = (AntsPhase + 1) % 12;
  if (QPainter* canvas = view->PaintCanvas()) {
    PaintOutline(*canvas, buffer.ZoomedOutline, AntsPhase, view->PaintArea());
  } else {
    // Only the part in sight: the rest is painted when it is scrolled in.
    const QRect visible = view->VisibleArea();
    for (const QRect& r : OutlineUpdateRects(buffer.ZoomedOutline, visible)) view->UpdateArea(r);
  }
}

void ClearSelection(UDBuffer& buffer, bool undo) {
  if (!buffer.Outline) return;
  if (undo) PushUndo(&buffer, "DelSel", nullptr, buffer.SelLeft, buffer.SelTop, buffer.SelRight, buffer.SelBottom);
  Shell().SetActivityTimer(false);
  buffer.Outline.Free();
  buffer.ZoomedOutline.Free();
  buffer.Bool(1, ~SelectionBit);
  buffer.SetEmptySelectionBox();
  Shell().SetActivityTimer(true);
  InvalidateActiveView();
}

void UnionSelectionBox(UDBuffer& buffer, int left, int top, int right, int bottom) {
  if (buffer.SelectionBoxEmpty()) {
    buffer.SelLeft = left;
    buffer.SelTop = top;
    buffer.SelRight = right;
    buffer.SelBottom = bottom;
    return;
  }
  buffer.SelLeft = std::min(buffer.SelLeft, left);
  buffer.SelTop = std::min(buffer.SelTop, top);
  buffer.SelRight = std::max(buffer.SelRight, right);
  buffer.SelBottom = std::max(buffer.SelBottom, bottom);
}

void UpdateSelectionBox(UDBuffer& buffer) {
  buffer.SetEmptySelectionBox();
  if (!buffer.pixels || buffer.clip.Empty()) return;
  const rasteron::Rect c = buffer.clip;
  auto sel = [&](int x, int y) { return (*buffer.PixelAt(x, y) & SelectionBit) != 0; };
  auto rowHas = [&](int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
      if (sel(x, y)) return true;
    return false;
  };
  auto colHas = [&](int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      if (sel(x, y)) return true;
    return false;
  };
  int top = c.top;
  while (top <= c.bottom && !rowHas(top, c.left, c.right)) ++top;
  if (top > c.bottom) return;
  int left = c.left;
  while (!colHas(left, top, c.bottom)) ++left;
  int bottom = c.bottom;
  while (!rowHas(bottom, left, c.right)) --bottom;
  int right = c.right;
  while (!colHas(right, top, bottom)) --right;
  buffer.SelLeft = left;
  buffer.SelRight = right;
  buffer.SelTop = top;
  buffer.SelBottom = bottom;
}

}  // namespace pixmora
