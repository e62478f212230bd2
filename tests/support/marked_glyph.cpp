/*
 * Draws a small image pixel by pixel and wraps it in a bitmap parented to keeper.
 */
#include "tests/support/marked_glyph.h"

#include <QImage>

#include "platform/bitmaps.h"

namespace gallery {

platform::TBitmap* MarkedGlyph(QObject* keeper, QRgb mark) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(0xFFFF00FF);
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 14; ++x) {
      const bool edge = x == 2 || x == 13 || y == 2 || y == 13;
      // The diagonal itself is white: (3, 12) sums to 15 and takes the mark, (4, 12) sums to 16
      // and does not.
      image.setPixel(x, y, edge ? 0xFF000000 : (x + y < 16 ? mark : 0xFFFFFFFF));
    }
  auto* bitmap = new platform::TBitmap;
  bitmap->setParent(keeper);
  bitmap->SetImage(image);
  return bitmap;
}

}  // namespace gallery
