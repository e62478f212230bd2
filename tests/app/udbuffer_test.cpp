// The document buffer: its start state, its undo lists on destruction, the
// state copy, the display name and the adoption of the open panel's preview.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/document/udbuffer.h"
#include "app/document/undo_entry.h"
#include "app/shell.h"
#include "platform/application.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace udbuffer_test {

using namespace pixmora;

namespace {

class TestShell : public TShellServices {
public:
  // The shell installs itself and keeps the previous one, which the destructor puts back, so its
  // effect ends with the enclosing block.
  TestShell() : previous_(SetShellServices(this)) {}
  ~TestShell() override { SetShellServices(previous_); }
  std::string LangText(const std::string& key) override {
    // Only "Untitled" is translated; other keys go to the base class.
    return key == "Untitled" ? "Sans titre" : TShellServices::LangText(key);
  }
  // Joins key, caption and flags into one string for comparison and returns the answer the test
  // chose, so no box appears.
  int LangMessageBox(const std::string& key, const std::string& caption, unsigned flags) override {
    asked.push_back(key + "/" + caption + "/" + std::to_string(flags));
    return answer;
  }
  std::vector<std::string> asked;
  int answer = platform::IDYES;

private:
  TShellServices* previous_;
};

// The edges are inclusive, so a width of 100 gives right = 99. The entry is allocated with new and
// belongs to the document whose list it joins, which deletes it.
UndoEntry* NewEntry(int w, int h, bool onDisk, const std::string& spill = {}) {
  auto* e = new UndoEntry;
  e->left = 0, e->top = 0, e->right = w - 1, e->bottom = h - 1;
  e->onDisk = onDisk;
  e->spillFile = spill;
  return e;
}

}  // namespace

TEST(UDBuffer, NewDocument) {
  UDBuffer doc;
  EXPECT_EQ(doc.pixels, nullptr);
  EXPECT_EQ(doc.SaveParams.bits, 24);
  EXPECT_EQ(doc.SaveParams.quality, 0);
  EXPECT_EQ(doc.SaveParams.format, nullptr);
  // Left lies beyond right and top beyond bottom, so the start state is an inverted rectangle that
  // encloses no pixel.
  EXPECT_EQ(doc.SelLeft, 0x10000);
  EXPECT_EQ(doc.SelRight, -1);
  EXPECT_EQ(doc.SelTop, 0x10000);
  EXPECT_EQ(doc.SelBottom, -1);
  EXPECT_FALSE(doc.Outline);
  EXPECT_EQ(doc.Untouched, 0);
  EXPECT_EQ(doc.UndoSteps, nullptr);
}

// Destroying a document frees its steps, deletes their spill files and takes
// their sizes off the global counters of their list and place.
TEST(UDBuffer, DestructionFreesTheUndoListsAndKeepsCountersRight) {
  test_support::TempDir dir;
  const std::filesystem::path spill = dir / "PX_spill_test";
  test_support::WriteFile(spill.string(), "pixels");
  // The counters are global and may be non-zero from earlier tests, so the end is compared with
  // these values and not with 0.
  const std::int32_t um = UndoMemUsed, ud = UndoDiskUsed, rm = RedoMemUsed, rd = RedoDiskUsed;
  {
    UDBuffer doc;
    // 100 x 100 x 4 bytes = 40 KB (39.06 rounded up); 1 x 1 = 1 KB.
    UndoEntry* a = NewEntry(100, 100, false);
    UndoEntry* b = NewEntry(1, 1, true, spill.string());
    // The list is linked in both directions, and UndoSteps points at its head.
    a->next = b;
    b->prev = a;
    doc.UndoSteps = a;
    doc.UndoMemKB = 40;
    doc.UndoDiskKB = 1;
    doc.RedoSteps = NewEntry(10, 10, false);
    doc.RedoMemKB = 1;
    // The entries were linked by hand, so the document's totals and the global counters must be
    // raised by hand too, by the same amounts. The 10 x 10 redo step has 400 bytes and counts as 1
    // KB.
    UndoMemUsed += 40, UndoDiskUsed += 1, RedoMemUsed += 1;
    EXPECT_EQ(UndoEntrySize(*a), 40);
  }
  EXPECT_EQ(UndoMemUsed, um);
  EXPECT_EQ(UndoDiskUsed, ud);
  EXPECT_EQ(RedoMemUsed, rm);
  EXPECT_EQ(RedoDiskUsed, rd);
  EXPECT_FALSE(std::filesystem::exists(spill));
}

TEST(UDBuffer, CopyDocStateCopiesOnlyTheState) {
  UDBuffer source, target;
  source.NeedsSaveAs = 1;
  source.Modified = 7;
  source.FileName = "/tmp/a.png";
  source.ImageIndex = 2;
  source.SelLeft = 1, source.SelRight = 2, source.SelTop = 3, source.SelBottom = 4;
  source.Untouched = 1;
  source.UntitledNumber = 9;
  source.SaveParams.quality = 50;
  // The source gets pixels so that the null pointer in the target shows they were left out. The
  // same holds for Untouched, UntitledNumber and the quality, which the target keeps at their
  // start values.
  source.Alloc({2, 2});
  CopyDocState(target, source);
  EXPECT_EQ(target.NeedsSaveAs, 1);
  EXPECT_EQ(target.Modified, 7);
  EXPECT_EQ(target.FileName, "/tmp/a.png");
  EXPECT_EQ(target.ImageIndex, 2);
  EXPECT_EQ(target.SelLeft, 1);
  EXPECT_EQ(target.SelRight, 2);
  EXPECT_EQ(target.SelTop, 3);
  EXPECT_EQ(target.SelBottom, 4);
  EXPECT_EQ(target.Untouched, 0);
  EXPECT_EQ(target.UntitledNumber, 0);
  EXPECT_EQ(target.SaveParams.quality, 0);
  EXPECT_EQ(target.pixels, nullptr);
}

TEST(UDBuffer, DisplayName) {
  UDBuffer doc;
  doc.UntitledNumber = 3;
  EXPECT_EQ(DisplayName(doc), "Untitled 3");  // no language: the key
  {
    TestShell shell;
    EXPECT_EQ(DisplayName(doc), "Sans titre 3");
  }
  // A file name takes precedence over the number, which is still 3 here.
  doc.FileName = "/home/u/b.jpg";
  EXPECT_EQ(DisplayName(doc), "/home/u/b.jpg");
}

namespace {
void FillPreview() {
  OpenPreviewImage.Alloc({3, 2});
  OpenPreviewImage.FileName = "/p/preview.bmp";
  OpenPreviewImage.SaveParams.bits = 8;
  OpenPreviewImage.FilePalette.reset(new std::uint8_t[768]());
  OpenPreviewView.Alloc({1, 1});
  // The description keeps only a pointer to these colours, so the array has to outlive this
  // function.
  static unsigned char previewPalette[768];
  // A marker byte by which the test can tell that the colours arrived in the caller's block.
  previewPalette[0] = 0xAB;
  OpenPreviewDesc = rasteron::GFXFileDesc{};
  OpenPreviewDesc.palette = previewPalette;
  OpenPreviewDesc.width = 3;
  OpenPreviewDesc.bits = 8;
  OpenPreviewValid = 1;
}
}  // namespace

TEST(AdoptOpenPreview, MovesThePixelsAndEmptiesThePreview) {
  TestShell shell;
  FillPreview();
  OpenPreviewPartial = 0;
  // The address is noted before the adoption, which clears the preview's own pointer.
  unsigned* pixels = OpenPreviewImage.pixels;
  UDBuffer doc;
  doc.Alloc({5, 5});
  unsigned char palette[768];
  rasteron::GFXFileDesc desc;
  // The caller provides the block for the colours. The adoption fills it and must leave this
  // pointer in place while it overwrites the other fields.
  desc.palette = palette;
  EXPECT_TRUE(AdoptOpenPreview(doc, desc));
  EXPECT_TRUE(shell.asked.empty());
  EXPECT_EQ(doc.pixels, pixels);  // moved, not copied
  EXPECT_EQ(doc.own, 0);
  EXPECT_EQ(doc.Width(), 3);
  EXPECT_EQ(doc.FileName, "/p/preview.bmp");
  EXPECT_EQ(doc.SaveParams.bits, 8);
  EXPECT_TRUE(doc.FilePalette);
  EXPECT_EQ(desc.width, 3);
  EXPECT_EQ(desc.palette, palette);
  EXPECT_EQ(palette[0], 0xAB);  // the preview's colours, in the caller's block
  // The preview has to let go of the pixels, since two buffers would otherwise hold the same
  // memory.
  EXPECT_EQ(OpenPreviewImage.pixels, nullptr);
  EXPECT_TRUE(OpenPreviewImage.FileName.empty());
  EXPECT_FALSE(OpenPreviewImage.FilePalette);
  EXPECT_EQ(OpenPreviewImage.SaveParams.bits, 24);
  EXPECT_EQ(OpenPreviewView.pixels, nullptr);
  EXPECT_EQ(OpenPreviewValid, 0);
}

TEST(AdoptOpenPreview, PartialPreviewAsksFirst) {
  for (int answer : {platform::IDNO, platform::IDYES}) {
    TestShell shell;
    shell.answer = answer;
    // Both answers empty the preview, so it is filled again for each pass.
    FillPreview();
    OpenPreviewPartial = 1;
    UDBuffer doc;
    doc.Alloc({5, 5});
    unsigned* own = doc.pixels;
    rasteron::GFXFileDesc desc;
    EXPECT_EQ(AdoptOpenPreview(doc, desc), answer == platform::IDYES);
    EXPECT_EQ(shell.asked, (std::vector<std::string>{
                               "ErrLoadImg/Err/" + std::to_string(platform::MB_YESNO | platform::MB_ICONEXCLAMATION)}));
    if (answer == platform::IDNO) {
      // After No, the document keeps its own pixels and size and the description stays unfilled.
      EXPECT_EQ(doc.pixels, own);
      EXPECT_EQ(doc.Width(), 5);
      EXPECT_EQ(desc.width, 0);
    } else {
      EXPECT_EQ(doc.Width(), 3);
    }
    // The preview is emptied whichever answer was given, so a refused one cannot be adopted later.
    EXPECT_EQ(OpenPreviewImage.pixels, nullptr);
    EXPECT_TRUE(OpenPreviewImage.FileName.empty());
    EXPECT_EQ(OpenPreviewView.pixels, nullptr);
    EXPECT_EQ(OpenPreviewValid, 0);
  }
  // FillPreview does not set this flag, so it is cleared here for later tests.
  OpenPreviewPartial = 0;
}

}  // namespace udbuffer_test
