// Undo and redo around a save. A step gives back pixels, never the file the
// picture is saved to, also the step of a save whose file is read back
// ("AutoReload"); and a picture undone or redone away from what its file
// holds is marked changed, so that closing it asks. Each walk through the
// steps is followed by the close question and by the next File > Save: it
// writes the copy saved last and leaves the original byte for byte.
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands/file_io.h"
#include "app/document/undo.h"
#include "app/document/undo_settings.h"
#include "app/forms/image_forms.h"
#include "tests/app/file_test_support.h"

namespace save_undo_test {

using namespace pixmora;

namespace {

// Budgets that keep every step: in memory, or (inMemory false) each in a
// spill file.
class SaveUndoTest : public shell_test::FileTest {
protected:
  void SetUp() override {
    FileTest::SetUp();
    Budgets(true);
  }
  void TearDown() override {
    ResetUndoSettings();
    FileTest::TearDown();
  }
  void Budgets(bool inMemory) {
    UndoSettings& s = CurrentUndoSettings();
    s.UndoDir = [this] { return undoDir.path() + "/"; };
    s.UndoMem = [inMemory] { return inMemory ? 1 << 20 : 0; };
    s.UndoDisk = [] { return 1 << 20; };
    s.AvailableMemory = [] { return std::int64_t(1) << 40; };
  }
  test_support::TempDir undoDir;
};

constexpr int W = 32, H = 24;

// The stroke: a red square over one block of eight, which a JPEG file keeps
// nearly red.
void Stroke(UDBuffer& doc) {
  ASSERT_TRUE(PushUndo(&doc, "Pencil", nullptr, 0, 0, 7, 7));
  doc.Box(rasteron::Rect(0, 0, 7, 7), 0xFF0000);
  ++doc.Modified;
}

bool Red(const rasteron::Buffer& b) {
  const std::uint32_t p = *b.PixelAt(3, 3);
  return (p >> 16 & 0xFF) > 180 && (p >> 8 & 0xFF) < 80 && (p & 0xFF) < 80;
}

enum TMove { Undo, Redo };

struct TCase {
  const char* what;
  const char* copy;  // the Save As name: a .jpg is read back, a .png not
  std::vector<TMove> moves;
  bool changed;  // the picture then differs from the copy
  bool stroke;   // the picture (and so the next save) holds the stroke
};

const TCase Cases[] = {
    {"undo past the save", "copy.png", {Undo}, true, false},
    {"undo past the save, redo back to it", "copy.png", {Undo, Redo}, false, true},
    {"the reload undone", "copy.jpg", {Undo}, true, true},
    {"the reload and the stroke undone", "copy.jpg", {Undo, Undo}, true, false},
    {"the reload undone and redone", "copy.jpg", {Undo, Redo}, false, true},
    {"back before the stroke and forward to the reload", "copy.jpg", {Undo, Undo, Redo, Redo}, false, true},
    {"back before the stroke and forward to it", "copy.jpg", {Undo, Undo, Redo}, true, true},
};

TEST_F(SaveUndoTest, StepsAroundASaveAsKeepTheCopyAndMarkThePictureChangedFromIt) {
  AutoReload = true;
  const std::string photo = dir / "photo.png";
  WriteImage(photo, 2, W, H);
  const std::string original = shell_test::Bytes(photo);
  for (bool inMemory : {true, false})
    for (const TCase& c : Cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + c.copy + (inMemory ? "" : ", the steps spilled"));
      Budgets(inMemory);
      const std::string copy = dir / c.copy;
      for (const char* left : {"copy.png", "copy._pn", "copy.jpg", "copy._jp"}) std::filesystem::remove(dir / left);
      ASSERT_EQ(LoadImageFile(nullptr, photo, 0, false), lrLoaded);
      TImageForm* w = ImageForm;
      UDBuffer& doc = w->Doc;
      ASSERT_FALSE(Red(doc));
      Stroke(doc);

      shell_test::ScriptedSaveDialog save;
      save.answers = {{copy, false}};
      save.state.QualityEnabled = std::string(c.copy).ends_with(".jpg");
      main->SavePictureAs(nullptr);
      ASSERT_EQ(doc.FileName, copy);
      ASSERT_EQ(doc.Modified, 0);
      ASSERT_EQ(doc.UndoSteps && doc.UndoSteps->name == "AutoReload", save.state.QualityEnabled);

      for (TMove m : c.moves) m == Undo ? UndoStep(&doc, true) : RedoStep(&doc);
      EXPECT_EQ(Red(doc), c.stroke);
      EXPECT_EQ(doc.FileName, copy);
      EXPECT_EQ(doc.NeedsSaveAs, 0);
      EXPECT_TRUE(w->Caption().startsWith(QString::fromStdString(copy + " [")));
      EXPECT_EQ(doc.Modified != 0, c.changed);

      // Closing asks exactly when the picture differs from the copy.
      boxes.shown.clear();
      boxes.answer = platform::IDCANCEL;
      AskSave(w);
      EXPECT_EQ(boxes.shown.size(), c.changed ? 1u : 0u);
      CloseCancelled = false;

      // The next File > Save writes the copy, asking nothing.
      rasteron::Buffer shown;
      shown.Alloc({W, H});
      shown.Copy(doc, {0, 0}, 0xFFFFFFFFu);
      save.runs = 0;
      main->SavePicture();
      EXPECT_EQ(save.runs, 0) << "asked for a name";
      EXPECT_EQ(doc.FileName, copy);
      EXPECT_EQ(doc.Modified, 0);
      rasteron::Buffer written;
      ASSERT_TRUE(rasteron::GFXFile::Load(written, copy, nullptr, 0, nullptr));
      EXPECT_EQ(Red(written), c.stroke);
      if (!save.state.QualityEnabled) {
        EXPECT_TRUE(shell_test::SamePixels(written, shown));
      }
      EXPECT_TRUE(shell_test::Bytes(photo) == original) << "photo.png was overwritten";
      EXPECT_FALSE(std::filesystem::exists(dir / "photo._pn")) << "photo.png was backed up: overwritten";
      delete w;
    }
}

// The same for File > Save of the picture's own file: undone past the save
// it is changed, redone back to it not.
TEST_F(SaveUndoTest, StepsAroundASaveOfTheOwnFileMarkThePictureChangedFromIt) {
  const std::string photo = dir / "photo.png";
  WriteImage(photo, 2, W, H);
  ASSERT_EQ(LoadImageFile(nullptr, photo, 0, false), lrLoaded);
  UDBuffer& doc = ImageForm->Doc;
  Stroke(doc);
  main->SavePicture();
  ASSERT_EQ(doc.Modified, 0);
  const std::string saved = shell_test::Bytes(photo);
  UndoStep(&doc, true);
  EXPECT_FALSE(Red(doc));
  EXPECT_NE(doc.Modified, 0);
  RedoStep(&doc);
  EXPECT_TRUE(Red(doc));
  EXPECT_EQ(doc.Modified, 0);
  UndoStep(&doc, true);
  main->SavePicture();
  rasteron::Buffer written;
  ASSERT_TRUE(rasteron::GFXFile::Load(written, photo, nullptr, 0, nullptr));
  EXPECT_FALSE(Red(written));
  EXPECT_NE(shell_test::Bytes(photo), saved);
  EXPECT_EQ(doc.Modified, 0);
}

}  // namespace

}  // namespace save_undo_test
