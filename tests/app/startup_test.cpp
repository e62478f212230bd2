// Start-up: the program folder, and the image windows opened for the files
// named on the command line.
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>

#include <filesystem>
#include <vector>

#include <QApplication>

#include "app/forms/view.h"
#include "app/forms/zoom.h"
#include "app/services/lang.h"
#include "app/startup.h"
#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/data.h"
#include "tests/support/files.h"
#include "tests/support/message_boxes.h"
#include "tests/support/temp_dir.h"

namespace startup_test {

using namespace pixmora;

namespace {

using StartupTest = shell_test::ShellTest;

// Copies the first ImgFormCount entries of ImgForms. The result is a snapshot: windows opened or
// deleted later do not change it, so it has to be taken again after each step that does either.
std::vector<TImageForm*> ImageWindows() { return {ImgForms.begin(), ImgForms.begin() + ImgFormCount}; }

}  // namespace

TEST(Startup, ExecutableFolderIsTheTestProgramsOwn) {
  const std::string dir = ExecutableFolder();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // The name is joined with no separator, so this line relies on the trailing slash checked above.
  EXPECT_TRUE(std::filesystem::exists(dir + "app_tests"));
}

TEST_F(StartupTest, EachFileOpensInAWindowFittedToIt) {
  const std::vector<std::string> files = {test_support::DataPath("png/good/ancillary.png"),
                                          test_support::DataPath("jpeg/base_420.jpg")};
  EXPECT_EQ(OpenStartupImages(files), 2);
  EXPECT_TRUE(boxes.shown.empty());
  std::vector<TImageForm*> windows = ImageWindows();
  ASSERT_EQ(windows.size(), 2u);
  for (const std::string& name : files) {
    rasteron::GFXFileDesc desc;
    // Test fills desc from the file itself, so the expected sizes are read from the data and not
    // written here as constants.
    ASSERT_TRUE(rasteron::GFXFile::Test(name, &desc));
    const std::string full = std::filesystem::absolute(name).lexically_normal().string();
    // Windows are looked up by their absolute, normalised file name, so the test does not depend
    // on the order in which they were opened.
    auto it = std::find_if(windows.begin(), windows.end(), [&](TImageForm* w) { return w->Doc.FileName == full; });
    ASSERT_NE(it, windows.end()) << name;
    TImageForm* w = *it;
    EXPECT_EQ(w->Doc.Width(), desc.width);
    EXPECT_EQ(w->Doc.Height(), desc.height);
    EXPECT_EQ(w->Doc.NeedsSaveAs, 0);
    EXPECT_EQ(w->ShowBuf->GetBuffer(), &w->Doc);
    // The ratio packs two 16-bit numbers: the multiplier in the low half, the divisor in the high
    // half. 0x00020001 would show a 384 pixel wide image at 384 * 1 / 2 = 192.
    const std::uint32_t ratio = ZoomRatioAt(w->ZoomPos);
    EXPECT_EQ(w->ShowBuf->Width(), int(desc.width * (ratio & 0xFFFF) / (ratio >> 16)));
    // The percentage is cut to a whole number, so a ZoomValue of 0.5 gives "[50%]" after the full
    // path.
    EXPECT_EQ(w->Caption(), QString::fromStdString(full) + QStringLiteral(" [%1%]").arg(int(w->ZoomValue * 100)));
    EXPECT_TRUE(w->isVisible());
  }
}

TEST_F(StartupTest, FirstFileThatFailsShowsWhyAndStopsTheLoading) {
  test_support::TempDir dir;
  const std::string bad = dir / "not_an_image.png";
  test_support::WriteFile(bad, "no image here");
  // The good file comes second and must not be tried: the count is 0 and only one window is found
  // below.
  EXPECT_EQ(OpenStartupImages({bad, test_support::DataPath("jpeg/base_420.jpg")}), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QString::fromStdString(bad) + "\n\n" + QString::fromStdString(LangText("FormNotSup")));
  // The failed file's window stays as the only window: an untitled blank.
  std::vector<TImageForm*> windows = ImageWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_TRUE(windows[0]->Doc.FileName.empty());
  EXPECT_EQ(windows[0]->Doc.Width(), 384);
  // Deleting the window takes it out of the count, so the second half starts with no image window
  // and its final count of 1 means only the good file's.
  delete windows[0];

  boxes.shown.clear();
  EXPECT_EQ(OpenStartupImages({test_support::DataPath("jpeg/base_420.jpg"), "/no/such/file.bmp"}), 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "/no/such/file.bmp\n\n" + QString::fromStdString(LangText("ErrOpenImg")) + "\n" +
                                     QString::fromLocal8Bit(std::strerror(ENOENT)) + ".");
  // Qt carries out deferred deletions only when their events are delivered. Delivering them here
  // lets a window given up that way go before the count.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ImageWindows().size(), 1u);
}

TEST_F(StartupTest, WithoutFilesABlankUntitledImage) {
  main->SetBackColor(platform::TColor(0x00336699));  // red 0x99, green 0x66, blue 0x33
  EXPECT_EQ(OpenStartupImages({}), 1);
  std::vector<TImageForm*> windows = ImageWindows();
  ASSERT_EQ(windows.size(), 1u);
  const UDBuffer& doc = windows[0]->Doc;
  EXPECT_EQ(doc.Width(), 384);
  EXPECT_EQ(doc.Height(), 288);
  // TColor has red in its lowest byte while a pixel has blue there, so 0x00336699 is stored as
  // 0x00996633.
  EXPECT_EQ(*doc.PixelAt(0, 0), 0x00996633u);  // the background colour
  // The last pixel of 384 x 288, so the fill has to reach the far corner too.
  EXPECT_EQ(*doc.PixelAt(383, 287), 0x00996633u);
  EXPECT_EQ(doc.Untouched, 1);
  EXPECT_EQ(doc.NeedsSaveAs, 1);
  EXPECT_EQ(windows[0]->Caption(), "Untitled 1 [100%]");
}

}  // namespace startup_test
