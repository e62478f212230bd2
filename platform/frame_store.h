// What a window's own frame holds of its pixels: a paint device of the whole
// window's size that keeps only the part that shows, the non-client area -
// a band across the top through the caption, one across the bottom, and a
// strip on either side of the client area - so a large window holds a few
// rows of pixels rather than an image of its size.
//
// A painter on it works at window coordinates as on a window-sized image:
// each primitive, with the painter's state, is passed on to a raster painter
// on every part, translated to the part's place, so each part gets the very
// pixels the window-sized image would have there. What falls on the client
// area is not kept.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QRect>

class QPainter;

namespace platform {

class TFrameStoreEngine;

class TFrameStore : public QPaintDevice {
public:
  TFrameStore();
  ~TFrameStore() override;
  TFrameStore(const TFrameStore&) = delete;
  TFrameStore& operator=(const TFrameStore&) = delete;

  // Lays the parts out for a window of Size whose client area is Client
  // (window coordinates). At the same size what the old parts held stays
  // where a new part covers it; the rest is filled with Fill. Returns
  // whether anything changed; nothing does while a painter is on the store.
  bool Layout(QSize Size, const QRect& Client, const QColor& Fill);
  QSize Size() const { return size_; }
  QRect Client() const { return client_; }

  // Draws what is kept at window coordinates.
  void Show(QPainter& Painter) const;
  // A window-sized picture of it, Fill where nothing is kept.
  QImage Compose(const QColor& Fill) const;
  // The bytes of pixels held.
  std::size_t Bytes() const;

  QPaintEngine* paintEngine() const override;

protected:
  int metric(PaintDeviceMetric Metric) const override;

private:
  friend class TFrameStoreEngine;
  struct TPart {
    QPoint At;
    QImage Image;
  };
  // A one-pixel image that answers the metrics a window-sized image would
  // (its resolution, so text has the size it has on an image).
  struct TMetrics : QImage {
    TMetrics() : QImage(1, 1, QImage::Format_RGB32) {}
    int Of(PaintDeviceMetric Metric) const { return QImage::metric(Metric); }
  };

  QSize size_{1, 1};
  QRect client_;
  std::vector<TPart> parts_;
  TMetrics metrics_;
  std::unique_ptr<TFrameStoreEngine> engine_;
};

}  // namespace platform
