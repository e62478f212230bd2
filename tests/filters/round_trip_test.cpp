// The file round trip: the photograph through the invert component by the
// host layer, saved as PNG in the build folder for looking at.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "filters/components/component_run_once.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "tests/filters/plugins/recorder_host.h"
#include "tests/support/data.h"

namespace round_trip_test {

using rasteron::Buffer;

TEST(ComponentRoundTrip, InvertsTheSelectionInsideTheRectangleAndNothingElse) {
  Buffer image;
  ASSERT_TRUE(rasteron::GFXFile::Load(image, test_support::DataPath("tools/photo.jpg"), nullptr, 0, nullptr));
  const int w = image.Width(), h = image.Height();
  ASSERT_EQ(w, 210);
  // Rows back to back, as the protocol has them.
  std::vector<std::uint32_t> before(std::size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Keeps the 24 colour bits and clears the top byte, which leaves room for the flags set
      // below.
      std::uint32_t p = *image.PixelAt(image.clip.left + x, image.clip.top + y) & 0xFFFFFF;
      // Selected: a disc; a transparent flag on a band across it.
      const int dx = x - 100, dy = y - 70;
      // The disc reaches 54 pixels from its centre, so it starts at y 16, above the rectangle's
      // top at 20, while the rectangle's corners lie outside the disc. Neither limit alone gives
      // the expected result.
      if (dx * dx + dy * dy < 55 * 55) p |= PXC_SELECTION_BIT;
      if (y >= 60 && y < 66) p |= PXC_TRANSPARENT_PIXEL;
      before[std::size_t(y) * w + x] = p;
    }
  // The target starts as a copy of the source, so a pixel the component leaves unwritten still
  // compares equal to its old value.
  std::vector<std::uint32_t> src = before, dst = before;
  PXCPARAMS params{};
  params.Src = src.data();
  params.Dst = dst.data();
  params.Width = w;
  params.Height = h;
  // Both corners belong to the rectangle: it covers 131 columns and 91 rows, as the check below
  // counts them.
  params.X1 = 40, params.Y1 = 20, params.X2 = 170, params.Y2 = 110;
  params.SelMask = 1;
  params.Final = 1;
  unsigned char values[PXC_HOST_VALUES_SIZE] = {};
  test_support::ClearRecords();
  const std::string path = test_support::ComponentPath("invert");
  const filters::TRunOutcome outcome = filters::RunComponentOnce(path, params, values);
  ASSERT_TRUE(outcome.Loaded) << outcome.Reason;
  EXPECT_FALSE(outcome.Fault) << outcome.Fault.Text;
  const std::vector<std::int32_t> commands = {PXC_INIT, 3 /* its fields */, PXC_SETPARAMS, PXC_PROCESS, PXC_DONE};
  EXPECT_EQ(test_support::RecordedCommands("invert"), commands);
  // RTLD_NOLOAD returns a handle only for a library that is already resident, so null shows that
  // the run unloaded the component.
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);

  int inverted = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t was = before[std::size_t(y) * w + x], now = dst[std::size_t(y) * w + x];
      const bool inside = x >= 40 && x <= 170 && y >= 20 && y <= 110 && (was & PXC_SELECTION_BIT);
      if (inside) {
        // The top byte must survive while the colour bits flip: colour 0x102030 becomes 0xEFDFCF.
        ASSERT_EQ(now, (was & 0xFF000000u) | (~was & 0xFFFFFFu)) << x << "," << y;
        ++inverted;
      } else {
        ASSERT_EQ(now, was) << x << "," << y;
      }
    }
  // Guards against a pass in which hardly any pixel met the condition above.
  EXPECT_GT(inverted, 5000);
  EXPECT_EQ(src, before);

  Buffer out;
  out.Alloc({w, h});
  ASSERT_TRUE(out.pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *out.PixelAt(x, y) = dst[std::size_t(y) * w + x] & 0xFFFFFF;
  rasteron::GFXSaveParams save{};
  ASSERT_TRUE(
      rasteron::GFXFile::Save(out, std::string(PIXMORA_TEST_OUTPUT_DIR) + "/invert_round_trip.png", nullptr, &save));
}

}  // namespace round_trip_test
