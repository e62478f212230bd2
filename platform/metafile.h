// Metafiles: a paint device that records what is drawn on it, in the
// pixels of a reference device, and plays it back onto any painter.
//
// QPicture would do, but it serialises every image it records (as PNG) and
// decodes it again on every play: seconds for a photograph on a page. This
// one keeps the drawing calls in memory, images as copies taken when drawn.
#pragma once

#include <memory>
#include <vector>

#include <QPaintDevice>
#include <QSize>

#include "platform/canvas.h"

class QPainter;

namespace platform {

class TMetafile : public QPaintDevice {
public:
  // Width and Height in reference pixels; DpiX and DpiY are the reference
  // device's, so fonts given in points come out at its size.
  TMetafile(int Width, int Height, int DpiX, int DpiY);
  ~TMetafile() override;
  TMetafile(const TMetafile&) = delete;
  TMetafile& operator=(const TMetafile&) = delete;

  int Width() const { return size_.width(); }
  int Height() const { return size_.height(); }
  int DpiX() const { return dpiX_; }
  int DpiY() const { return dpiY_; }
  // The number of drawing calls recorded (state changes not counted).
  int RecordCount() const;

  // Replays the recording onto Painter, under its current transformation.
  void Play(QPainter& Painter) const;

  QPaintEngine* paintEngine() const override;

protected:
  int metric(PaintDeviceMetric metric) const override;

private:
  class Engine;
  struct Record;
  std::vector<Record> records_;
  std::unique_ptr<Engine> engine_;
  QSize size_;
  int dpiX_;
  int dpiY_;
};

// A canvas that records onto a metafile with its own painter for as long as
// it exists; freeing it completes the metafile.
class TMetafileCanvas : public TCanvas {
public:
  explicit TMetafileCanvas(TMetafile* Metafile);
  ~TMetafileCanvas() override;

  TMetafile* Metafile() const { return metafile_; }

private:
  TMetafile* metafile_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace platform
