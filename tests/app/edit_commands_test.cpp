// The Edit menu's clipboard and selection commands over the in-process
// clipboard: what Copy puts there, what Paste and Paste as new take, Cut,
// Delete, Invert selection, and bitmaps from elsewhere, crafted or foreign.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

#include "app/commands/edit_commands.h"
#include "app/document/selection_outline.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/services/dib_block.h"
#include "platform/clipboard.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "tests/app/shell_fixture.h"

namespace edit_commands_test {

using namespace pixmora;

namespace {

std::uint32_t U32(const QByteArray& b, int offset) {
  std::uint32_t v;
  std::memcpy(&v, b.constData() + offset, 4);
  return v;
}
std::uint16_t U16(const QByteArray& b, int offset) {
  std::uint16_t v;
  std::memcpy(&v, b.constData() + offset, 2);
  return v;
}

// A bitmap block: header fields as given, then extra bytes.
QByteArray Dib(int width, int height, int bits, int compression, std::uint32_t sizeImage, int colorsUsed,
               const QByteArray& rest) {
  QByteArray b(40, '\0');
  const std::int32_t fields[] = {40, width, height};
  std::memcpy(b.data(), fields, 12);
  const std::uint16_t planes = 1, bitCount = std::uint16_t(bits);
  std::memcpy(b.data() + 12, &planes, 2);
  std::memcpy(b.data() + 14, &bitCount, 2);
  std::memcpy(b.data() + 16, &compression, 4);
  std::memcpy(b.data() + 20, &sizeImage, 4);
  std::memcpy(b.data() + 32, &colorsUsed, 4);
  return b + rest;
}

QByteArray Words(std::initializer_list<std::uint32_t> words) {
  QByteArray b;
  for (std::uint32_t w : words) b.append(reinterpret_cast<const char*>(&w), 4);
  return b;
}

class EditCommandTest : public shell_test::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    instBrush_ = InstBrush;
    InstBrush = false;
    QGuiApplication::clipboard()->clear();
    main->BackCol->Brush()->SetColor(platform::TColor(0x00FF00));  // green, as the system writes it
  }
  void TearDown() override {
    InstBrush = instBrush_;
    QGuiApplication::clipboard()->clear();
    ShellTest::TearDown();
  }
  // A window whose pixels count up from 1.
  UDBuffer& Numbered(int w, int h) {
    TImageForm* window = Open({w, h});
    UDBuffer& doc = window->Doc;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) *doc.PixelAt(x, y) = 1 + y * w + x;
    return doc;
  }
  // Selects the listed pixels and traces the selection.
  static void Select(UDBuffer& doc, std::initializer_list<QPoint> points) {
    for (QPoint p : points) *doc.PixelAt(p.x(), p.y()) |= SelectionBit;
    UpdateSelectionBox(doc);
    TraceSelection(doc, false);
  }
  // The tool calls that take input away and give it back, in order.
  std::vector<std::string> SuspendsAndResumes() const {
    std::vector<std::string> calls;
    for (const std::string& c : tools.calls)
      if (c != "SetupClipView") calls.push_back(c);
    return calls;
  }
  void Put(const QByteArray& dib) { platform::SetClipboardDib(dib, QImage()); }

  bool instBrush_ = false;
  static constexpr std::uint32_t Green = 0x00FF00;
};

TEST_F(EditCommandTest, CopyOfAnLShapedSelectionWritesItsBoxWithTheRestSeeThrough) {
  UDBuffer& doc = Numbered(20, 12);
  // An L in the box (3, 2) .. (12, 6): the left column and the bottom row.
  std::vector<QPoint> l;
  for (int y = 2; y <= 6; ++y) l.push_back({3, y});
  for (int x = 4; x <= 12; ++x) l.push_back({x, 6});
  for (QPoint p : l) *doc.PixelAt(p.x(), p.y()) |= SelectionBit;
  UpdateSelectionBox(doc);
  TraceSelection(doc, false);
  tools.calls.clear();
  ASSERT_TRUE(main->Copy1Click(main->Copy1));
  bool own = false;
  const QByteArray dib = platform::ClipboardDib(&own);
  ASSERT_TRUE(own);
  ASSERT_EQ(dib.size(), 40 + 10 * 5 * 4);
  EXPECT_EQ(U32(dib, 0), 40u);
  EXPECT_EQ(U32(dib, 4), 10u);
  EXPECT_EQ(U32(dib, 8), 5u);
  EXPECT_EQ(U16(dib, 12), 1u);
  EXPECT_EQ(U16(dib, 14), 32u);
  for (int at = 16; at < 40; at += 4) EXPECT_EQ(U32(dib, at), 0u) << at;
  // Rows bottom-up: the first row stored is image row 6, all selected.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(U32(dib, 40 + 4 * x), std::uint32_t(1 + 6 * 20 + 3 + x)) << x;
  // The top row (image row 2): the L's column, then see-through pixels.
  const int top = 40 + 4 * 10 * 4;
  EXPECT_EQ(U32(dib, top), std::uint32_t(1 + 2 * 20 + 3));
  for (int x = 1; x < 10; ++x) EXPECT_EQ(U32(dib, top + 4 * x), TransparentPixel) << x;
  EXPECT_EQ(SuspendsAndResumes(), (std::vector<std::string>{"SuspendTool", "ResumeTool"}));
}

TEST_F(EditCommandTest, CopyWithoutSelectionWritesTheWholeImageWithItsFlagBytes) {
  UDBuffer& doc = Numbered(3, 2);
  *doc.PixelAt(1, 0) |= 0x01000000;
  ASSERT_TRUE(main->Copy1Click(main->Copy1));
  const QByteArray dib = platform::ClipboardDib();
  ASSERT_EQ(dib.size(), 40 + 6 * 4);
  EXPECT_EQ(U32(dib, 4), 3u);
  EXPECT_EQ(U32(dib, 8), 2u);
  EXPECT_EQ(U32(dib, 40), 4u);  // bottom row first
  EXPECT_EQ(U32(dib, 40 + 3 * 4 + 4), 0x01000002u);
  // Other programs get an image too.
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
}

TEST_F(EditCommandTest, OurOwnBitmapPastesBackWithoutItsSeeThroughPixels) {
  UDBuffer& doc = Numbered(8, 6);
  Select(doc, {{1, 1}, {2, 1}, {1, 2}});  // box 2 x 2, (2, 2) unselected
  ASSERT_TRUE(main->Copy1Click(main->Copy1));
  ClearSelection(doc, false);
  doc.Box(rasteron::Rect(0, 0, 7, 5), 0x123456);
  ASSERT_TRUE(main->Paste1Click(main->Paste1));
  EXPECT_EQ(*doc.PixelAt(0, 0), std::uint32_t(1 + 8 + 1) | SelectionBit);
  EXPECT_EQ(*doc.PixelAt(1, 0), std::uint32_t(1 + 8 + 2) | SelectionBit);
  EXPECT_EQ(*doc.PixelAt(0, 1), std::uint32_t(1 + 16 + 1) | SelectionBit);
  EXPECT_EQ(*doc.PixelAt(1, 1), 0x123456u);  // the see-through pixel was left out
  EXPECT_EQ(doc.SelLeft, 0);
  EXPECT_EQ(doc.SelRight, 1);
  EXPECT_TRUE(bool(doc.Outline));
  ASSERT_NE(doc.UndoSteps, nullptr);
  EXPECT_EQ(doc.UndoSteps->name, "PasteImg");
}

TEST_F(EditCommandTest, AForeignImagePastesWholeAtTheCornerAndBecomesTheSelection) {
  for (bool instant : {false, true}) {
    SCOPED_TRACE(instant);
    InstBrush = instant;
    UDBuffer& doc = Numbered(10, 8);
    QImage image(4, 3, QImage::Format_RGB888);
    image.fill(QColor(0x10, 0x20, 0x30));
    image.setPixelColor(3, 2, QColor(1, 0, 0));  // the see-through value's colour bytes
    QGuiApplication::clipboard()->setImage(image);
    ASSERT_TRUE(main->Paste1Click(main->Paste1));
    const std::uint32_t mark = instant ? 0 : SelectionBit;
    EXPECT_EQ(*doc.PixelAt(0, 0), 0x102030u | mark);
    EXPECT_EQ(*doc.PixelAt(3, 2), 0x010000u | mark);
    EXPECT_EQ(*doc.PixelAt(4, 0), std::uint32_t(5));
    EXPECT_EQ(bool(doc.Outline), !instant);
    if (!instant) {
      EXPECT_EQ(doc.SelRight, 3);
      EXPECT_EQ(doc.SelBottom, 2);
    }
    delete ImageForm;
  }
}

TEST_F(EditCommandTest, PasteAsNewOpensAWindowOfTheBitmapsSizeWithOneStep) {
  Numbered(20, 20);
  QImage image(100, 60, QImage::Format_RGB32);
  image.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(image);
  main->PasteAsNew1Click(main->PasteAsNew1);
  ASSERT_EQ(ImgFormCount, 2);
  UDBuffer& doc = ImageForm->Doc;
  EXPECT_EQ(doc.Width(), 100);
  EXPECT_EQ(doc.Height(), 60);
  EXPECT_EQ(*doc.PixelAt(99, 59), 0xFF0000u);
  ASSERT_NE(doc.UndoSteps, nullptr);
  EXPECT_EQ(doc.UndoSteps->name, "PasteImgNew");
  EXPECT_EQ(doc.UndoSteps->next, nullptr);
  EXPECT_FALSE(bool(doc.Outline));

  QGuiApplication::clipboard()->clear();
  main->PasteAsNew1Click(main->PasteAsNew1);
  EXPECT_EQ(ImgFormCount, 2);
}

TEST_F(EditCommandTest, CutLeavesTheSelectionFilledWithBackgroundInOneStepOverItsBox) {
  UDBuffer& doc = Numbered(10, 10);
  Select(doc, {{2, 3}, {3, 3}, {2, 4}});
  tools.calls.clear();
  main->Cut1Click(main->Cut1);
  EXPECT_EQ(platform::ClipboardDib().size(), 40 + 2 * 2 * 4);
  EXPECT_EQ(*doc.PixelAt(2, 3), Green | SelectionBit);
  EXPECT_EQ(*doc.PixelAt(2, 4), Green | SelectionBit);
  EXPECT_EQ(*doc.PixelAt(3, 4), std::uint32_t(1 + 40 + 3));  // in the box, not selected
  EXPECT_TRUE(bool(doc.Outline));
  ASSERT_NE(doc.UndoSteps, nullptr);
  EXPECT_EQ(doc.UndoSteps->name, "CutImg");
  EXPECT_EQ(doc.UndoSteps->next, nullptr);
  EXPECT_EQ(doc.UndoSteps->left, 2);
  EXPECT_EQ(doc.UndoSteps->top, 3);
  EXPECT_EQ(doc.UndoSteps->right, 3);
  EXPECT_EQ(doc.UndoSteps->bottom, 4);
  EXPECT_EQ(SuspendsAndResumes(), (std::vector<std::string>{"SuspendTool", "ResumeTool"}));
}

TEST_F(EditCommandTest, DeleteWithoutSelectionFillsTheImage) {
  UDBuffer& doc = Numbered(6, 4);
  main->Delete1Click(main->Delete1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(*doc.PixelAt(x, y), Green);
  EXPECT_EQ(doc.UndoSteps->name, "DeleteImg");
  EXPECT_EQ(doc.Modified, 1);
}

TEST_F(EditCommandTest, InvertWithoutSelectionSelectsEverything) {
  UDBuffer& doc = Numbered(5, 4);
  main->InvertSel1Click(main->InvertSel1);
  EXPECT_EQ(*doc.PixelAt(4, 3) & SelectionBit, SelectionBit);
  EXPECT_EQ(doc.SelLeft, 0);
  EXPECT_EQ(doc.SelRight, 4);
  EXPECT_EQ(doc.SelBottom, 3);
  EXPECT_TRUE(bool(doc.Outline));
  EXPECT_EQ(doc.UndoSteps->name, "InvSel");
  main->InvertSel1Click(main->InvertSel1);
  EXPECT_FALSE(bool(doc.Outline));
}

TEST_F(EditCommandTest, PasteFromAnEmptyClipboardKeepsTheRedoList) {
  UDBuffer& doc = Numbered(5, 5);
  main->Delete1Click(main->Delete1);
  UndoStep(&doc, true);
  ASSERT_NE(doc.RedoSteps, nullptr);
  EXPECT_FALSE(main->Paste1Click(main->Paste1));
  EXPECT_NE(doc.RedoSteps, nullptr);
  EXPECT_EQ(doc.UndoSteps, nullptr);
  // A bitmap that does not hold together costs nothing either.
  Put(Dib(4, 4, 32, 0, 0, 0, QByteArray(8, '\0')));
  EXPECT_FALSE(main->Paste1Click(main->Paste1));
  EXPECT_NE(doc.RedoSteps, nullptr);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(tools.calls.back(), "ResumeTool");
}

// A copy that puts nothing on the clipboard ("NoMem") must not let Cut
// delete the pixels it did not save.
TEST_F(EditCommandTest, AFailedCopyMakesCutDeleteNothing) {
  UDBuffer& doc = Numbered(4, 4);
  Select(doc, {{1, 1}});
  doc.SelRight = doc.SelLeft - 1;  // a box with nothing to copy
  tools.calls.clear();
  main->Cut1Click(main->Cut1);
  EXPECT_EQ(doc.UndoSteps, nullptr);
  EXPECT_EQ(*doc.PixelAt(1, 1), std::uint32_t(1 + 4 + 1) | SelectionBit);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(SuspendsAndResumes(), (std::vector<std::string>{"SuspendTool", "ResumeTool"}));
}

struct CraftedCase {
  const char* name;
  QByteArray dib;
  bool pastes;
  std::uint32_t topLeft;  // after a paste
};

TEST_F(EditCommandTest, CraftedBitmapsAreReadRightOrRefused) {
  const QByteArray masks = Words({0xFF0000, 0x00FF00, 0x0000FF});
  const std::vector<CraftedCase> cases = {
      // Bit fields: the three masks come before the pixels.
      {"bit fields", Dib(2, 1, 32, 3, 0, 0, masks + Words({0xAABBCC, 0x112233})), true, 0xAABBCC},
      // Top-down: the first row stored is the top one.
      {"top-down", Dib(1, -2, 32, 0, 0, 0, Words({0x0000FF, 0xFF0000})), true, 0x0000FF},
      // Bottom-up: the first row stored is the bottom one.
      {"bottom-up", Dib(1, 2, 32, 0, 0, 0, Words({0x0000FF, 0xFF0000})), true, 0xFF0000},
      // An image size beyond the block is cut to it.
      {"size beyond the block", Dib(1, 1, 32, 0, 1 << 30, 0, Words({0x445566})), true, 0x445566},
      // A width no block of this size can hold is refused before anything is allocated.
      {"huge width", Dib(0x7FFFFFF0, 1, 32, 0, 0, 0, Words({1, 2})), false, 0},
      {"core header", QByteArray("\x0c\0\0\0\x01\0\x01\0\x01\0\x18\0", 12) + QByteArray(4, '\0'), false, 0},
      {"table past the block", Dib(1, 1, 8, 0, 0, 0, QByteArray(8, '\0')), false, 0},
  };
  for (const CraftedCase& c : cases) {
    SCOPED_TRACE(c.name);
    UDBuffer& doc = Numbered(4, 4);
    boxes.shown.clear();
    Put(c.dib);
    EXPECT_EQ(main->Paste1Click(main->Paste1), c.pastes);
    if (c.pastes) EXPECT_EQ(*doc.PixelAt(0, 0) & 0xFFFFFF, c.topLeft);
    else EXPECT_EQ(boxes.shown.size(), 1u);
    delete ImageForm;
  }
}

TEST(DibLayout, SizesTheTableAndThePixels) {
  // 24 bits: no table (2^24 entries are more than 256).
  EXPECT_EQ(DibTableEntries(24, 0), 0);
  // 8 bits with colours-used 0: a 256-entry table.
  EXPECT_EQ(DibTableEntries(8, 0), 256);
  EXPECT_EQ(DibTableEntries(8, 16), 16);
  EXPECT_EQ(DibPixelBytes(640, 480, 24, 0), 921600);
  EXPECT_EQ(DibPixelBytes(3, 1, 24, 0), 12);  // rows padded to 4 bytes
  const QByteArray grey = Dib(2, 2, 8, 0, 0, 0, QByteArray(256 * 4 + 8, '\0'));
  const TDibLayout l = ReadDibLayout(grey.constData(), grey.size());
  EXPECT_EQ(l.PixelOffset, 40 + 1024);
  EXPECT_EQ(l.PixelBytes, 8);
  EXPECT_THROW(ReadDibLayout("\x0c\0\0\0\0\0\0\0\0\0\0\0", 12), EDibBlock);
}

}  // namespace

}  // namespace edit_commands_test
