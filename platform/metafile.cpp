/*
 * Records painting as a list of closures and replays it on another painter. A QPainter opened on
 * the metafile drives the engine, which appends a record for each changed piece of state and each
 * drawing call, holding copies of the values. Play runs the list in order, so a drawing finds the
 * pen, font and clip recorded before it. Images pass through a set of reduced copies to make small
 * previews quick.
 */
#include "platform/metafile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

namespace platform {

// One recorded call: replayed with the painter's transformation at the start
// of the play as the base of every recorded one.
struct TMetafile::Record {
  // State records and drawing records share this form; of the two, state records are the ones that
  // use base.
  std::function<void(QPainter&, const QTransform& base)> play;
  // Tells a drawing call from a state change, for RecordCount.
  bool draws;
};

namespace metafile_detail {

// A large image with copies reduced 4, 16, 64 ... times, nearest pixel, so
// that a preview draws a page's photograph from a copy near its own size
// instead of picking pixels out of the whole image.
class Pyramid {
public:
  explicit Pyramid(QImage image) : full_(std::move(image)) {
    // Reduce copies pixels as 32-bit words, so other depths get no levels, nor do images with a
    // side under MinSide.
    const bool wide = full_.depth() == 32 && std::min(full_.width(), full_.height()) >= MinSide;
    // For 4000 by 3000 the shorter side gives 750 at 4 and 187 at 16, but 46 at 64, below
    // MinLevel: two levels, 1000 by 750 and 250 by 188.
    for (int f = Step; wide && std::min(full_.width(), full_.height()) / f >= MinLevel; f *= Step)
      levels_.push_back(Reduce(f));
  }

  void Draw(QPainter& p, const QRectF& r, const QRectF& from, Qt::ImageConversionFlags flags) const {
    const QTransform t = p.combinedTransform();
    // The levels suit plain moves and scaling, where m11 and m22 are the whole scale. Smooth
    // drawing, rotation and shear use the full image, and an empty source must not reach the
    // division below.
    if (levels_.empty() || p.testRenderHint(QPainter::SmoothPixmapTransform) || t.type() > QTransform::TxScale ||
        from.isEmpty())
      return p.drawImage(r, full_, from, flags);
    // Device pixels per image pixel; a level is used while it still has
    // at least as many pixels as the device shows.
    const double s =
        std::max(std::abs(t.m11()) * r.width() / from.width(), std::abs(t.m22()) * r.height() / from.height());
    const QImage* image = &full_;
    int f = 1;
    // An image 4000 wide shown on 500 device pixels has s = 0.125. Level 4 gives 0.5 and is taken;
    // level 16 would give 2, fewer pixels than the device shows, so the loop stops with 1000
    // pixels.
    for (const QImage& level : levels_) {
      if (s * f * Step > 1) break;
      f *= Step;
      image = &level;
    }
    // Pixel x of a level is pixel x * f of the full image, so the source rectangle shrinks by the
    // same f.
    p.drawImage(r, *image, QRectF(from.x() / f, from.y() / f, from.width() / f, from.height() / f), flags);
  }

private:
  static constexpr int Step = 4, MinSide = 1024, MinLevel = 64;

  QImage Reduce(int f) const {
    // Rounded up so the right and bottom remainders keep a pixel. Width 10 at 4 gives 3, and the
    // last one reads pixel 8, still inside the row.
    const int w = (full_.width() + f - 1) / f, h = (full_.height() + f - 1) / f;
    QImage level(w, h, full_.format());
    for (int y = 0; y < h; ++y) {
      const auto* src = reinterpret_cast<const quint32*>(full_.constScanLine(y * f));
      auto* dst = reinterpret_cast<quint32*>(level.scanLine(y));
      for (int x = 0; x < w; ++x) dst[x] = src[x * f];
    }
    return level;
  }

  QImage full_;
  std::vector<QImage> levels_;
};

}  // namespace metafile_detail

using metafile_detail::Pyramid;

class TMetafile::Engine : public QPaintEngine {
public:
  // AllFeatures keeps QPainter from emulating operations it would take the engine to lack, so they
  // are recorded as they were asked for.
  explicit Engine(TMetafile* metafile) : QPaintEngine(AllFeatures), mf_(metafile) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return User; }

  void updateState(const QPaintEngineState& s) override {
    // QPainter flags what changed since the last call, and only that is recorded. Each value is
    // captured by copy, because the state object goes on changing after the record is made.
    const DirtyFlags f = s.state();
    // The transformation first: a clip is given in the coordinates it sets.
    if (f & DirtyTransform) {
      const QTransform t = s.transform();
      // Recorded transformation first, then the base: with a recorded scale of 2 and a base shift
      // of 100, x = 10 lands at 120. It replaces the painter's transformation, so records do not
      // pile up on one another.
      State([t](QPainter& p, const QTransform& base) { p.setTransform(t * base); });
    }
    if (f & DirtyPen) State([v = s.pen()](QPainter& p, const QTransform&) { p.setPen(v); });
    if (f & DirtyBrush) State([v = s.brush()](QPainter& p, const QTransform&) { p.setBrush(v); });
    if (f & DirtyBrushOrigin) State([v = s.brushOrigin()](QPainter& p, const QTransform&) { p.setBrushOrigin(v); });
    if (f & DirtyBackground) State([v = s.backgroundBrush()](QPainter& p, const QTransform&) { p.setBackground(v); });
    if (f & DirtyBackgroundMode)
      State([v = s.backgroundMode()](QPainter& p, const QTransform&) { p.setBackgroundMode(v); });
    if (f & DirtyFont) State([v = Resolved(s.font())](QPainter& p, const QTransform&) { p.setFont(v); });
    if (f & DirtyHints)
      State([v = s.renderHints()](QPainter& p, const QTransform&) {
        // setRenderHints changes just the hints it is given, so the old ones are switched off
        // before the recorded set goes on.
        p.setRenderHints(p.renderHints(), false);
        p.setRenderHints(v, true);
      });
    if (f & DirtyCompositionMode)
      State([v = s.compositionMode()](QPainter& p, const QTransform&) { p.setCompositionMode(v); });
    if (f & DirtyOpacity) State([v = s.opacity()](QPainter& p, const QTransform&) { p.setOpacity(v); });
    if (f & DirtyClipRegion)
      State([v = s.clipRegion(), op = s.clipOperation()](QPainter& p, const QTransform&) { p.setClipRegion(v, op); });
    if (f & DirtyClipPath)
      State([v = s.clipPath(), op = s.clipOperation()](QPainter& p, const QTransform&) { p.setClipPath(v, op); });
    // Follows the clip itself, because QPainter's clip setters turn clipping on and would undo a
    // recorded "off".
    if (f & DirtyClipEnabled) State([v = s.isClipEnabled()](QPainter& p, const QTransform&) { p.setClipping(v); });
  }

  void drawRects(const QRectF* rects, int count) override {
    // The array belongs to the caller and is good for this call alone, so the record takes its own
    // copy, as the other array calls below do.
    Draw([v = std::vector<QRectF>(rects, rects + count)](QPainter& p) { p.drawRects(v.data(), int(v.size())); });
  }
  void drawLines(const QLineF* lines, int count) override {
    Draw([v = std::vector<QLineF>(lines, lines + count)](QPainter& p) { p.drawLines(v.data(), int(v.size())); });
  }
  void drawEllipse(const QRectF& r) override {
    Draw([r](QPainter& p) { p.drawEllipse(r); });
  }
  void drawPath(const QPainterPath& path) override {
    Draw([path](QPainter& p) { p.drawPath(path); });
  }
  void drawPoints(const QPointF* points, int count) override {
    Draw([v = std::vector<QPointF>(points, points + count)](QPainter& p) { p.drawPoints(v.data(), int(v.size())); });
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    Draw([v = std::vector<QPointF>(points, points + count), mode](QPainter& p) {
      const int n = int(v.size());
      // The fill rule travels with the call, not with the painter's state; a polyline is neither
      // closed nor filled.
      switch (mode) {
        case OddEvenMode: p.drawPolygon(v.data(), n, Qt::OddEvenFill); break;
        case WindingMode: p.drawPolygon(v.data(), n, Qt::WindingFill); break;
        case ConvexMode: p.drawConvexPolygon(v.data(), n); break;
        case PolylineMode: p.drawPolyline(v.data(), n); break;
      }
    });
  }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    Draw([r, pm, sr](QPainter& p) { p.drawPixmap(r, pm, sr); });
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& offset) override {
    Draw([r, pm, offset](QPainter& p) { p.drawTiledPixmap(r, pm, offset); });
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override {
    // A copy: the image may lie over memory its owner changes afterwards.
    const QRect part = sr.toAlignedRect().intersected(image.rect());
    // Shared because std::function must be copyable; copies of the record then use one pyramid,
    // built once while recording.
    auto pyramid = std::make_shared<Pyramid>(image.copy(part));
    const QRectF from = sr.translated(-part.topLeft());
    Draw([r, pyramid, from, flags](QPainter& p) { pyramid->Draw(p, r, from, flags); });
  }
  void drawTextItem(const QPointF& pos, const QTextItem& item) override {
    Draw([pos, text = item.text(), font = Resolved(item.font())](QPainter& p) {
      // The text's font may differ from the recorded state's, so the painter gets its own back for
      // the drawings that follow.
      const QFont old = p.font();
      p.setFont(font);
      p.drawText(pos, text);
      p.setFont(old);
    });
  }

private:
  // A font in points gets its pixel size on the reference device, so a play
  // on another device draws it at the same size in recorded pixels.
  QFont Resolved(QFont font) const {
    // At 96 dpi 12 points become 16 pixels, at 600 dpi 100. A font already in pixels is left
    // alone, and the result is at least 1.
    if (font.pixelSize() <= 0) font.setPixelSize(qMax(1, qRound(font.pointSizeF() * mf_->dpiY_ / 72.0)));
    return font;
  }
  void State(std::function<void(QPainter&, const QTransform&)> f) { mf_->records_.push_back({std::move(f), false}); }
  void Draw(std::function<void(QPainter&)> f) {
    mf_->records_.push_back({[f = std::move(f)](QPainter& p, const QTransform&) { f(p); }, true});
  }

  TMetafile* mf_;
};

// A size below 1 becomes 1 and a resolution of 0 or less becomes 96, so metric never divides by
// zero.
TMetafile::TMetafile(int Width, int Height, int DpiX, int DpiY)
    : engine_(std::make_unique<Engine>(this)),
      size_(qMax(1, Width), qMax(1, Height)),
      dpiX_(DpiX > 0 ? DpiX : 96),
      dpiY_(DpiY > 0 ? DpiY : 96) {}

// Defined here, where Engine is complete, as the unique_ptr needs to delete it.
TMetafile::~TMetafile() = default;

QPaintEngine* TMetafile::paintEngine() const { return engine_.get(); }

int TMetafile::RecordCount() const {
  int n = 0;
  for (const Record& r : records_) n += r.draws;
  return n;
}

void TMetafile::Play(QPainter& Painter) const {
  // Taken once, before any record changes it, so the caller's offset and scale apply to the whole
  // play. The save and restore around the loop give the painter back with its own state.
  const QTransform base = Painter.worldTransform();
  Painter.save();
  for (const Record& r : records_) r.play(Painter, base);
  Painter.restore();
}

int TMetafile::metric(PaintDeviceMetric m) const {
  switch (m) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    // Millimetres follow from pixels and resolution: 960 pixels at 96 dpi make 254.
    case PdmWidthMM: return qRound(size_.width() * 25.4 / dpiX_);
    case PdmHeightMM: return qRound(size_.height() * 25.4 / dpiY_);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX: return dpiX_;
    case PdmDpiY:
    case PdmPhysicalDpiY: return dpiY_;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 0;
  }
}

// The painter stays open on the metafile for the canvas's whole life, so the metafile must outlive
// the canvas.
TMetafileCanvas::TMetafileCanvas(TMetafile* Metafile)
    : metafile_(Metafile), painter_(std::make_unique<QPainter>(Metafile)) {
  SetPainter(painter_.get());
}

TMetafileCanvas::~TMetafileCanvas() {
  // The canvas lets go of the painter before it ends, so it never holds one that is finished.
  SetPainter(nullptr);
  painter_->end();
}

}  // namespace platform
