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
#include "platform/registry.h"
#include "platform/splitter.h"
#include "platform/stdctrls.h"
#include "platform/treeview.h"
#include "tests/filters/browse_fixture.h"
#include "tests/support/files.h"

namespace browse_form_test {

using namespace filters;
using browse_fixture::BrowseTest;
namespace fs = std::filesystem;

namespace {

// Sets the access and modification times alike, in whole seconds, the unit the cache entries are
// stored with.
void SetTime(const std::string& path, time_t when) {
  const utimbuf times{when, when};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST(BrowseGrid, ColumnsCellsAndThumbnailSizes) {
  // The second column starts at 263 pixels, and even a width of 0 gives one column, so a division
  // by the result is never by zero.
  EXPECT_EQ(ThumbColumns(420), 3);
  EXPECT_EQ(ThumbColumns(262), 1);
  EXPECT_EQ(ThumbColumns(263), 2);
  EXPECT_EQ(ThumbColumns(0), 1);
  // Item 7 in three columns lies in row 7 / 3 = 2 and column 7 % 3 = 1. Its top is 4 + 2 * 118 =
  // 240, and the label starts 6 below the area's bottom: 240 + 90 + 6 = 336.
  EXPECT_EQ(ThumbArea(7, 3), QRect(139, 240, 120, 90));
  EXPECT_EQ(ThumbLabelPlace(7, 3), QPoint(139, 336));
  struct Case {
    int w, h;
    QSize thumb;
  };
  // The image is fitted into 120 x 90 with its proportions kept, and small ones are enlarged. No
  // side drops below 1: 1000 x 1 would be 0.12 high. 210 x 138 gives 138 * 120 / 210 = 78.86,
  // rounded to 79, and 100 x 100 is limited by the height.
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
  // A 12 x 9 image scales to exactly 120 x 90, so the view fills its whole area and shows the
  // cell's position without any centring.
  EXPECT_EQ(slot->View->BoundsRect(), QRect(139, 240, 120, 90));
  EXPECT_EQ(slot->Label->BoundsRect(), QRect(139, 336, 120, 18));
  EXPECT_EQ(slot->Label->Caption(), QStringLiteral("p7.bmp"));
  // Nine items in three columns make three rows of 118, and 8 more for the margins: 362.
  EXPECT_EQ(form->ThumbPanel->Height(), 3 * 118 + 8);
}

TEST_F(BrowseTest, OneThumbnailPerTickForTheVisibleRowsOnly) {
  // Numbers of equal length keep the sorted order the same as the order of writing, so item k is
  // img(100 + k).
  for (int i = 0; i < 30; ++i) Write("img" + std::to_string(100 + i) + ".bmp", 8, 6);
  test_support::WriteFile(dir / "notes.txt", "not an image");
  test_support::WriteFile(dir / "data.xyz", "unknown");
  Open();
  GridWidth(420);
  ASSERT_EQ(form->BrowserItemCount(), 30) << "files of unknown extensions are not listed";
  // Whole rows that fit, plus one for the row cut by the bottom edge, times three columns. A
  // height of 400 would give 400 / 118 + 1 = 4 rows, or 12 items.
  const int visible = ((form->ScrollBox->ClientHeight()) / 118 + 1) * 3;
  // Some items must lie out of view, or the check that they are not built would prove nothing.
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

  // Row 5 comes to the top, and its first item is 5 * 3 = 15. The next tick frees all the slots
  // above and builds one, which leaves a count of 1.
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
  // The extension gets the file listed, but its content is no bitmap. The hint rounds its size up:
  // 1500 bytes are 2 KBytes.
  test_support::WriteFile(dir / "broken.bmp", std::string(1500, 'x'));
  Write("wide.png", 1000, 1);
  Open();
  Tick(2);
  auto* broken = Shown(0);
  ASSERT_NE(broken, nullptr);
  // The cell keeps the full 120 x 90 though there is no picture, so the failed file still takes
  // its place in the grid.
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
  // The spare height is 90 - 1 = 89, and half of it, rounded down, is 44 below the area's top of
  // 4.
  EXPECT_EQ(wide->View->BoundsRect(), QRect(139, 4 + 44, 120, 1)) << "centred in its area";
  EXPECT_TRUE(wide->View->Hint().startsWith(QStringLiteral("1000 x 1 Pixels\r\n")));
}

TEST_F(BrowseTest, TheCacheGivesTheThumbnailAndTheHint) {
  // 2049 bytes that the cache says hold a 640 x 480 image.
  const std::string file = dir / "big.bmp";
  test_support::WriteFile(file, std::string(2049, 'b'));
  // The file's time and length must equal those stored below, or the entry would not count as this
  // file's.
  SetTime(file, 1700000000);
  {
    // The block closes this cache before the form opens the same folder's.
    TThumbCache cache;
    cache.Open(Folder(), true);
    rasteron::Buffer thumb;
    thumb.Alloc({120, 90});
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x) *thumb.PixelAt(x, y) = 0x204060;
    ASSERT_TRUE(cache.Store("big.bmp", 1700000000, 2049, 640, 480, thumb));
  }
  // SetUp turned the cache off, so each test that needs it turns it on before Open.
  pixmora::CacheThumbs = true;
  Open();
  Tick();
  auto* slot = Shown(0);
  ASSERT_NE(slot, nullptr);
  // The file is no image, so the picture and its 640 x 480 can only have come from the cache. 2049
  // bytes round up to 3 KBytes.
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
  // Three files need three ticks, and the fourth shows that nothing is loaded twice.
  Tick(4);
  EXPECT_EQ(form->ImagesLoaded, 3);
  Close();
  ASSERT_TRUE(fs::exists(dir / "browser.px"));

  Open();
  Tick(4);
  EXPECT_EQ(form->ImagesLoaded, 0) << "all three from the cache";

  // a.png keeps its content and changes only in time, which is enough to have it built again.
  // Together with b.bmp that makes two loads, while c.pcx still comes from the cache.
  SetTime(dir / "a.png", 1600000000);  // touched
  Write("b.bmp", 21, 30);              // another size
  Close();
  Open();
  Tick(4);
  EXPECT_EQ(form->ImagesLoaded, 2);

  // Time and length stay as they were, but entries are found by name, so the file counts as new.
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

// A truncated file is read in part: its cell shows what was read and says
// so, and the cache keeps nothing of it, so that no later visit shows it as
// a whole picture.
TEST_F(BrowseTest, ATruncatedPngIsShownAsReadInPartAndNotCached) {
  pixmora::CacheThumbs = true;
  Write("whole.png", 160, 120);
  const std::string png = test_support::ReadFile(dir / "whole.png");
  // Half the file keeps the header, so the full 160 x 120 is known although the pixels break off.
  test_support::WriteFile(dir / "cut.png", png.substr(0, png.size() / 2));
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    Open();
    Tick(3);
    auto* cut = Shown(0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Label->Caption(), QStringLiteral("cut.png"));
    ASSERT_NE(cut->Thumb.pixels, nullptr) << "the part that was read";
    EXPECT_EQ(cut->Thumb.Width(), 120);
    // Adding 1023 before the division rounds the length up to whole KBytes. The third line appears
    // only for a file read in part.
    EXPECT_EQ(cut->View->Hint(),
              QStringLiteral("160 x 120 Pixels\r\n%1 KBytes\r\nReadInPart").arg((png.size() / 2 + 1023) / 1024));
    auto* whole = Shown(1);
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(whole->View->Hint().contains(QStringLiteral("ReadInPart")));
    // The first visit loads both files. On the second, whole.png comes from the cache and only
    // cut.png is read, hence 1.
    EXPECT_EQ(form->ImagesLoaded, visit == 0 ? 2 : 1) << "the damaged file is read again";
    Close();
  }
  TThumbCache cache;
  cache.Open(Folder(), true);
  EXPECT_EQ(cache.Find("cut.png"), -1);
  EXPECT_GE(cache.Find("whole.png"), 0);
}

// Someone's own "browser.px" in a browsed folder stays as it was; the folder
// is browsed without a cache.
TEST_F(BrowseTest, AForeignBrowserPxIsLeftAsItWas) {
  pixmora::CacheThumbs = true;
  const std::string mine = "my own notes, not thumbnails\n";
  // The second pass leaves no image in the folder, so the file has to survive both with thumbnails
  // to store and with none.
  for (bool withImage : {true, false}) {
    SCOPED_TRACE(withImage);
    test_support::WriteFile(dir / "browser.px", mine);
    if (withImage) Write("a.png", 30, 20);
    else fs::remove(dir / "a.png");
    Open();
    Tick(3);
    if (withImage) {
      EXPECT_NE(Shown(0), nullptr);
    }
    Close();
    EXPECT_EQ(test_support::ReadFile(dir / "browser.px"), mine);
  }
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
  // Taken before the double-click, this count is also the index of the window about to be added.
  const int windows = pixmora::ImgFormCount;
  ASSERT_NE(Shown(0), nullptr);
  form->ThumbDblClick(Shown(0)->View);
  EXPECT_EQ(pixmora::ImgFormCount, windows + 1);
  // The width of 30 shows that the window holds a.png itself and not its thumbnail, which would be
  // 120 wide.
  EXPECT_EQ(pixmora::ImgForms[std::size_t(windows)]->Doc.Width(), 30);
  EXPECT_EQ(form->ModalResult(), platform::mrOk);
}

TEST_F(BrowseTest, EscapeClosesWithoutOpening) {
  Write("a.png", 30, 20);
  Open();
  Tick();
  const int windows = pixmora::ImgFormCount;
  QTest::keyClick(form->TreeView, Qt::Key_Escape);
  // Escape gives the same result as a double-click, so only the unchanged number of windows tells
  // the two apart.
  EXPECT_EQ(form->ModalResult(), platform::mrOk);
  EXPECT_EQ(pixmora::ImgFormCount, windows);
}

TEST_F(BrowseTest, ImageModeTakesTheProgressHooksAwayAndGivesTheStandardOnesBack) {
  // The hooks must be set first, or finding them null while the form is open would show nothing.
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
  // SetUp cleared BrowsePath and set ImageDir to this folder, and the form selects it on opening.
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
  // Selecting a node changes the browsed folder: both the remembered path and the list of items
  // follow.
  form->TreeView->SetSelected(node->Item(1));
  EXPECT_EQ(BrowsePath, Folder() + "sub/");
  ASSERT_EQ(form->BrowserItemCount(), 1);
  Close();
  Open();
  // The remembered path now wins over ImageDir, which still names the parent folder.
  EXPECT_EQ(TBrowseForm::NodePath(form->TreeView->Selected()), Folder() + "sub/") << "the run's last folder";
}

TEST_F(BrowseTest, TheTreePanelsWidthSurvivesReopening) {
  Open();
  // A width different from the present one, so that a form reopening at its default would fail.
  const int width = form->TreePanel->Width() + 57;
  form->TreePanel->SetWidth(width);
  Close();
  Open();
  EXPECT_EQ(form->TreePanel->Width(), width);
}

// A stored width wider than the window leaves the thumbnails their least
// width, and the narrower width is what is stored again.
TEST_F(BrowseTest, AStoredTreeWiderThanTheWindowLeavesTheThumbnailsRoom) {
  Open();
  Close();
  platform::TRegIniFile(QStringLiteral("Software\\Dorvain\\PX"))
      .WriteString(QStringLiteral("Browser"), QStringLiteral("TreePanel_Width"), QStringLiteral("99999"));
  Open();
  // What is left for the tree once the splitter and the least width of the thumbnails' box are
  // taken off.
  const int widest = form->ClientWidth() - form->Splitter1->Width() - form->ScrollBox->minimumWidth();
  EXPECT_LE(form->TreePanel->Width(), widest);
  EXPECT_GE(form->ScrollBox->Width(), form->ScrollBox->minimumWidth());
  EXPECT_TRUE(form->Splitter1->isVisible());
  // Read before Close, which destroys the form. The stored text must then be this width and no
  // longer 99999.
  const int kept = form->TreePanel->Width();
  Close();
  platform::TRegIniFile browser(QStringLiteral("Software\\Dorvain\\PX"));
  EXPECT_EQ(browser.ReadString(QStringLiteral("Browser"), QStringLiteral("TreePanel_Width"), QString()),
            QString::number(kept));
  // The next tests open the browser at its own width.
  browser.DeleteKey(QStringLiteral("Browser"), QStringLiteral("TreePanel_Width"));
}

}  // namespace

}  // namespace browse_form_test
