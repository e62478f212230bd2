// Loading: the library's failures as results and messages naming the file,
// what is left after a failed load, brush loads and their undo step, the open
// panel's preview, and the recent files.
#include "app/commands/file_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "app/document/tool_codes.h"
#include "app/document/undo.h"
#include "app/document/undo_hooks.h"
#include "app/services/progress.h"
#include "app/shell.h"
#include "components/docking/ds_progress.h"
#include "components/docking/friendly_status_bar.h"
#include "tests/app/file_test_support.h"
#include "tests/support/data.h"

#include <unistd.h>

#include <QTest>

#include "app/forms/view.h"
#include "imaging/kept_blocks.h"

namespace file_load_test {

using namespace pixmora;

namespace {

using FileLoadTest = shell_test::FileTest;

const std::string Truncated = test_support::DataPath("png/bad/truncated_362.png");
const std::string Good = test_support::DataPath("png/good/rgb8.png");  // 19 x 13

TEST_F(FileLoadTest, FailuresGiveTheirResultNameTheFileAndSayWhy) {
  const std::string text = dir / "notes.png";
  shell_test::WriteText(text, "these are notes, not an image\n");
  const std::string empty = dir / "empty.png";
  shell_test::WriteText(empty, "");
  const std::string folder = dir / "folder.png";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  // Frames of 0 x 0 and of 65535 x 65535 (the header alone), and a JPEG
  // whose frame says 60000 x 60000.
  const std::string none = dir / "none.frm", huge = dir / "huge.frm", hugeJpeg = dir / "huge.jpg";
  shell_test::WriteText(none, std::string("FRM\x03\0\0\0\0", 8));
  shell_test::WriteText(huge, std::string("FRM\x03\xFF\xFF\xFF\xFF", 8));
  std::string jpeg = shell_test::Bytes(test_support::DataPath("jpeg/base_420.jpg"));
  const std::size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  jpeg.replace(sof + 5, 4, "\xEA\x60\xEA\x60");
  shell_test::WriteText(hugeJpeg, jpeg);
  const struct {
    std::string name;
    int result;
    const char* key;
    int systemError;    // the system's cause the message gives, 0 for none
    const char* cause;  // the program's own, a message key
  } cases[] = {
      {text, lrNoFormat, "FormNotSup", 0, nullptr},
      {empty, lrNoFormat, "FormNotSup", 0, nullptr},
      {dir / "missing.png", lrOtherError, "ErrOpenImg", ENOENT, nullptr},
      {folder, lrOtherError, "ErrOpenImg", EISDIR, nullptr},
      {test_support::DataPath("png/bad/truncated_8.png"), lrReadError, "ErrOpenImg", 0, nullptr},  // ends early
      {none, lrOtherError, "ErrOpenImg", 0, "ImgEmpty"},
      {huge, lrOtherError, "ErrOpenImg", 0, "NoMem"},
      {hugeJpeg, lrOtherError, "ErrOpenImg", 0, "NoMem"},
  };
  for (const auto& c : cases) {
    boxes.shown.clear();
    EXPECT_EQ(LoadImageFile(nullptr, c.name, 0, false), c.result) << c.name;
    ASSERT_EQ(boxes.shown.size(), 1u) << c.name;
    QString expected = FileMessageText(c.name, c.key);
    if (c.systemError) expected += "\n" + QString::fromLocal8Bit(std::strerror(c.systemError)) + ".";
    if (c.cause) expected += "\n" + QString::fromStdString(LangText(c.cause));
    EXPECT_EQ(BoxText(0), expected);
    EXPECT_EQ(boxes.shown[0].caption, QString::fromStdString(LangText("Err")));
    EXPECT_EQ(boxes.shown[0].flags, unsigned(platform::MB_OK | platform::MB_ICONEXCLAMATION));
  }
}

// The window of a load that fails is not seen before the message: none
// showing a picture of one pixel, or a status bar saying it was loaded.
// What stays after the message is the blank untitled picture.
TEST_F(FileLoadTest, NothingIsShownAsLoadedBeforeTheMessage) {
  const std::string cut = dir / "cut.jpg";
  const std::string whole = shell_test::Bytes(test_support::DataPath("jpeg/base_420.jpg"));
  shell_test::WriteText(cut, whole.substr(0, whole.size() / 2));
  const std::string text = dir / "notes.png";
  shell_test::WriteText(text, "these are notes, not an image\n");
  const std::string empty = dir / "empty.png";
  shell_test::WriteText(empty, "");
  InstallProgressHooks();
  boxes.answer = platform::IDNO;
  for (const std::string& name : {cut, text, empty}) {
    while (ImgFormCount) delete ImgForms[0];
    // The blank that takes their place, and its own messages, settle.
    Flush();
    Flush();
    // The program opens a blank after the last window went; that one is
    // not the load's.
    std::set<TImageForm*> before(ImgForms.begin(), ImgForms.begin() + ImgFormCount);
    boxes.shown.clear();
    int visibleAtMessage = -1;
    boxes.onShow = [&] {
      visibleAtMessage = 0;
      for (int i = 0; i < ImgFormCount; ++i) visibleAtMessage += !before.count(ImgForms[i]) && ImgForms[i]->isVisible();
    };
    EXPECT_NE(LoadImageFile(nullptr, name, 0, false), lrLoaded) << name;
    ASSERT_EQ(boxes.shown.size(), 1u) << name;
    EXPECT_EQ(visibleAtMessage, 0) << name;
    Flush();
    ASSERT_EQ(ImgFormCount, 1) << name;
    TImageForm* left = ImgForms[0];
    EXPECT_TRUE(left->isVisible()) << name;
    EXPECT_EQ(left->Doc.Width(), 384) << name;
    EXPECT_TRUE(left->Doc.FileName.empty()) << name;
    EXPECT_FALSE(
        left->StatusBar->Panels()->Items(spToolHint)->Text().startsWith(QString::fromStdString(LangText("ImgLoaded"))))
        << name;
  }
}

TEST_F(FileLoadTest, ADamagedFileAsksAndYesKeepsTheRowsRead) {
  const struct {
    std::string name;
    int result;
  } cases[] = {
      {Truncated, lrReadError},                                         // ends early
      {test_support::DataPath("png/bad/too_few_rows.png"), lrPartial},  // invalid after some rows
  };
  boxes.answer = platform::IDYES;
  for (const auto& c : cases) {
    boxes.shown.clear();
    EXPECT_EQ(LoadImageFile(nullptr, c.name, 0, false), c.result) << c.name;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(BoxText(0), FileMessageText(c.name, "ErrLoadImg"));
    EXPECT_EQ(boxes.shown[0].flags, unsigned(platform::MB_YESNO | platform::MB_ICONEXCLAMATION));
    const UDBuffer& doc = ImageForm->Doc;
    rasteron::GFXFileDesc desc;
    ASSERT_TRUE(rasteron::GFXFile::Test(c.name, &desc));
    EXPECT_EQ(doc.Width(), desc.width);
    EXPECT_EQ(doc.Height(), desc.height);
    EXPECT_EQ(doc.FileName, c.name);
    EXPECT_EQ(doc.NeedsSaveAs, 0);
  }
  EXPECT_EQ(ImgFormCount, 2);
}

TEST_F(FileLoadTest, NoAfterAFailedLoadClosesTheNewWindowBesideOthers) {
  TImageForm* first = Open();
  boxes.answer = platform::IDNO;
  EXPECT_EQ(LoadImageFile(nullptr, Truncated, 0, false), lrReadError);
  Flush();
  ASSERT_EQ(ImgFormCount, 1);
  EXPECT_EQ(ImgForms[0], first);
}

TEST_F(FileLoadTest, NoAfterAFailedLoadLeavesTheOnlyWindowAnUntitledBlank) {
  for (int count : {5, 1}) {
    UntitledCount = count;
    boxes.answer = platform::IDNO;
    EXPECT_EQ(LoadImageFile(nullptr, Truncated, 0, false), lrReadError);
    ASSERT_EQ(ImgFormCount, 1);
    const UDBuffer& doc = ImgForms[0]->Doc;
    EXPECT_EQ(doc.Width(), 384);
    EXPECT_EQ(doc.Height(), 288);
    EXPECT_EQ(doc.UntitledNumber, std::max(count - 1, 1));
    EXPECT_EQ(doc.Untouched, 1);
    EXPECT_EQ(doc.NeedsSaveAs, 1);
    EXPECT_TRUE(doc.FileName.empty());
    const unsigned back = BSwap(std::uint32_t(platform::ColorToRGB(main->BackColor()))) >> 8;
    EXPECT_EQ(*doc.PixelAt(0, 0), back);
    EXPECT_EQ(*doc.PixelAt(383, 287), back);
    delete ImgForms[0];
  }
}

TEST_F(FileLoadTest, AStopFromTheProgressHookEndsWithoutAMessage) {
  TImageForm* first = Open();
  rasteron::GFXFile::SetProgFunc(
      nullptr, [](int) { return false; }, nullptr);
  EXPECT_EQ(LoadImageFile(nullptr, Good, 0, false), lrStopped);
  EXPECT_TRUE(boxes.shown.empty());
  Flush();
  EXPECT_EQ(ImgFormCount, 1);
  EXPECT_EQ(ImgForms[0], first);
}

// The blank of a start without a file, and a window manager that hands the
// keyboard back to it as the open dialog goes: its activation arrives while
// the load's progress bar first paints. The picture's own window stays the
// active one, fitted to the picture, its progress ended.
TEST_F(FileLoadTest, AnActivationAsTheProgressShowsLeavesTheLoadItsWindow) {
  TImageForm* blank = Open();
  blank->Doc.Untouched = 1;
  const std::string pic = dir / "wide.png";
  WriteImage(pic, 1, 2400, 1500);
  InstallProgressHooks();
  QMetaObject::invokeMethod(
      blank, [blank] { blank->FormActivate(blank); }, Qt::QueuedConnection);
  ASSERT_EQ(LoadImageFile(nullptr, pic, 0, false), lrLoaded);
  ASSERT_EQ(ImgFormCount, 2);
  TImageForm* window = ImgForms[1];
  EXPECT_EQ(ImageForm, window);
  EXPECT_EQ(CurImage, &window->Doc);
  EXPECT_FALSE(window->ProgressBar->Visible());
  EXPECT_FALSE(Progress().Running());
  // 2400 x 1500 on the 1920 x 1080 screen: half its size.
  EXPECT_EQ(window->ZoomValue, 0.5);
  EXPECT_TRUE(window->Caption().endsWith(QStringLiteral("wide.png [50%]"))) << window->Caption().toStdString();
  EXPECT_GT(window->Width(), 1000);
}

TEST_F(FileLoadTest, ALoadRecordsTheFileWithItsCaseAndEmptiesTheUndoLists) {
  const std::string pic = dir / "Holiday.PNG";
  WriteImage(pic, 2);
  std::vector<std::string> recent;
  AddRecentFile = [&](const std::string& entry) { recent.push_back(entry); };
  shell_test::ScriptedOpenDialog panel;
  TImageForm* w = Open({12, 8});
  ASSERT_TRUE(PushUndo(&w->Doc, "Pen", nullptr, -1, 0, 0, 0));
  w->Doc.Modified = 3;
  EXPECT_EQ(LoadImageFile(&w->Doc, pic, 0, false), lrLoaded);
  AddRecentFile = nullptr;
  EXPECT_EQ(recent, std::vector<std::string>{pic});
  EXPECT_EQ(panel.recentFolders, std::vector<std::string>{pic});
  EXPECT_EQ(w->Doc.UndoSteps, nullptr);
  EXPECT_EQ(w->Doc.Modified, 0);
  rasteron::Buffer expected;
  shell_test::Pattern(expected, 12, 8, 2);
  EXPECT_TRUE(shell_test::SamePixels(w->Doc, expected));
}

TEST_F(FileLoadTest, OnlyThePreviewOfTheSameFileAndImageIsAdopted) {
  const std::string a = dir / "a.png", b = dir / "b.png";
  WriteImage(a, 1);
  WriteImage(b, 2);
  auto preview = [&](const std::string& path, int number) {
    shell_test::Pattern(OpenPreviewImage, 12, 8, 7);
    OpenPreviewValid = 1;
    OpenPreviewPartial = 0;
    OpenPreviewPath = path;
    OpenPreviewNumber = number;
  };
  rasteron::Buffer fileB, previewPixels;
  shell_test::Pattern(fileB, 12, 8, 2);
  shell_test::Pattern(previewPixels, 12, 8, 7);

  // A name typed after selecting another file: that file's preview stays out.
  preview(a, 0);
  ASSERT_EQ(LoadImageFile(nullptr, b, 0, false), lrLoaded);
  EXPECT_TRUE(shell_test::SamePixels(ImageForm->Doc, fileB));
  preview(b, 1);
  ASSERT_EQ(LoadImageFile(nullptr, b, 0, false), lrLoaded);
  EXPECT_TRUE(shell_test::SamePixels(ImageForm->Doc, fileB));
  preview(b, 0);
  ASSERT_EQ(LoadImageFile(nullptr, b, 0, false), lrLoaded);
  EXPECT_TRUE(shell_test::SamePixels(ImageForm->Doc, previewPixels));
  EXPECT_EQ(OpenPreviewValid, 0);
  EXPECT_EQ(ImageForm->Doc.FileName, b);
  OpenPreviewPath.clear();
}

// ---- the user brush ----

class BrushTools : public shell_test::RecordingTools {
public:
  void BrushLoaded(const rasteron::GFXtra32&) override { calls.push_back("BrushLoaded"); }
};

class FileBrushTest : public FileLoadTest {
protected:
  void SetUp() override {
    FileLoadTest::SetUp();
    previous_ = SetToolLink(&brushTools);
    shell_test::Pattern(UserBrush, 3, 3, 4);
    shell_test::Pattern(oldBrush, 3, 3, 4);
  }
  void TearDown() override {
    UserBrush.FreeUndoLists();
    UserBrush.Free();
    PaintBrush.Free();
    SetToolLink(previous_);
    FileLoadTest::TearDown();
  }
  BrushTools brushTools;
  rasteron::Buffer oldBrush;

private:
  TToolLink* previous_ = nullptr;
};

// A brush opened is one step of the brush, unnamed, above the older ones:
// undoing it gives the previous brush back.
TEST_F(FileBrushTest, AGoodBrushLoadIsOneStepOfTheBrush) {
  ASSERT_TRUE(PushUndo(&UserBrush, "Flip", nullptr, -1, 0, 0, 0));
  EXPECT_EQ(LoadImageFile(&UserBrush, Good, 0, false), lrLoaded);
  EXPECT_EQ(UserBrush.Width(), 19);
  EXPECT_EQ(PaintBrush.Width(), 19);
  ASSERT_NE(UserBrush.UndoSteps, nullptr);
  EXPECT_EQ(UserBrush.UndoSteps->name, "");
  ASSERT_NE(UserBrush.UndoSteps->next, nullptr);
  EXPECT_EQ(UserBrush.UndoSteps->next->name, "Flip");
  EXPECT_EQ(brushTools.calls.back(), "BrushLoaded");
  EXPECT_EQ(UserBrush.FileName, Good);
  UndoStep(&UserBrush, true);
  EXPECT_TRUE(shell_test::SamePixels(UserBrush, oldBrush));
}

// The program's own marks in a file's flag byte (see-through, region,
// selection) stay out of a loaded picture; any other flag bit is the file's
// and comes in. Saved at 32 bits a frame keeps such a bit, while the marks
// the save drops never reach the file.
TEST_F(FileLoadTest, AFilesFlagByteBringsNoneOfTheProgramsMarksIn) {
  UDBuffer doc;
  ASSERT_EQ(LoadImageFile(&doc, test_support::DataPath("frm/flag_blocks.frm"), 0, true), lrLoaded);
  ASSERT_EQ(doc.Width(), 64);
  EXPECT_EQ(*doc.PixelAt(4, 4), 0x0000FFu);    // the region bit's block
  EXPECT_EQ(*doc.PixelAt(48, 4), 0xFF0000u);   // the selection bit's block
  EXPECT_EQ(*doc.PixelAt(30, 30), 0xFFFFFFu);  // no flags around them
  EXPECT_EQ(doc.CheckMask(0xFF000000), 0);

  const std::string frm = dir / "flags.frm";
  UDBuffer flagged;
  flagged.Alloc({4, 1});
  *flagged.PixelAt(0, 0) = 0x10123456;  // a bit of the file's own
  *flagged.PixelAt(1, 0) = 0x02123456;  // region
  *flagged.PixelAt(2, 0) = 0x01123456;  // see-through
  *flagged.PixelAt(3, 0) = 0x84123456;  // selection and a bit of the file's
  rasteron::GFXSaveParams params;
  params.bits = 32;
  ASSERT_EQ(SaveImageFile(frm, flagged, params, true), srWritten);
  EXPECT_EQ(shell_test::Bytes(frm).substr(0, 4), std::string("FRM\x04", 4));
  rasteron::Buffer raw;
  ASSERT_TRUE(rasteron::GFXFile::Load(raw, frm, nullptr, 0, nullptr));
  EXPECT_EQ(*raw.PixelAt(0, 0), 0x10123456u);
  EXPECT_EQ(*raw.PixelAt(1, 0), 0x00123456u);
  EXPECT_EQ(*raw.PixelAt(2, 0), 0x00123456u);
  EXPECT_EQ(*raw.PixelAt(3, 0), 0x84123456u);
  UDBuffer back;
  ASSERT_EQ(LoadImageFile(&back, frm, 0, true), lrLoaded);
  EXPECT_EQ(*back.PixelAt(0, 0), 0x10123456u);
  EXPECT_EQ(*back.PixelAt(3, 0), 0x80123456u);
  EXPECT_EQ(back.SaveParams.bits, 32);
}

TEST_F(FileBrushTest, AFailedBrushLoadGivesThePreviousBrushBack) {
  boxes.answer = platform::IDNO;
  EXPECT_EQ(LoadImageFile(&UserBrush, Truncated, 0, false), lrReadError);
  EXPECT_TRUE(shell_test::SamePixels(UserBrush, oldBrush));
  EXPECT_EQ(UserBrush.UndoSteps, nullptr) << "no redo, no step left";
  EXPECT_EQ(UserBrush.RedoSteps, nullptr);
}

// The undo step of the load could not be made: an older brush step is not
// this load's to undo.
TEST_F(FileBrushTest, AFailedBrushLoadWithoutItsStepLeavesOlderStepsAlone) {
  ASSERT_TRUE(PushUndo(&UserBrush, "Flip", nullptr, -1, 0, 0, 0));
  UndoEntry* older = UserBrush.UndoSteps;
  const auto pushing = CurrentUndoHooks().Pushing;
  CurrentUndoHooks().Pushing = [](UDBuffer&, const std::string&, int, int, int, int) { return false; };
  boxes.answer = platform::IDNO;
  EXPECT_EQ(LoadImageFile(&UserBrush, Truncated, 0, false), lrReadError);
  CurrentUndoHooks().Pushing = pushing;
  EXPECT_EQ(UserBrush.UndoSteps, older);
}

std::size_t failAtSize = 0;
int sizedCalls = 0;
void* FailSecondOfSize(size_t bytes) {
  if (bytes == failAtSize && ++sizedCalls == 2) return nullptr;
  return std::malloc(bytes);
}

TEST_F(FileBrushTest, ABrushTooBigForItsPrintedCopyIsRefused) {
  failAtSize = 19 * 13 * 4 + 16;  // the pixels and the block's alignment room
  sizedCalls = 0;
  // The brush itself gets its pixels; its printed copy does not.
  const rasteron::BufferAllocator old = rasteron::Buffer::SetAllocator({FailSecondOfSize, std::free});
  const int result = LoadImageFile(&UserBrush, Good, 0, false);
  rasteron::Buffer::SetAllocator(old);
  EXPECT_EQ(result, lrBrushTooBig);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(BoxText(0), FileMessageText(Good, "BrTooBig"));
  EXPECT_TRUE(shell_test::SamePixels(UserBrush, oldBrush));
  EXPECT_EQ(UserBrush.RedoSteps, nullptr);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FILE_LOAD_TEST_KEEPS_NO_BLOCKS
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FILE_LOAD_TEST_KEEPS_NO_BLOCKS
#endif

// A picture opened, its first step's block not yet made.
static TImageForm* OpenBig(const std::string& pic, size_t pixels) {
  rasteron::ReleaseKeptBlocks();
  if (LoadImageFile(nullptr, pic, 0, false) != lrLoaded) return nullptr;
  TImageForm* window = ImgForms[ImgFormCount - 1];
  EXPECT_TRUE(window->Doc.BlockWanted);
  usleep(300000);  // time enough for a block made in the background
  EXPECT_LT(rasteron::ReleaseKeptBlocks(), pixels);
  return window;
}

// The block made in the background, waited for (kept blocks are the pool's,
// which a sanitizer's build does without).
static void ExpectBlockMade(size_t pixels) {
#if !defined(FILE_LOAD_TEST_KEEPS_NO_BLOCKS)
  size_t kept = 0;
  for (int i = 0; i < 1000 && kept < pixels; ++i) {
    QTest::qWait(10);
    kept += rasteron::ReleaseKeptBlocks();
  }
  EXPECT_GE(kept, pixels);
#else
  (void)pixels;
#endif
}

// A new window comes up once, at the size fitted to its picture: never at
// the size it was made with, to be fitted after it showed.
TEST_F(FileLoadTest, ANewWindowShowsAtItsFittedSize) {
  const std::string medium = dir / "medium.png";
  WriteImage(medium, 3, 640, 400);
  struct Watch : QObject {
    std::vector<QSize> shown;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show && qobject_cast<TImageForm*>(o)) shown.push_back(static_cast<QWidget*>(o)->size());
      return false;
    }
  };
  for (const std::string& name : {Good, medium}) {
    SCOPED_TRACE(name);
    Watch watch;
    qApp->installEventFilter(&watch);
    ASSERT_EQ(LoadImageFile(nullptr, name, 0, false), lrLoaded);
    Flush();
    qApp->removeEventFilter(&watch);
    ASSERT_EQ(watch.shown.size(), 1u);
    EXPECT_EQ(watch.shown[0], ImageForm->size());
  }
}

// A picture just opened holds its own pixels only: the block its first
// whole-picture step will take is made ready once the pointer comes over
// the view, not at the load; and not among the crossing's own events (the
// paints it brings, at the start the last screen's, go first).
TEST_F(FileLoadTest, TheFirstStepsBlockWaitsForThePointer) {
  const std::string pic = dir / "big.png";
  WriteImage(pic, 3, 2400, 1500);
  const size_t pixels = size_t{2400} * 1500 * 4;
  TImageForm* window = OpenBig(pic, pixels);
  ASSERT_TRUE(window);
  QTest::mouseMove(window->ShowBuf, QPoint(3, 3));
  QTest::mouseMove(window->ShowBuf, QPoint(4, 3));
  EXPECT_TRUE(window->Doc.BlockWanted) << "made while the crossing's events were handled";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Doc.BlockWanted; }, 5000));
  ExpectBlockMade(pixels);
}

// A command asked for by its key (Ctrl+F, the Ctrl first) or from a menu (a
// press elsewhere) on a picture the pointer never crossed finds the block
// ready too.
TEST_F(FileLoadTest, TheFirstStepsBlockIsMadeAtTheFirstKeyOrPress) {
  const std::string pic = dir / "big.png";
  WriteImage(pic, 3, 2400, 1500);
  const size_t pixels = size_t{2400} * 1500 * 4;
  QWidget other;
  other.resize(40, 40);
  other.show();
  const std::pair<const char*, std::function<void(TImageForm*)>> ways[] = {
      {"Ctrl down",
       [](TImageForm* w) {
         QTest::keyPress(w, Qt::Key_Control, Qt::ControlModifier);
         QTest::keyRelease(w, Qt::Key_Control);
       }},
      {"a key elsewhere", [&](TImageForm*) { QTest::keyClick(&other, Qt::Key_A); }},
      {"a press elsewhere", [&](TImageForm*) { QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(5, 5)); }},
  };
  for (const auto& [name, act] : ways) {
    SCOPED_TRACE(name);
    TImageForm* window = OpenBig(pic, pixels);
    ASSERT_TRUE(window);
    ASSERT_EQ(CurImage, &window->Doc);
    act(window);
    EXPECT_FALSE(window->Doc.BlockWanted);
    ExpectBlockMade(pixels);
    delete window;
  }
}

}  // namespace

}  // namespace file_load_test
