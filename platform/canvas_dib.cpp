// TCanvas::StretchDIBits: a device-independent bitmap drawn scaled, as the
// printing code hands its pixels to the page.
#include <cstdlib>

#include <QImage>
#include <QTransform>

#include "platform/canvas.h"

namespace platform {

int TCanvas::StretchDIBits(int XDest, int YDest, int DestWidth, int DestHeight, int XSrc, int YSrc, int SrcWidth,
                           int SrcHeight, const void* Bits, const TBitmapV4Header& Info, unsigned Usage, unsigned Rop) {
  if (!HandleAllocated() || !Bits) return GDI_ERROR;
  if (Info.Size < DIB_INFO_HEADER_SIZE || Info.Planes != 1 || Info.BitCount != 24 || Info.Compression != DIB_BI_RGB ||
      Usage != DIB_RGB_COLORS || Rop != SRCCOPY)
    return GDI_ERROR;
  const int width = Info.Width, height = std::abs(Info.Height);
  if (width <= 0 || height <= 0 || SrcWidth <= 0 || SrcHeight <= 0 || DestWidth <= 0 || DestHeight <= 0)
    return GDI_ERROR;
  const QRect source = QRect(XSrc, YSrc, SrcWidth, SrcHeight) & QRect(0, 0, width, height);
  if (source.isEmpty()) return GDI_ERROR;
  const qsizetype rowBytes = (qsizetype(width) * 3 + 3) / 4 * 4;
  // A view on the caller's rows (blue, green, red bytes), copied only for the
  // part drawn; a bottom-up bitmap's rows run upward on the page.
  const QImage rows(static_cast<const uchar*>(Bits), width, height, rowBytes, QImage::Format_BGR888);
  QImage part = rows.copy(source);
  if (Info.Height > 0) part = part.mirrored(false, true);
  const QRect target(XDest, YDest, DestWidth, DestHeight);
  Paint([&](QPainter& p) { p.drawImage(target, part); });
  return source.height();
}

}  // namespace platform
