#include "platform/frame_store.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

namespace platform {

// Passes every primitive and every change of state on to a raster painter per
// part. With all features declared, QPainter hands the primitives over in
// its own coordinates with the whole state (transform, clips as it replays
// them at a restore), so each part's painter does what the one on a
// window-sized image would do, shifted by the part's place.
class TFrameStoreEngine final : public QPaintEngine {
public:
  explicit TFrameStoreEngine(TFrameStore& store) : QPaintEngine(AllFeatures), store_(store) {}

  bool begin(QPaintDevice*) override {
    count_ = 0;
    for (TFrameStore::TPart& part : store_.parts_) {
      if (part.Image.isNull() || !painters_[count_].begin(&part.Image)) continue;
      places_[count_] = QRect(part.At, part.Image.size());
      // The window's coordinates until the painter sets a transform of its own.
      painters_[count_].setTransform(QTransform::fromTranslate(-part.At.x(), -part.At.y()));
      pending_[count_] = {};
      ++count_;
    }
    return true;
  }

  bool end() override {
    for (int i = 0; i < count_; ++i) painters_[i].end();
    count_ = 0;
    return true;
  }

  Type type() const override { return User; }

  // A part's painter takes the changes only when it draws: a fill of one
  // column of the caption changes the pen and the brush twice, and only the
  // band draws it. Clips are taken at once, with the transform they were set
  // under: they build on each other.
  void updateState(const QPaintEngineState& s) override {
    const DirtyFlags f = s.state();
    for (int i = 0; i < count_; ++i) {
      pending_[i] |= f & ~kClip;
      if (!(f & kClip)) continue;
      // What the clip is set under (at a restore, a state of the past); the
      // painter's own state is taken again before it next draws.
      const DirtyFlags held = pending_[i] | DirtyTransform;
      Take(i, s, held);
      if (f & DirtyClipPath) painters_[i].setClipPath(s.clipPath(), s.clipOperation());
      if (f & DirtyClipRegion) painters_[i].setClipRegion(s.clipRegion(), s.clipOperation());
      if (f & DirtyClipEnabled) painters_[i].setClipping(s.isClipEnabled());
      pending_[i] = held;
    }
  }

  void drawRects(const QRect* rects, int count) override {
    // A fill of a solid colour (QPainter::fillRect's way here) goes the raster
    // painter's own way for it, without a change of its pen and brush.
    const bool outlined = !state || state->pen().style() != Qt::NoPen;
    const QBrush brush = state ? state->brush() : QBrush();
    if (!outlined && brush.style() == Qt::SolidPattern && state->transform().type() <= QTransform::TxTranslate) {
      const QColor colour = brush.color();
      Each(
          Filled(rects, count, false),
          [&](QPainter& p) {
            for (int n = 0; n < count; ++n) p.fillRect(rects[n], colour);
          },
          ~DirtyFlags(DirtyPen | DirtyBrush | DirtyBrushOrigin));
      return;
    }
    Each(Filled(rects, count, outlined), [&](QPainter& p) { p.drawRects(rects, count); });
  }
  void drawRects(const QRectF* rects, int count) override {
    const bool outlined = !state || state->pen().style() != Qt::NoPen;
    Each(Filled(rects, count, outlined), [&](QPainter& p) { p.drawRects(rects, count); });
  }
  void drawLines(const QLine* lines, int count) override {
    Each(All(), [&](QPainter& p) { p.drawLines(lines, count); });
  }
  void drawLines(const QLineF* lines, int count) override {
    Each(All(), [&](QPainter& p) { p.drawLines(lines, count); });
  }
  void drawEllipse(const QRectF& r) override {
    Each(All(), [&](QPainter& p) { p.drawEllipse(r); });
  }
  void drawEllipse(const QRect& r) override {
    Each(All(), [&](QPainter& p) { p.drawEllipse(r); });
  }
  void drawPath(const QPainterPath& path) override {
    Each(All(), [&](QPainter& p) { p.drawPath(path); });
  }
  void drawPoints(const QPointF* points, int count) override {
    Each(All(), [&](QPainter& p) { p.drawPoints(points, count); });
  }
  void drawPoints(const QPoint* points, int count) override {
    Each(All(), [&](QPainter& p) { p.drawPoints(points, count); });
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    Each(All(), [&](QPainter& p) { Polygon(p, points, count, mode); });
  }
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    Each(All(), [&](QPainter& p) { Polygon(p, points, count, mode); });
  }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    Each(Covered(r), [&](QPainter& p) { p.drawPixmap(r, pm, sr); });
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override {
    Each(Covered(r), [&](QPainter& p) { p.drawTiledPixmap(r, pm, s); });
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override {
    Each(Covered(r), [&](QPainter& p) { p.drawImage(r, image, sr, flags); });
  }
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    // Straight to the part's engine, which has the painter's state: the
    // painter on the store has drawn the item's background and lines.
    Each(All(), [&](QPainter& p) { p.paintEngine()->drawTextItem(at, item); });
  }

private:
  // Where a primitive may put pixels (device coordinates); null: anywhere.
  struct TReach {
    bool Anywhere = true;
    QRectF Rect;
  };
  static TReach All() { return {}; }
  // A rectangle's pixels, smoothing's neighbours included.
  TReach Covered(const QRectF& r) const {
    if (!state) return All();
    return {false, state->transform().mapRect(r).adjusted(-2, -2, 2, 2)};
  }
  // Rectangles without an outline reach no further than themselves.
  template <class R>
  TReach Filled(const R* rects, int count, bool outlined) const {
    if (outlined || count <= 0) return All();
    QRectF bounds;
    for (int i = 0; i < count; ++i) bounds |= QRectF(rects[i]);
    return Covered(bounds);
  }
  // Draws on every part the primitive may reach, with the state it needs
  // (Needed) taken first.
  template <class F>
  void Each(const TReach& reach, F draw, DirtyFlags Needed = AllDirty) {
    for (int i = 0; i < count_; ++i) {
      if (!reach.Anywhere && !reach.Rect.intersects(QRectF(places_[i]))) continue;
      if ((pending_[i] & Needed) && state) Take(i, *state, pending_[i] & Needed);
      pending_[i] &= ~Needed;
      draw(painters_[i]);
    }
  }
  void Take(int i, const QPaintEngineState& s, DirtyFlags f) {
    QPainter& p = painters_[i];
    if (f & DirtyTransform) p.setTransform(s.transform() * QTransform::fromTranslate(-places_[i].x(), -places_[i].y()));
    if (f & DirtyPen) p.setPen(s.pen());
    if (f & DirtyBrush) p.setBrush(s.brush());
    if (f & DirtyBrushOrigin) p.setBrushOrigin(s.brushOrigin());
    if (f & DirtyBackground) p.setBackground(s.backgroundBrush());
    if (f & DirtyBackgroundMode) p.setBackgroundMode(s.backgroundMode());
    if (f & DirtyFont) p.setFont(s.font());
    if (f & DirtyHints) {
      p.setRenderHints(~s.renderHints(), false);
      p.setRenderHints(s.renderHints(), true);
    }
    if (f & DirtyCompositionMode) p.setCompositionMode(s.compositionMode());
    if (f & DirtyOpacity) p.setOpacity(s.opacity());
  }

  static constexpr DirtyFlags kClip = DirtyFlags(DirtyClipPath | DirtyClipRegion | DirtyClipEnabled);
  template <class P>
  static void Polygon(QPainter& p, const P* points, int count, PolygonDrawMode mode) {
    switch (mode) {
      case PolylineMode: p.drawPolyline(points, count); break;
      case OddEvenMode: p.drawPolygon(points, count, Qt::OddEvenFill); break;
      case WindingMode: p.drawPolygon(points, count, Qt::WindingFill); break;
      case ConvexMode: p.drawConvexPolygon(points, count); break;
    }
  }

  TFrameStore& store_;
  std::array<QPainter, 4> painters_;
  std::array<QRect, 4> places_;
  std::array<DirtyFlags, 4> pending_{};
  int count_ = 0;
};

TFrameStore::TFrameStore() : engine_(std::make_unique<TFrameStoreEngine>(*this)) {}

TFrameStore::~TFrameStore() = default;

QPaintEngine* TFrameStore::paintEngine() const { return engine_.get(); }

int TFrameStore::metric(PaintDeviceMetric Metric) const {
  switch (Metric) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    case PdmWidthMM: return qRound(size_.width() * 1000 / qreal(metrics_.dotsPerMeterX()));
    case PdmHeightMM: return qRound(size_.height() * 1000 / qreal(metrics_.dotsPerMeterY()));
    default: return metrics_.Of(Metric);
  }
}

bool TFrameStore::Layout(QSize Size, const QRect& Client, const QColor& Fill) {
  // The parts' painters draw on the images: they stay while one paints.
  if (paintingActive()) return false;
  const QRect whole(QPoint(0, 0), Size);
  const QRect client = Client & whole;
  if (Size == size_ && client == client_ && !parts_.empty()) return false;
  std::vector<TPart> old;
  if (Size == size_) old.swap(parts_);
  parts_.clear();
  size_ = Size;
  client_ = client;
  auto add = [&](const QRect& r) {
    if (r.isEmpty()) return;
    TPart part{r.topLeft(), QImage(r.size(), QImage::Format_RGB32)};
    if (part.Image.isNull()) return;  // no memory: nothing is kept there
    part.Image.fill(Fill);
    QPainter p;
    for (const TPart& was : old)
      if (QRect(was.At, was.Image.size()).intersects(r)) {
        if (!p.isActive()) p.begin(&part.Image);
        p.drawImage(was.At - r.topLeft(), was.Image);
      }
    parts_.push_back(std::move(part));
  };
  if (client.isEmpty()) {
    add(whole);
  } else {
    add(QRect(0, 0, Size.width(), client.top()));
    add(QRect(0, client.top(), client.left(), client.height()));
    add(QRect(client.right() + 1, client.top(), Size.width() - client.right() - 1, client.height()));
    add(QRect(0, client.bottom() + 1, Size.width(), Size.height() - client.bottom() - 1));
  }
  return true;
}

void TFrameStore::Show(QPainter& Painter) const {
  for (const TPart& part : parts_) Painter.drawImage(part.At, part.Image);
}

QImage TFrameStore::Compose(const QColor& Fill) const {
  QImage image(size_, QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(Fill);
  QPainter p(&image);
  Show(p);
  return image;
}

std::size_t TFrameStore::Bytes() const {
  std::size_t n = 0;
  for (const TPart& part : parts_) n += std::size_t(part.Image.sizeInBytes());
  return n;
}

}  // namespace platform
