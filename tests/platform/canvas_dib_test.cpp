// StretchDIBits: a 24-bit bitmap's rows, bottom-up or top-down, scaled onto
// a canvas without smoothing; other forms and a canvas without a target fail.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <QImage>

#include "platform/canvas.h"

namespace canvas_dib_test {

using namespace platform;

namespace {

// A 3 x 2 bitmap, padded to 12-byte rows; memory row 0 is blue, green, red
// and row 1 white, black, grey.
struct SmallDib {
  std::vector<std::uint8_t> bits = {255, 0,   0,   0, 255, 0, 0,   0,   255, 0xEE, 0xEE, 0xEE,
                                    255, 255, 255, 0, 0,   0, 128, 128, 128, 0xEE, 0xEE, 0xEE};
  TBitmapV4Header info;
  SmallDib() {
    info.Width = 3;
    info.Height = 2;
    info.BitCount = 24;
  }
};

QImage Target() {
  QImage image(12, 8, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  return image;
}

TEST(CanvasDib, DrawsABottomUpBitmapUprightAndScaled) {
  SmallDib dib;
  QImage image = Target();
  TCanvas canvas;
  canvas.SetDevice(&image);
  EXPECT_EQ(canvas.StretchDIBits(0, 0, 6, 4, 0, 0, 3, 2, dib.bits.data(), dib.info, DIB_RGB_COLORS, SRCCOPY), 2);
  // Memory row 1 is the top row; each pixel became 2 x 2.
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(3, 1), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(5, 1), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(1, 2), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(2, 3), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(5, 3), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(6, 0), qRgb(255, 0, 255));
  EXPECT_EQ(image.pixel(0, 4), qRgb(255, 0, 255));
}

TEST(CanvasDib, TopDownRowsAndAPartOfTheBitmap) {
  SmallDib dib;
  dib.info.Height = -2;
  QImage image = Target();
  TCanvas canvas;
  canvas.SetDevice(&image);
  EXPECT_EQ(canvas.StretchDIBits(4, 4, 2, 2, 1, 0, 2, 1, dib.bits.data(), dib.info, DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(image.pixel(4, 4), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(3, 4), qRgb(255, 0, 255));
}

TEST(CanvasDib, FailsWithoutATargetOrForABitmapOfAnotherForm) {
  SmallDib dib;
  TCanvas idle;
  EXPECT_EQ(idle.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, dib.bits.data(), dib.info, DIB_RGB_COLORS, SRCCOPY), GDI_ERROR);
  QImage image = Target();
  TCanvas canvas;
  canvas.SetDevice(&image);
  TBitmapV4Header bits32 = dib.info;
  bits32.BitCount = 32;
  TBitmapV4Header compressed = dib.info;
  compressed.Compression = 1;
  TBitmapV4Header empty = dib.info;
  empty.Width = 0;
  for (const TBitmapV4Header& h : {bits32, compressed, empty})
    EXPECT_EQ(canvas.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, dib.bits.data(), h, DIB_RGB_COLORS, SRCCOPY), GDI_ERROR);
  EXPECT_EQ(canvas.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, dib.bits.data(), dib.info, 1, SRCCOPY), GDI_ERROR);
  EXPECT_EQ(canvas.StretchDIBits(0, 0, 3, 2, 5, 5, 3, 2, dib.bits.data(), dib.info, DIB_RGB_COLORS, SRCCOPY),
            GDI_ERROR);
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 255));
}

}  // namespace

}  // namespace canvas_dib_test
