// Start-up: the program folder, and the image windows opened for the files
// named on the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <QApplication>

#include "app/forms/image_window.h"
#include "app/startup.h"
#include "app/forms/view.h"
#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "tests/support/data.h"
#include "tests/support/files.h"
#include "tests/support/message_boxes.h"
#include "tests/support/temp_dir.h"

using namespace pixmora;

namespace {

std::vector<TImageWindow*> ImageWindows() {
  std::vector<TImageWindow*> list;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TImageWindow*>(w)) list.push_back(form);
  return list;
}

void CloseAll() {
  for (TImageWindow* w : ImageWindows()) delete w;
}

}  // namespace

TEST(Startup, ExecutableFolderIsTheTestProgramsOwn) {
  const std::string dir = ExecutableFolder();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(dir + "app_tests"));
}

TEST(Startup, LoadErrorNamesTheFileAndTheReason) {
  EXPECT_EQ(LoadErrorText("/a/b.png", rasteron::EInvalidImage("100")),
            "/a/b.png\n\nThe file is not an image in a format Pixmora reads, or its data is damaged (100).");
  EXPECT_EQ(LoadErrorText("c.jpg", rasteron::EReadError("Stream read error")),
            "c.jpg\n\nThe file ends before its image does (Stream read error).");
  EXPECT_EQ(LoadErrorText("d", rasteron::EFOpenError("Cannot open file \"d\".")), "d\n\nCannot open file \"d\".");
}

TEST(Startup, EachFileOpensInAWindowAtZoomOne) {
  test_support::RecordingBoxes boxes;
  const std::vector<std::string> files = {test_support::DataPath("png/good/ancillary.png"),
                                          test_support::DataPath("jpeg/base_420.jpg")};
  EXPECT_EQ(OpenStartupImages(files), 2);
  EXPECT_TRUE(boxes.shown.empty());
  std::vector<TImageWindow*> windows = ImageWindows();
  ASSERT_EQ(windows.size(), 2u);
  for (const std::string& name : files) {
    rasteron::GFXFileDesc desc;
    ASSERT_TRUE(rasteron::GFXFile::Test(name, &desc));
    const std::string full = std::filesystem::absolute(name).lexically_normal().string();
    auto it = std::find_if(windows.begin(), windows.end(), [&](TImageWindow* w) { return w->Doc.FileName == full; });
    ASSERT_NE(it, windows.end()) << name;
    TImageWindow* w = *it;
    EXPECT_EQ(w->Doc.Width(), desc.width);
    EXPECT_EQ(w->Doc.Height(), desc.height);
    EXPECT_EQ(w->Doc.NeedsSaveAs, 0);
    EXPECT_EQ(w->ShowBuf->GetBuffer(), &w->Doc);
    EXPECT_EQ(w->ShowBuf->GetZoom(), 1u);
    EXPECT_EQ(w->ShowBuf->Width(), desc.width);
    EXPECT_EQ(w->Caption(), QString::fromStdString(full) + " [100%]");
    EXPECT_TRUE(w->isVisible());
  }
  CloseAll();
}

TEST(Startup, FirstFileThatFailsShowsWhyAndStopsTheLoading) {
  test_support::TempDir dir;
  const std::string bad = dir / "not_an_image.png";
  test_support::WriteFile(bad, "no image here");
  test_support::RecordingBoxes boxes;
  EXPECT_EQ(OpenStartupImages({bad, test_support::DataPath("jpeg/base_420.jpg")}), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.startsWith(QString::fromStdString(bad) + "\n\n"));
  EXPECT_TRUE(ImageWindows().empty());

  boxes.shown.clear();
  EXPECT_EQ(OpenStartupImages({test_support::DataPath("jpeg/base_420.jpg"), "/no/such/file.bmp"}), 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains("Cannot open file"));
  EXPECT_EQ(ImageWindows().size(), 1u);
  CloseAll();
}

TEST(Startup, WithoutFilesABlankUntitledImage) {
  EXPECT_EQ(OpenStartupImages({}), 1);
  std::vector<TImageWindow*> windows = ImageWindows();
  ASSERT_EQ(windows.size(), 1u);
  const UDBuffer& doc = windows[0]->Doc;
  EXPECT_EQ(doc.Width(), 384);
  EXPECT_EQ(doc.Height(), 288);
  EXPECT_EQ(*doc.PixelAt(0, 0), 0x00FFFFFFu);
  EXPECT_EQ(*doc.PixelAt(383, 287), 0x00FFFFFFu);
  EXPECT_EQ(doc.Untouched, 1);
  EXPECT_EQ(doc.NeedsSaveAs, 1);
  EXPECT_EQ(windows[0]->Caption(), "Untitled 1 [100%]");
  CloseAll();
}
