// TBuffer: the control that shows a Buffer at a rational zoom, painting only
// what needs painting straight from the buffer's pixels.
//
// The zoom is one 32-bit value: numerator f in the low 16 bits, denominator g
// in the high 16 bits, reduced; a stored 0 in either means 1. The view is cut
// into cells of f x f screen pixels, each showing g x g image pixels, and
// partly covered cells are drawn whole, so every image pixel covers the same
// screen pixels however the view is repainted: screen column X shows image
// column X * g / f (rounded down), as the mouse maps it back.
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QRect>

#include "app/shell.h"
#include "imaging/buffer.h"
#include "platform/customctrl.h"
#include "platform/dib.h"

namespace pixmora {

// ---- the zoom ratio (MakeZoom, ZoomNumerator and ZoomDenominator in app/shell.h) ----
// What SetZoom stores: reduced by the greatest common divisor, a denominator
// of 1 as 0; with a denominator of 0 the value as it stands.
std::uint32_t ReduceZoom(std::uint32_t zoom);

// ---- the cells of a paint rectangle ----
struct TZoomCells {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive cell columns and rows
  QRect screen;                          // the screen pixels of those cells
  rasteron::Rect source;                 // the image pixels they show, within the image
};
// The whole cells that cover the update rectangle at zoom f/g, for an image
// of the given size (the source is clipped to it and may be empty).
TZoomCells ZoomCells(const QRect& update, unsigned f, unsigned g, int imageWidth, int imageHeight);

// ---- the pixels ----
// Per-channel tables (red, green, blue) of gamma correction, 256 entries each.
struct TGammaTable {
  std::uint8_t red[256], green[256], blue[256];
};
// Fills the table that shows pixels encoded with these gammas (16.16) on a
// display of gamma 2.2; false when it would change nothing.
bool MakeGammaTable(std::uint32_t red, std::uint32_t green, std::uint32_t blue, TGammaTable& table);

// Renders the screen rectangle (view coordinates) of the buffer at zoom f/g
// into dest (rows of destStride pixels), every pixel opaque (0xFF top byte):
// screen pixel (X, Y) shows image pixel (X * g / f, Y * g / f) relative to
// the buffer's top-left; pixels beyond the image get background. Reads only
// pixels inside the buffer's rectangle.
void RenderZoomed(const rasteron::Buffer& buffer, unsigned f, unsigned g, const QRect& screen, std::uint32_t* dest,
                  std::ptrdiff_t destStride, std::uint32_t background, const TGammaTable* gamma = nullptr);

class TBuffer : public platform::TCustomControl, public TDocumentView {
  Q_OBJECT
  Q_PROPERTY(uint Zoom READ GetZoom WRITE SetZoom)
  Q_PROPERTY(bool Refresh READ Refresh WRITE SetRefresh)
  Q_PROPERTY(bool ICM READ ICM WRITE SetICM)
  Q_PROPERTY(bool UseGlobalICM READ UseGlobalICM WRITE SetUseGlobalICM)
  Q_PROPERTY(bool GammaCorr READ GammaCorr WRITE SetGammaCorr)
  Q_PROPERTY(bool UseGlobalGammaCorr READ UseGlobalGammaCorr WRITE SetUseGlobalGammaCorr)
public:
  explicit TBuffer(platform::TComponent* AOwner, QWidget* AParent = nullptr);
  ~TBuffer() override;

  // The buffer shown, not owned: whoever frees it detaches it first (or
  // destroys the view). Null shows the empty picture.
  rasteron::Buffer* GetBuffer() const { return buffer_; }
  void SetBuffer(rasteron::Buffer* Value);

  std::uint32_t GetZoom() const { return zoom_; }
  void SetZoom(std::uint32_t Value);

  // While false, paint requests draw nothing and the screen keeps what it had.
  bool Refresh() const { return refresh_; }
  void SetRefresh(bool v) { refresh_ = v; }
  bool ICM() const { return icm_; }
  void SetICM(bool v) { icm_ = v; }
  bool UseGlobalICM() const { return useGlobalICM_; }
  void SetUseGlobalICM(bool v) { useGlobalICM_ = v; }
  bool GammaCorr() const { return gammaCorr_; }
  void SetGammaCorr(bool v) { gammaCorr_ = v; }
  bool UseGlobalGammaCorr() const { return useGlobalGammaCorr_; }
  void SetUseGlobalGammaCorr(bool v) { useGlobalGammaCorr_ = v; }

  // This control's gamma values (16.16); copied from the global ones at construction.
  std::uint32_t GammaRed = 0, GammaGreen = 0, GammaBlue = 0;

  // The rectangle being painted; valid inside Paint (and OnPaint).
  QRect PaintRect() const { return paintRect_; }

  // TDocumentView.
  const rasteron::Buffer* ShownDocument() const override { return buffer_; }
  void InvalidateView() override { Invalidate(); }
  QPainter* PaintCanvas() const override { return Canvas(); }
  QRect PaintArea() const override { return paintRect_; }
  QRect VisibleArea() const override { return visibleRegion().boundingRect(); }
  void UpdateArea(const QRect& area) override { update(area); }

  // Called after the pixels, with Canvas set: where owners draw on top.
  platform::TNotifyEvent OnPaint;

  // Program-wide: the preferences "UseGamma", "UseDefGamma" and "FixRefresh",
  // and the gamma values computed from the preferences.
  static bool GlobalICM;
  static bool GlobalGammaCorr;
  static std::uint32_t GlobalGammaRed, GlobalGammaGreen, GlobalGammaBlue;
  // End points of the calibrated colour space (2.30 fixed point x, y, z):
  // those of the usual display, so only the gamma values change the picture.
  static const std::int32_t ciexyzRed[3], ciexyzGreen[3], ciexyzBlue[3];
  // Scale with the imaging library instead of the view's own sampling, for
  // zooms from 1/StretchPatchMin to StretchPatchMax.
  static bool StretchPatch;
  static int StretchPatchMin, StretchPatchMax;

  // The bitmap header of the last paint: the 40-byte form, or the 108-byte
  // form with the calibrated colour space when colour management with gamma
  // was on; its width is the buffer's stride and its height minus the image
  // rows of the last band drawn.
  const platform::TBitmapV4Header& DIBHeader() const { return header_; }

protected:
  // The empty picture when there is no buffer or it has no pixels; then OnPaint.
  void Paint() override;
  void paintEvent(QPaintEvent* event) override;
  // OnMouseEnter / OnMouseLeave, or else the notice goes to the parent control.
  void MouseEnter() override;
  void MouseLeave() override;

private:
  // Sets the header up for a paint; true when colour management is on.
  bool PrepareHeader();
  void PaintPixels(QPainter& painter, const QRect& rect, const TGammaTable* gamma);
  bool PaintStretchPatch(QPainter& painter, const QRect& screen, unsigned f, unsigned g, const TGammaTable* gamma);
  bool PaintDirect(QPainter& painter, const QRect& screen);
  // Renders the cells straight into the painter's surface, inside its clip;
  // false where a drawImage could change the pixels (then nothing is drawn).
  bool PaintZoomedDirect(QPainter& painter, const TZoomCells& cells, unsigned f, unsigned g);
  QImage& Scratch(int width, int height);

  rasteron::Buffer* buffer_ = nullptr;
  std::uint32_t zoom_ = 1;
  bool refresh_ = true;
  bool icm_ = false;
  bool useGlobalICM_ = true;
  bool gammaCorr_ = false;
  bool useGlobalGammaCorr_ = true;
  QRect paintRect_;
  platform::TBitmapV4Header header_;  // reused by every paint; keeps the last form
  QImage scratch_;                    // reused by every paint
};

// Class-library notices a view passes to its parent control.
constexpr unsigned CM_MOUSEENTER = 0xB013;
constexpr unsigned CM_MOUSELEAVE = 0xB014;

}  // namespace pixmora
