/*
 * Paints a clipped part of a filter's pixel map through a QPainter. The source rectangle is cut to
 * the map's bounds, then split into bands as tall as the fixed buffer allows; each band is
 * repacked as rows of blue, green, red and drawn before the next one overwrites it. The static
 * buffer is shared by all calls, so two must not run at once. The size of the last band layout
 * also goes into the host state's display header.
 */
#include "filters/psfilter/ps_display.h"

#include <algorithm>

#include <QImage>
#include <QPainter>

#include "filters/psfilter/ps_host_state.h"

namespace filters {

namespace {

constexpr std::int32_t BytesPerPixel = 3, MinColumnBytes = 3;

// Rows of the band are 24-bit, padded to 4 bytes as a DIB's are.
std::int32_t BandRowBytes(std::int32_t width) { return (BytesPerPixel * width + 3) & ~3; }

}  // namespace

std::int32_t DisplayBandHeight(std::int32_t width, std::int32_t rows) {
  if (width <= 0 || rows <= 0) return 0;
  // Width 10 needs 30 bytes, padded to 32; width 100 needs 300, so 109 rows fit. At width 10923 a
  // row takes 32772 bytes and the division gives 0.
  return std::min(DisplayBandBytes / BandRowBytes(width), rows);
}

std::int16_t DisplayPixels(const PSPixelMap* source, const PSRect* srcRect, std::int32_t dstRow, std::int32_t dstCol,
                           void* platformContext) {
  // Allocates nothing: one band buffer for the program.
  alignas(4) static std::uint8_t band[DisplayBandBytes];
  auto* painter = static_cast<QPainter*>(platformContext);
  if (!source || !srcRect || !painter || !source->baseAddr) return 0;
  // Only what lies within the map is read.
  const std::int32_t top = std::max(srcRect->top, source->bounds.top);
  const std::int32_t left = std::max(srcRect->left, source->bounds.left);
  const std::int32_t bottom = std::min(srcRect->bottom, source->bounds.bottom);
  const std::int32_t right = std::min(srcRect->right, source->bounds.right);
  // What clipping cut from the top and left moves the target as well: a source starting 10 columns
  // before the map is drawn 10 further right.
  dstRow += top - srcRect->top;
  dstCol += left - srcRect->left;
  const std::int32_t w = right - left, n = bottom - top;
  const std::int32_t bandRows = DisplayBandHeight(w, n);
  if (bandRows == 0 || source->colBytes < MinColumnBytes) return 0;
  const std::int32_t rowBytes = BandRowBytes(w);
  TDisplayHeader& header = HostState().display;
  header.width = w;
  header.height = -bandRows;  // top-down
  const auto* base = static_cast<const std::uint8_t*>(source->baseAddr);
  for (std::int32_t y = top; y < bottom; y += bandRows) {
    const std::int32_t rows = std::min(bandRows, bottom - y);
    for (std::int32_t r = 0; r < rows; ++r) {
      std::uint8_t* out = band + std::int64_t(r) * rowBytes;
      const std::uint8_t* in = base + std::int64_t(y + r - source->bounds.top) * source->rowBytes +
                               std::int64_t(left - source->bounds.left) * source->colBytes;
      for (std::int32_t x = 0; x < w; ++x, in += source->colBytes) {
        *out++ = in[2 * source->planeBytes];  // stored blue, green, red
        *out++ = in[source->planeBytes];
        *out++ = in[0];
      }
    }
    // The image wraps the band without copying it, so it must be drawn before the next round
    // refills the band.
    const QImage image(band, w, rows, rowBytes, QImage::Format_BGR888);
    painter->drawImage(QPoint(dstCol, dstRow), image);
    dstRow += rows;
  }
  return 0;
}

}  // namespace filters
