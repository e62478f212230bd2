// The image browser: the grid's geometry, one thumbnail per tick for the
// visible rows only, the cells of failed files, the hint, the cache kept
// while "CacheThumbs" is on, the tree, the double-click and Escape, the
// progress hooks and the tree panel's stored width.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <QCoreApplication>
#include <QTest>
#include <filesystem>

#include "app/forms/image_forms.h"
#include "app/forms/view.h"
#include "app/services/preference_values.h"
#include "app/services/progress.h"
#include "filters/browser/thumb_cache.h"
#include "imaging/gfxfile.h"
#include "platform/extctrls.h"
#include "platform/stdctrls.h"
#include "platform/treeview.h"
#include "tests/filters/browse_fixture.h"
#include "tests/support/files.h"

namespace browse_form_test {

using namespace filters;
using browse_fixture::BrowseTest;
namespace fs = std::filesystem;

namespace {

void SetTime(const std::string& path, time_t when) {
  const utimbuf times{when, when};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST(BrowseGrid, ColumnsCellsAndThumbnailSizes) {
  EXPECT_EQ(ThumbColumns(420), 3);
  EXPECT_EQ(ThumbColumns(262), 1);
  EXPECT_EQ(ThumbColumns(263), 2);
  EXPECT_EQ(ThumbColumns(0), 1);
  EXPECT_EQ(ThumbArea(7, 3), QRect(139, 240, 120, 90));
  EXPECT_EQ(ThumbLabelPlace(7, 3), QPoint(139, 336));
  struct Case {
    int w, h;
    QSize thumb;
  };
  for (const Case& c : {Case{640, 480, {120, 90}}, Case{1000, 1, {120, 1}}, Case{1, 1000, {1, 90}},
                        Case{12, 9, {120, 90}}, Case{210, 138, {120, 79}}, Case{100, 100, {90, 90}}}) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    EXPECT_EQ(ThumbSize(c.w, c.h), c.thumb);
  }
}

TEST_F(BrowseTest, TheGridPlacesItemSevenAtItsCell) {
  for (int i = 0; i < 9; ++i) Write("p" + std::to_string(i) + ".bmp", 12, 9);
  Open();
  GridWidth(420);
  EXPECT_EQ(form->Columns(), 3);
  ASSERT_EQ(form->BrowserItemCount(), 9);
  Tick(9);
  auto* slot = Shown(7);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->View->BoundsRect(), QRect(139, 240, 120, 90));
  EXPECT_EQ(slot->Label->BoundsRect(), QRect(139, 336, 120, 18));
  EXPECT_EQ(slot->Label->Caption(), QStringLiteral("p7.bmp"));
  EXPECT_EQ(form->ThumbPanel->Height(), 3 * 118 + 8);
}

TEST_F(BrowseTest, OneThumbnailPerTickForTheVisibleRowsOnly) {
  for (int i = 0; i < 30; ++i) Write("img" + std::to_string(100 + i) + ".bmp", 8, 6);
  test_support::WriteFile(dir / "notes.txt", "not an image");
  test_support::WriteFile(dir / "data.xyz", "unknown");
  Open();
  GridWidth(420);
  ASSERT_EQ(form->BrowserItemCount(), 30) << "files of unknown extensions are not listed";
  const int visible = ((form->ScrollBox->ClientHeight()) / 118 + 1) * 3;
  ASSERT_LT(visible, 30);
  // The clock has not moved: a tick of the real timer does nothing.
  form->ThumbTimer->Timer();
  EXPECT_EQ(ShownCount(), 0);
  for (int n = 1; n <= visible; ++n) {
    Tick();
    EXPECT_EQ(ShownCount(), n);
    EXPECT_NE(Shown(n - 1), nullptr);
  }
  Tick(3);
  EXPECT_EQ(ShownCount(), visible) << "rows out of view are not built";
  EXPECT_EQ(form->ImagesLoaded, visible);

  form->ScrollBox->SetVertPosition(118 * 5);
  Tick();
  EXPECT_EQ(Shown(0), nullptr) << "the rows above are freed";
  EXPECT_EQ(ShownCount(), 1);
  EXPECT_NE(Shown(15), nullptr);
  form->ScrollBox->SetVertPosition(0);
  Tick();
  EXPECT_NE(Shown(0), nullptr) << "and built again on return";
  EXPECT_EQ(Shown(15), nullptr);
  EXPECT_EQ(Shown(1), nullptr) << "one per tick";
}

TEST_F(BrowseTest, AFailedFileGetsAnEmptyCellWithCaptionAndHint) {
  test_support::WriteFile(dir / "broken.bmp", std::string(1500, 'x'));
  Write("wide.png", 1000, 1);
  Open();
  Tick(2);
  auto* broken = Shown(0);
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->Thumb.pixels, nullptr);
  EXPECT_EQ(broken->View->GetBuffer(), nullptr);
  EXPECT_EQ(broken->View->Width(), 120);
  EXPECT_EQ(broken->View->Height(), 90);
  EXPECT_EQ(broken->Label->Caption(), QStringLiteral("broken.bmp"));
  EXPECT_EQ(broken->View->Hint(), QStringLiteral("0 x 0 Pixels\r\n2 KBytes"));
  EXPECT_TRUE(broken->Label->Visible());

  auto* wide = Shown(1);
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(wide->Thumb.pixels, nullptr);
  EXPECT_EQ(wide->Thumb.Width(), 120);
  EXPECT_EQ(wide->Thumb.Height(), 1);
  EXPECT_EQ(wide->View->BoundsRect(), QRect(139, 4 + 44, 120, 1)) << "centred in its area";
  EXPECT_TRUE(wide->View->Hint().startsWith(QStringLiteral("1000 x 1 Pixels\r\n")));
}

TEST_F(BrowseTest, TheCacheGivesTheThumbnailAndTheHint) {
  // 2049 bytes that the cache says hold a 640 x 480 image.
  const std::string file = dir / "big.bmp";
  test_support::WriteFile(file, std::string(2049, 'b'));
  SetTime(file, 1700000000);
  {
    TThumbCache cache;
    cache.Open(Folder(), true);
    rasteron::Buffer thumb;
    thumb.Alloc({120, 90});
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x) *thumb.PixelAt(x, y) = 0x204060;
    ASSERT_TRUE(cache.Store("big.bmp", 1700000000, 2049, 640, 480, thumb));
  }
  pixmora::CacheThumbs = true;
  Open();
  Tick();
  auto* slot = Shown(0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(form->ImagesLoaded, 0);
  EXPECT_EQ(slot->View->Hint(), QStringLiteral("640 x 480 Pixels\r\n3 KBytes"));
  ASSERT_NE(slot->Thumb.pixels, nullptr);
  EXPECT_EQ(*slot->Thumb.PixelAt(60, 45), 0x204060u);
}

TEST_F(BrowseTest, CachedThumbnailsAreRebuiltWhenTheirFilesChange) {
  pixmora::CacheThumbs = true;
  Write("a.png", 30, 20);
  Write("b.bmp", 20, 30);
  Write("c.pcx", 16, 16);
  Open();
  Tick(4);
  EXPECT_EQ(form->ImagesLoaded, 3);
  Close();
  ASSERT_TRUE(fs::exists(dir / "browser.px"));

  Open();
  Tick(4);
  EXPECT_EQ(form->ImagesLoaded, 0) << "all three from the cache";

  SetTime(dir / "a.png", 1600000000);  // touched
  Write("b.bmp", 21, 30);              // another size
  Close();
  Open();
  Tick(4);
  EXPECT_EQ(form->ImagesLoaded, 2);

  fs::rename(dir / "c.pcx", dir / "d.pcx");
  Close();
  Open();
  Tick(4);
  EXPECT_EQ(form->ImagesLoaded, 1) << "the renamed file is new";
  Close();
  TThumbCache cache;
  cache.Open(Folder(), true);
  EXPECT_EQ(cache.Find("c.pcx"), -1) << "dropped by the check of vanished files";
  EXPECT_GE(cache.Find("d.pcx"), 0);
  EXPECT_GE(cache.Find("a.png"), 0);
}

TEST_F(BrowseTest, WithoutCacheThumbsNoFileIsMade) {
  Write("a.png", 30, 20);
  Open();
  Tick(3);
  Close();
  EXPECT_FALSE(fs::exists(dir / "browser.px"));
}

TEST_F(BrowseTest, DoubleClickOpensTheImageAndClosesWithOk) {
  Write("a.png", 30, 20);
  Open();
  Tick();
  const int windows = pixmora::ImgFormCount;
  ASSERT_NE(Shown(0), nullptr);
  form->ThumbDblClick(Shown(0)->View);
  EXPECT_EQ(pixmora::ImgFormCount, windows + 1);
  EXPECT_EQ(pixmora::ImgForms[std::size_t(windows)]->Doc.Width(), 30);
  EXPECT_EQ(form->ModalResult(), platform::mrOk);
}

TEST_F(BrowseTest, EscapeClosesWithoutOpening) {
  Write("a.png", 30, 20);
  Open();
  Tick();
  const int windows = pixmora::ImgFormCount;
  QTest::keyClick(form->TreeView, Qt::Key_Escape);
  EXPECT_EQ(form->ModalResult(), platform::mrOk);
  EXPECT_EQ(pixmora::ImgFormCount, windows);
}

TEST_F(BrowseTest, ImageModeTakesTheProgressHooksAwayAndGivesTheStandardOnesBack) {
  pixmora::InstallProgressHooks();
  Open();
  EXPECT_EQ(rasteron::GFXFile::PrStart, nullptr);
  EXPECT_EQ(rasteron::GFXFile::PrStep, nullptr);
  EXPECT_EQ(rasteron::GFXFile::PrEnd, nullptr);
  Close();
  EXPECT_EQ(rasteron::GFXFile::PrStart, &pixmora::ProgressStartProc);
  EXPECT_EQ(rasteron::GFXFile::PrStep, &pixmora::ProgressStepProc);
  EXPECT_EQ(rasteron::GFXFile::PrEnd, &pixmora::ProgressEndProc);
}

TEST_F(BrowseTest, TheTreeShowsTheFolderAndItsSubfolders) {
  fs::create_directories(dir / "sub/inner");
  fs::create_directories(dir / "other");
  fs::create_directories(dir / ".hidden");
  fs::create_directories(dir / "other/.only");
  Open();
  platform::TTreeNode* node = form->TreeView->Selected();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(TBrowseForm::NodePath(node), Folder());
  EXPECT_EQ(BrowsePath, Folder());
  node->Expand(false);
  ASSERT_EQ(node->Count(), 2) << "hidden folders are not listed";
  EXPECT_EQ(node->Item(0)->Text(), QStringLiteral("other"));
  EXPECT_EQ(node->Item(1)->Text(), QStringLiteral("sub"));
  EXPECT_FALSE(node->Item(0)->HasChildren()) << "only a hidden folder inside";
  EXPECT_TRUE(node->Item(1)->HasChildren()) << "an empty child until it is opened";
  EXPECT_TRUE(TBrowseForm::HasSubfolders(Folder() + "sub"));
  EXPECT_FALSE(TBrowseForm::HasSubfolders(Folder() + "other"));

  Write("sub/s.png", 10, 10);
  form->TreeView->SetSelected(node->Item(1));
  EXPECT_EQ(BrowsePath, Folder() + "sub/");
  ASSERT_EQ(form->BrowserItemCount(), 1);
  Close();
  Open();
  EXPECT_EQ(TBrowseForm::NodePath(form->TreeView->Selected()), Folder() + "sub/") << "the run's last folder";
}

TEST_F(BrowseTest, TheTreePanelsWidthSurvivesReopening) {
  Open();
  const int width = form->TreePanel->Width() + 57;
  form->TreePanel->SetWidth(width);
  Close();
  Open();
  EXPECT_EQ(form->TreePanel->Width(), width);
}

}  // namespace

}  // namespace browse_form_test
