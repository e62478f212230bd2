// The image browser's slots and pixels: a window larger than 60 cells gets a
// slot for every visible cell and one row more, still one thumbnail per tick
// and the rows out of view freed; a thumbnail is the 2 x 2 average of its
// image where it is reduced by half or more; with "CacheThumbs" off a
// "browser.px" already in the folder is neither read nor changed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <filesystem>

#include "app/forms/view.h"
#include "app/services/preference_values.h"
#include "filters/browser/thumb_cache.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"
#include "tests/filters/browse_fixture.h"
#include "tests/support/files.h"

namespace browse_slots_test {

using namespace filters;
using browse_fixture::BrowseTest;
namespace fs = std::filesystem;

namespace {

// Writes the picture that pixel(x, y) paints, losslessly.
template <class Pixel>
void WritePicture(const std::string& path, int width, int height, Pixel pixel) {
  rasteron::Buffer image;
  image.Alloc({width, height});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) *image.PixelAt(x, y) = pixel(x, y);
  rasteron::GFXSaveParams params;
  ASSERT_TRUE(rasteron::GFXFile::Save(image, path, nullptr, &params)) << path;
}

int Channel(unsigned p, int shift) { return int(p >> shift & 255); }

}  // namespace

TEST(BrowseSlots, EveryCellOfTheViewAndOneRowMoreAtLeastSixty) {
  struct Case {
    int height, cols, count;
  };
  for (const Case& c : {Case{300, 3, 60}, Case{940, 10, 90}, Case{944, 10, 100}, Case{0, 1, 60}, Case{-5, 0, 60},
                        Case{1000000, 400, 4096}}) {
    SCOPED_TRACE(std::to_string(c.height) + " high, " + std::to_string(c.cols) + " columns");
    EXPECT_EQ(ThumbSlotsFor(c.height, c.cols), c.count);
  }
}

TEST_F(BrowseTest, ALargeViewFillsEveryVisibleCellDownToTheLastPicture) {
  for (int i = 0; i < 150; ++i) Write("p" + std::to_string(1000 + i) + ".bmp", 4, 3);
  Open();
  form->SetBounds(0, 0, 1600, 1000);
  QCoreApplication::processEvents();
  const int cols = form->Columns(), height = form->ScrollBox->ClientHeight();
  ASSERT_GE(cols, 9);
  ASSERT_GE(height, 7 * 118);
  // The last row of pictures at the view's bottom edge.
  const int rows = (150 + cols - 1) / cols;
  form->ScrollBox->SetVertPosition(rows * 118 + 8 - height);
  const int position = form->ScrollBox->VertPosition();
  const int first = position / 118 * cols;
  const int last = std::min(149, (position + height) / 118 * cols + cols - 1);
  ASSERT_GT(last - first + 1, ThumbSlotCount) << "the view shows more cells than the fewest slots";
  EXPECT_GE(int(form->Slots.size()), (height + 117) / 118 * cols + cols);
  for (int n = 1; n <= last - first + 1; ++n) {
    Tick();
    ASSERT_EQ(ShownCount(), n) << "one per tick";
  }
  for (int k = first; k <= last; ++k) EXPECT_NE(Shown(k), nullptr) << k;
  EXPECT_EQ(Shown(149)->Label->Caption(), QStringLiteral("p1149.bmp"));

  form->ScrollBox->SetVertPosition(0);
  Tick();
  EXPECT_EQ(Shown(149), nullptr) << "the rows out of view are freed";
  EXPECT_NE(Shown(0), nullptr);
  // Kept: the rows seen both at the end and at the top; built: one.
  const int topLast = height / 118 * cols + cols - 1;
  EXPECT_EQ(ShownCount(), std::max(0, topLast - first + 1) + 1);
  // The form keeps its size for the next one opened: the fixture's size back.
  form->SetBounds(0, 0, 620, 417);
}

TEST_F(BrowseTest, AThumbnailIsTheTwoByTwoAverageOfItsImage) {
  // 240 x 180 goes to 120 x 90: each pixel of the thumbnail is the mean of a
  // 2 x 2 block. One-pixel black and white checks average to grey, and a
  // red and blue block, one colour per column, to purple.
  WritePicture(dir / "checks.png", 240, 180, [](int x, int y) {
    if (y >= 90) return x % 2 ? 0xFF0000u : 0x0000FFu;
    return (x + y) % 2 ? 0xFFFFFFu : 0x000000u;
  });
  // At scale 1 the thumbnail is the picture itself.
  WritePicture(dir / "exact.png", 120, 90, [](int x, int y) { return unsigned(x * 2) << 16 | unsigned(y * 2) << 8; });
  Open();
  Tick(2);
  auto* checks = Shown(0);
  ASSERT_NE(checks, nullptr);
  ASSERT_NE(checks->Thumb.pixels, nullptr);
  ASSERT_EQ(checks->Thumb.Width(), 120);
  ASSERT_EQ(checks->Thumb.Height(), 90);
  for (int y = 0; y < 90; y += 7)
    for (int x = 0; x < 120; x += 5) {
      const unsigned p = *checks->Thumb.PixelAt(x, y);
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      if (y < 45) {
        for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(p, shift), 128, 1);
      } else {
        EXPECT_NEAR(Channel(p, 16), 128, 1);
        EXPECT_EQ(Channel(p, 8), 0);
        EXPECT_NEAR(Channel(p, 0), 128, 1);
      }
    }
  auto* exact = Shown(1);
  ASSERT_NE(exact, nullptr);
  ASSERT_NE(exact->Thumb.pixels, nullptr);
  for (int y = 0; y < 90; y += 11)
    for (int x = 0; x < 120; x += 13)
      EXPECT_EQ(*exact->Thumb.PixelAt(x, y) & 0xFFFFFFu, unsigned(x * 2) << 16 | unsigned(y * 2) << 8);
}

TEST_F(BrowseTest, WithoutCacheThumbsAnExistingCacheFileIsNeitherReadNorChanged) {
  // A cache that says a.png is a 640 x 480 image with a blue thumbnail.
  WritePicture(dir / "a.png", 30, 20, [](int, int) { return 0x00FF00u; });
  {
    TThumbCache cache;
    cache.Open(Folder(), true);
    rasteron::Buffer thumb;
    thumb.Alloc({120, 80});
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) *thumb.PixelAt(x, y) = 0x0000FF;
    const std::string a = dir / "a.png";
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    ASSERT_TRUE(cache.Store("a.png", std::uint32_t(st.st_mtime), std::uint32_t(st.st_size), 640, 480, thumb));
  }
  const std::string before = test_support::ReadFile(dir / "browser.px");
  ASSERT_FALSE(before.empty());
  const auto time = fs::last_write_time(dir / "browser.px");
  Write("b.bmp", 20, 30);
  Open();
  Tick(3);
  auto* a = Shown(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->Thumb.pixels, nullptr);
  EXPECT_EQ(*a->Thumb.PixelAt(10, 10) & 0xFFFFFFu, 0x00FF00u) << "built from the image, not the cache";
  EXPECT_TRUE(a->View->Hint().startsWith(QStringLiteral("30 x 20 Pixels")));
  EXPECT_EQ(form->ImagesLoaded, 2);
  Close();
  EXPECT_EQ(test_support::ReadFile(dir / "browser.px"), before);
  EXPECT_EQ(fs::last_write_time(dir / "browser.px"), time);
}

}  // namespace browse_slots_test
