// Undo and redo steps in memory: sizes, push, trim, undo, redo, drop, the
// region read back, the document state, and what a failed restore leaves.
#include "app/shell.h"
#include "tests/app/undo_fixture.h"

namespace undo_test {

using namespace pixmora;
using namespace undo_test;

namespace {

class UndoSteps : public UndoFixture {};

std::int32_t SizeOf(int w, int h) {
  UndoEntry e;
  e.left = 0;
  e.top = 0;
  e.right = w - 1;
  e.bottom = h - 1;
  return UndoEntrySize(e);
}

}  // namespace

TEST(UndoEntrySize, KilobytesRoundedUpWithoutWrapping) {
  struct Case {
    int w, h;
    std::int32_t kb;
  } cases[] = {
      {1, 1, 1},
      {256, 256, 256},
      {100, 100, 40},
      {16, 16, 1},
      {16, 17, 2},
      {32768, 32768, 4194304},  // 4 GiB: 0 in 32-bit arithmetic
      {65536, 40000, 10240000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    EXPECT_EQ(SizeOf(c.w, c.h), c.kb);
  }
}

TEST_F(UndoSteps, UndoAndRedoWalkTheTwoLists) {
  UDBuffer doc;
  Fill(doc, 30, 20, 1);
  const auto before = Pixels(doc);
  ASSERT_TRUE(PushUndo(&doc, "Pencil", nullptr, -1, 0, 0, 0));
  doc.Box({0, 0, 29, 19}, 0x123456);
  const auto after = Pixels(doc);
  EXPECT_EQ(doc.UndoMemKB, Kb(30, 20));
  ExpectConsistent({&doc});

  UndoStep(&doc, true);
  EXPECT_EQ(Pixels(doc), before);
  ASSERT_EQ(doc.UndoSteps, nullptr);
  ASSERT_NE(doc.RedoSteps, nullptr);
  EXPECT_EQ(doc.RedoSteps->name, "Pencil");
  ExpectConsistent({&doc});

  RedoStep(&doc);
  EXPECT_EQ(Pixels(doc), after);
  EXPECT_EQ(doc.RedoSteps, nullptr);
  ASSERT_NE(doc.UndoSteps, nullptr);
  EXPECT_EQ(doc.UndoSteps->name, "Pencil");
  ExpectConsistent({&doc});
  EXPECT_EQ(followUps, (std::vector<std::string>{"redoHint", "undoHint"}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(UndoSteps, UndoingAWholeImageStepGivesBackTheOldSize) {
  UDBuffer doc;
  Fill(doc, 40, 30, 7);
  const auto before = Pixels(doc);
  ASSERT_TRUE(PushUndo(&doc, "Resize", nullptr, -1, 0, 0, 0));
  Fill(doc, 13, 50, 99);
  const auto resized = Pixels(doc);
  UndoStep(&doc, true);
  EXPECT_EQ(doc.Width(), 40);
  EXPECT_EQ(doc.Height(), 30);
  EXPECT_EQ(Pixels(doc), before);
  EXPECT_EQ(doc.RedoMemKB, Kb(13, 50));
  RedoStep(&doc);
  EXPECT_EQ(doc.Width(), 13);
  EXPECT_EQ(Pixels(doc), resized);
  ExpectConsistent({&doc});
}

// A part of a larger image cannot go back into one that shrank without a
// step: it is dropped with a message, in either list, and the older steps
// are still reached in their order.
TEST_F(UndoSteps, AStepBeyondAShrunkImageIsDroppedAndTheOlderOnesStayReachable) {
  for (bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    messages.clear();
    UDBuffer doc;
    Fill(doc, 40, 30, 7);
    const auto original = Pixels(doc);
    ASSERT_TRUE(PushUndo(&doc, "Resize", nullptr, -1, 0, 0, 0));
    ASSERT_TRUE(PushUndo(&doc, "Pencil", nullptr, 20, 10, 35, 25));
    if (redo) {
      UndoStep(&doc, true);  // the pencil step moves to the redo list
      ASSERT_NE(doc.RedoSteps, nullptr);
      ASSERT_EQ(doc.RedoSteps->name, "Pencil");
      while (doc.UndoSteps) DropUndo(&doc);
    }
    Fill(doc, 12, 8, 99);  // smaller, by no step of its own
    if (redo) RedoStep(&doc);
    else UndoStep(&doc, true);
    EXPECT_EQ(messages, std::vector<std::string>{"UndoStale"});
    EXPECT_EQ(doc.Width(), 12);
    ExpectConsistent({&doc});
    if (redo) {
      EXPECT_EQ(doc.RedoSteps, nullptr);
      continue;
    }
    ASSERT_NE(doc.UndoSteps, nullptr);
    EXPECT_EQ(doc.UndoSteps->name, "Resize");
    UndoStep(&doc, true);
    EXPECT_EQ(doc.Width(), 40);
    EXPECT_EQ(Pixels(doc), original);
  }
}

TEST_F(UndoSteps, ARectangleIsClampedAndRestoredWithTheChangeCountAndSelection) {
  UDBuffer doc;
  Fill(doc, 20, 10, 3);
  doc.FileName = "/pictures/a.png";
  doc.Modified = 4;
  doc.NeedsSaveAs = 1;
  doc.ImageIndex = 2;
  doc.SelLeft = 1, doc.SelRight = 5, doc.SelTop = 2, doc.SelBottom = 6;
  const auto before = Pixels(doc);
  ASSERT_TRUE(PushUndo(&doc, "DelSel", nullptr, -5, 3, 100, 7));
  const UndoEntry& e = *doc.UndoSteps;
  EXPECT_EQ((std::vector<int>{e.left, e.top, e.right, e.bottom}), (std::vector<int>{0, 3, 19, 7}));
  EXPECT_EQ(e.whole, 0);

  doc.Box({0, 0, 19, 9}, 0);         // outside the step too
  doc.FileName = "/pictures/b.png";  // saved as another file meanwhile
  doc.Modified = 9;
  doc.NeedsSaveAs = 0;
  doc.ImageIndex = 0;
  doc.SetEmptySelectionBox();
  UndoStep(&doc, false);
  EXPECT_EQ(doc.RedoSteps, nullptr);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(*doc.PixelAt(x, y), y >= 3 && y <= 7 ? before[size_t(y) * 20 + size_t(x)] : 0u);
  EXPECT_EQ(doc.Modified, 4);
  EXPECT_EQ((std::vector<int>{doc.SelLeft, doc.SelRight, doc.SelTop, doc.SelBottom}), (std::vector<int>{1, 5, 2, 6}));
  // Where the picture is saved stays as the save left it.
  EXPECT_EQ(doc.FileName, "/pictures/b.png");
  EXPECT_EQ(doc.NeedsSaveAs, 0);
  EXPECT_EQ(doc.ImageIndex, 0);
  ExpectConsistent({&doc});
}

// A save's reload step gives back the picture as it was before the reload,
// at its size, and leaves the picture aimed at the file the save wrote.
TEST_F(UndoSteps, ASavesReloadStepGivesBackThePixelsAndTheirSizeButNotTheFile) {
  UDBuffer doc, before;
  Fill(doc, 20, 10, 3);
  Fill(before, 20, 10, 3);
  doc.FileName = "/pictures/a.png";
  doc.Modified = 4;
  doc.NeedsSaveAs = 1;  // Save As sets it until the save succeeds
  doc.ImageIndex = 2;
  ASSERT_TRUE(PushUndo(&doc, "AutoReload", nullptr, -1, 0, 0, 0));
  // Saved as a.gif at 8 bits and read back, smaller.
  Fill(doc, 12, 6, 7);
  doc.FileName = "/pictures/a.gif";
  doc.SaveParams.bits = 8;
  doc.NeedsSaveAs = 0;
  doc.ImageIndex = 0;
  doc.Modified = 0;
  UndoStep(&doc, true);
  ASSERT_EQ(doc.Width(), 20);
  ASSERT_EQ(doc.Height(), 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(*doc.PixelAt(x, y), *before.PixelAt(x, y));
  EXPECT_EQ(doc.Modified, 4);
  EXPECT_EQ(doc.FileName, "/pictures/a.gif");
  EXPECT_EQ(doc.NeedsSaveAs, 0);
  EXPECT_EQ(doc.ImageIndex, 0);
  EXPECT_EQ(doc.SaveParams.bits, 8);
  RedoStep(&doc);
  EXPECT_EQ(doc.Width(), 12);
  EXPECT_EQ(doc.FileName, "/pictures/a.gif");
  EXPECT_EQ(doc.Modified, 0);
  ExpectConsistent({&doc});
}

TEST_F(UndoSteps, PushDropsTheOwnersRedoStepsAndAWorkCopyFillsTheOwnersList) {
  UDBuffer doc, work;
  Fill(doc, 10, 10, 1);
  Fill(work, 10, 10, 500);
  ASSERT_TRUE(PushUndo(&doc, "A", nullptr, -1, 0, 0, 0));
  ASSERT_TRUE(PushUndo(&doc, "B", nullptr, -1, 0, 0, 0));
  UndoStep(&doc, true);
  UndoStep(&doc, true);
  ASSERT_NE(doc.RedoSteps, nullptr);
  ASSERT_TRUE(PushUndo(&work, "Filter", &doc, 2, 2, 4, 4));
  EXPECT_EQ(doc.RedoSteps, nullptr);
  EXPECT_EQ(work.UndoSteps, nullptr);
  ASSERT_NE(doc.UndoSteps, nullptr);
  EXPECT_EQ(Pixels(doc.UndoSteps->saved).front(), *work.PixelAt(2, 2));
  ExpectConsistent({&doc, &work});
}

TEST_F(UndoSteps, DropTakesTheNewestStepOffItsCounters) {
  UDBuffer doc;
  Fill(doc, 64, 64, 1);
  ASSERT_TRUE(PushUndo(&doc, "A", nullptr, -1, 0, 0, 0));
  ASSERT_TRUE(PushUndo(&doc, "B", nullptr, 0, 0, 9, 9));
  ASSERT_TRUE(PushUndo(&doc, "C", nullptr, -1, 0, 0, 0));
  UndoStep(&doc, true);
  EXPECT_EQ(doc.UndoMemKB, 16 + 1);
  EXPECT_EQ(doc.RedoMemKB, 16);
  DropRedo(&doc);
  DropUndo(&doc);
  ASSERT_NE(doc.UndoSteps, nullptr);
  EXPECT_EQ(doc.UndoSteps->name, "A");
  EXPECT_EQ(doc.UndoSteps->prev, nullptr);
  ExpectConsistent({&doc});
  DropUndo(&doc);
  DropUndo(&doc);  // none left: nothing happens
  EXPECT_EQ(UndoMemUsed, 0);
  ExpectConsistent({&doc});
}

TEST_F(UndoSteps, TrimKeepsTheRowsOfTheChangedRectangle) {
  UDBuffer doc;
  Fill(doc, 300, 200, 1);
  const auto before = Pixels(doc);
  ASSERT_TRUE(PushUndo(&doc, "Brush", nullptr, -1, 0, 0, 0));
  doc.Box({0, 0, 299, 199}, 0xABCDEF);
  TrimUndo(&doc, 10, 20, 109, 119);
  const UndoEntry& e = *doc.UndoSteps;
  EXPECT_EQ(e.whole, 0);
  EXPECT_EQ(UndoWidth(&doc), 100);
  EXPECT_EQ(UndoHeight(&doc), 100);
  EXPECT_EQ(doc.UndoMemKB, 40);
  ExpectConsistent({&doc});
  UndoStep(&doc, true);
  for (int y : {0, 20, 77, 119, 120})
    for (int x : {9, 10, 55, 109, 110}) {
      const bool inside = x >= 10 && x <= 109 && y >= 20 && y <= 119;
      EXPECT_EQ(*doc.PixelAt(x, y), inside ? before[size_t(y) * 300 + size_t(x)] : 0xABCDEFu) << x << "," << y;
    }
  ExpectConsistent({&doc});
}

TEST_F(UndoSteps, TheRegionBesideAnEdgeRepeatsThatEdge) {
  UDBuffer doc;
  Fill(doc, 30, 30, 0);
  ASSERT_TRUE(PushUndo(&doc, "Clone", nullptr, 10, 10, 19, 19));
  // Requests reaching out of the step beside each edge in turn, and inside.
  struct Case {
    const char* name;
    int l, t, r, b;
  } cases[] = {{"left", 6, 12, 14, 15},
               {"right", 15, 12, 23, 15},
               {"top", 12, 7, 15, 13},
               {"bottom", 12, 16, 15, 22},
               {"inside", 11, 11, 18, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rasteron::Buffer target;
    GetUndoRegion(&doc, &target, c.l, c.t, c.r, c.b);
    ASSERT_EQ(target.Width(), c.r - c.l + 1);
    ASSERT_EQ(target.Height(), c.b - c.t + 1);
    for (int y = c.t; y <= c.b; ++y)
      for (int x = c.l; x <= c.r; ++x) {
        const int sx = std::clamp(x, 10, 19), sy = std::clamp(y, 10, 19);
        EXPECT_EQ(*target.PixelAt(x - c.l, y - c.t), *doc.PixelAt(sx, sy)) << x << "," << y;
      }
  }
}

TEST_F(UndoSteps, NoMemoryForAStepOrARestoreChangesNothing) {
  UDBuffer doc;
  Fill(doc, 100, 100, 1);
  const std::uint64_t limit = rasteron::Buffer::SetAllocLimit(1000);
  EXPECT_FALSE(PushUndo(&doc, "A", nullptr, -1, 0, 0, 0));
  EXPECT_EQ(doc.UndoSteps, nullptr);
  EXPECT_EQ(messages, std::vector<std::string>{"NoMem"});
  rasteron::Buffer::SetAllocLimit(limit);

  // The step's 100 x 100 cannot come back from its spill file (a step in
  // memory needs no block to come back), the 10 x 10 redo copy could.
  undoMem = 0;
  ASSERT_TRUE(PushUndo(&doc, "Resize", nullptr, -1, 0, 0, 0));
  ASSERT_TRUE(doc.UndoSteps->onDisk);
  Fill(doc, 10, 10, 2);
  const auto small = Pixels(doc);
  rasteron::Buffer::SetAllocLimit(1000);
  UndoStep(&doc, true);
  rasteron::Buffer::SetAllocLimit(limit);
  undoMem = 1 << 30;
  EXPECT_EQ(Pixels(doc), small);
  EXPECT_EQ(doc.RedoSteps, nullptr);
  ASSERT_NE(doc.UndoSteps, nullptr);
  EXPECT_EQ(messages, (std::vector<std::string>{"NoMem", "NoMem"}));
  ExpectConsistent({&doc});
  UndoStep(&doc, true);  // with memory again the step is still there
  EXPECT_EQ(doc.Width(), 100);
  ExpectConsistent({&doc});
}

TEST_F(UndoSteps, StepsOfTheBrushAndOfTheCurrentImageHaveTheirFollowUp) {
  std::uint8_t brushNow = 1;
  std::vector<int> restored;
  bool brushOk = true;
  int resets = 0;
  UndoHooks& h = CurrentUndoHooks();
  h.GetBrushInfo = [&](TBrushInfoBytes& b) {
    for (int i = 0; i < 20; ++i) b[i] = std::uint8_t(brushNow + i);
  };
  h.SetBrushInfo = [&](const TBrushInfoBytes& b) { restored.push_back(b[0]); };
  h.BrushRestored = [&] { return brushOk; };
  h.ResetBrush = [&] { ++resets; };

  Fill(UserBrush, 8, 8, 1);
  ASSERT_TRUE(PushUndo(&UserBrush, "BrushSize", nullptr, -1, 0, 0, 0));
  EXPECT_EQ(UserBrush.UndoSteps->brushState[19], 20);
  brushNow = 50;
  UndoStep(&UserBrush, true);
  EXPECT_EQ(restored, std::vector<int>{1});
  EXPECT_EQ(UserBrush.RedoSteps->brushState[0], 50);
  brushOk = false;
  RedoStep(&UserBrush);
  EXPECT_EQ(restored, (std::vector<int>{1, 50}));
  EXPECT_EQ(messages, std::vector<std::string>{"NoMem"});
  EXPECT_EQ(resets, 1);

  UDBuffer current, other;
  Fill(current, 4, 4, 1);
  Fill(other, 4, 4, 1);
  curImage = &current;
  ASSERT_TRUE(PushUndo(&current, "X", nullptr, -1, 0, 0, 0));
  ASSERT_TRUE(PushUndo(&other, "X", nullptr, -1, 0, 0, 0));
  followUps.clear();
  UndoStep(&other, false);
  EXPECT_TRUE(followUps.empty());
  UndoStep(&current, false);
  EXPECT_EQ(followUps, std::vector<std::string>{"image"});
  ExpectConsistent({&current, &other, &UserBrush});
}

// Pixel blocks handed out while a test counts them.
struct BlockCount {
  static inline int blocks = 0;
  static void* Allocate(std::size_t bytes) {
    ++blocks;
    return std::malloc(bytes);
  }
};

// A stroke's step shrinks within its block, and undo and redo of it trade
// pixels with the image instead of copying them into new blocks; the
// pixels, the document state, the counters and the follow-ups in their order
// stay those of the copies. With the redo copy going to disk the step is
// copied as before.
TEST_F(UndoSteps, ARectangleStepTradesPixelsWithTheImageAndTakesNoNewBlock) {
  for (const bool copyOnDisk : {false, true}) {
    SCOPED_TRACE(copyOnDisk ? "copy on disk" : "copy in memory");
    UDBuffer doc;
    Fill(doc, 300, 200, 7);
    curImage = &doc;
    followUps.clear();
    const auto before = Pixels(doc);
    const rasteron::BufferAllocator old = rasteron::Buffer::SetAllocator({&BlockCount::Allocate, &std::free});
    BlockCount::blocks = 0;
    ASSERT_TRUE(PushUndo(&doc, "Fill", nullptr, -1, 0, 0, 0));
    doc.Box({40, 30, 249, 159}, 0x00FF00);
    ++doc.Modified;
    const auto after = Pixels(doc);
    TrimUndo(&doc, 40, 30, 249, 159);
    EXPECT_EQ(BlockCount::blocks, 1) << "the step's one block";
    if (copyOnDisk) undoMem = doc.UndoMemKB;  // no room for a second step in memory
    UndoStep(&doc, true);
    EXPECT_EQ(Pixels(doc), before);
    EXPECT_EQ(doc.Modified, 0);
    ASSERT_NE(doc.RedoSteps, nullptr);
    EXPECT_EQ(doc.RedoSteps->onDisk, copyOnDisk);
    ExpectConsistent({&doc});
    RedoStep(&doc);
    EXPECT_EQ(Pixels(doc), after);
    EXPECT_EQ(doc.Modified, 1);
    ASSERT_NE(doc.UndoSteps, nullptr);
    EXPECT_EQ(doc.UndoSteps->left, 40);
    EXPECT_EQ(doc.UndoSteps->bottom, 159);
    ExpectConsistent({&doc});
    UndoStep(&doc, true);
    EXPECT_EQ(Pixels(doc), before);
    rasteron::Buffer::SetAllocator(old);
    if (!copyOnDisk) {
      EXPECT_EQ(BlockCount::blocks, 1) << "undo and redo take no block of their own";
    }
    EXPECT_EQ(followUps, (std::vector<std::string>{"redoHint", "image", "undoHint", "image", "redoHint", "image"}));
    EXPECT_TRUE(messages.empty());
    doc.FreeUndoLists();
    undoMem = 1 << 30;
    curImage = nullptr;
  }
}

// Undo and redo of a whole-image step in memory change the owners of the two
// blocks, the image's and the step's, instead of copying either into a new
// one: no block is allocated, each block has one owner, and every pixel and
// the size come back, also without memory for a single copy. A step only
// taken back (no redo copy) hands its block to the image. With the redo copy
// going to disk the step's block still becomes the image's.
TEST_F(UndoSteps, AWholeImageStepChangesBlocksWithTheImageAndCopiesNothing) {
  for (const bool copyOnDisk : {false, true}) {
    SCOPED_TRACE(copyOnDisk ? "copy on disk" : "copy in memory");
    UDBuffer doc;
    Fill(doc, 300, 200, 7);
    curImage = &doc;
    followUps.clear();
    const auto before = Pixels(doc);
    const unsigned* const beforeBlock = doc.pixels;
    ASSERT_TRUE(PushUndo(&doc, "Resize", nullptr, -1, 0, 0, 0));
    const unsigned* const stepBlock = doc.UndoSteps->saved.pixels;
    ASSERT_NE(stepBlock, beforeBlock);
    Fill(doc, 120, 90, 99);
    ++doc.Modified;
    const auto after = Pixels(doc);
    const unsigned* const afterBlock = doc.pixels;
    if (copyOnDisk) undoMem = doc.UndoMemKB;  // no room for a second step in memory

    const rasteron::BufferAllocator old = rasteron::Buffer::SetAllocator({&BlockCount::Allocate, &std::free});
    // Not one pixel block to be had, unless the copy goes to disk.
    const std::uint64_t limit = rasteron::Buffer::SetAllocLimit(16);
    if (copyOnDisk) rasteron::Buffer::SetAllocLimit(limit);
    BlockCount::blocks = 0;
    UndoStep(&doc, true);
    EXPECT_EQ(BlockCount::blocks, 0);
    EXPECT_EQ(doc.Width(), 300);
    EXPECT_EQ(Pixels(doc), before);
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_EQ(doc.pixels, stepBlock);
    ASSERT_NE(doc.RedoSteps, nullptr);
    EXPECT_EQ(doc.RedoSteps->onDisk, copyOnDisk);
    EXPECT_EQ(doc.RedoSteps->whole, 1);
    ExpectConsistent({&doc});
    if (!copyOnDisk) {
      EXPECT_EQ(doc.RedoSteps->saved.pixels, afterBlock);
      EXPECT_EQ(Pixels(doc.RedoSteps->saved), after);
      RedoStep(&doc);
      EXPECT_EQ(BlockCount::blocks, 0);
      EXPECT_EQ(doc.pixels, afterBlock);
      ASSERT_NE(doc.UndoSteps, nullptr);
      EXPECT_EQ(doc.UndoSteps->saved.pixels, stepBlock);
      EXPECT_EQ(doc.UndoSteps->saved.own, 0);
    } else {
      rasteron::Buffer::SetAllocLimit(limit);
      RedoStep(&doc);
    }
    EXPECT_EQ(doc.Width(), 120);
    EXPECT_EQ(Pixels(doc), after);
    EXPECT_EQ(doc.Modified, 1);
    ExpectConsistent({&doc});
    rasteron::Buffer::SetAllocLimit(limit);
    rasteron::Buffer::SetAllocator(old);
    EXPECT_EQ(followUps, (std::vector<std::string>{"redoHint", "image", "undoHint", "image"}));
    EXPECT_TRUE(messages.empty());

    // Taken back without a redo copy (a cancelled operation).
    undoMem = 1 << 30;
    BlockCount::blocks = 0;
    rasteron::Buffer::SetAllocator({&BlockCount::Allocate, &std::free});
    UndoStep(&doc, false);
    rasteron::Buffer::SetAllocator(old);
    EXPECT_EQ(BlockCount::blocks, 0);
    EXPECT_EQ(Pixels(doc), before);
    EXPECT_EQ(doc.UndoSteps, nullptr);
    EXPECT_EQ(doc.RedoSteps, nullptr);
    ExpectConsistent({&doc});
    curImage = nullptr;
  }
}

// A work copy given to its step whole: the step holds the copy's own block
// and the copy is left empty; undo and redo give back every pixel. With the
// step going to disk the copy is written out and stays as it was.
TEST_F(UndoSteps, AWorkCopyTakenIntoItsStepLeavesTheCopyEmpty) {
  for (const bool onDisk : {false, true}) {
    SCOPED_TRACE(onDisk ? "step on disk" : "step in memory");
    UDBuffer doc, work;
    Fill(doc, 64, 48, 3);
    Fill(work, 64, 48, 3);
    pixmora::CopyDocState(work, doc);
    const auto before = Pixels(doc);
    doc.Box({10, 10, 40, 30}, 0x123456);
    ++doc.Modified;
    const auto filtered = Pixels(doc);
    const unsigned* const workBlock = work.pixels;
    if (onDisk) undoMem = 0;
    const rasteron::BufferAllocator old = rasteron::Buffer::SetAllocator({&BlockCount::Allocate, &std::free});
    BlockCount::blocks = 0;
    ASSERT_TRUE(PushUndoTaking(&work, "FilterFact", &doc));
    rasteron::Buffer::SetAllocator(old);
    EXPECT_EQ(BlockCount::blocks, 0);
    ASSERT_NE(doc.UndoSteps, nullptr);
    EXPECT_EQ(doc.UndoSteps->name, "FilterFact");
    EXPECT_EQ(doc.UndoSteps->whole, 1);
    EXPECT_EQ(doc.UndoSteps->onDisk, onDisk);
    if (onDisk) {
      EXPECT_EQ(Pixels(work), before);
    } else {
      EXPECT_EQ(work.pixels, nullptr);
      EXPECT_EQ(doc.UndoSteps->saved.pixels, workBlock);
    }
    EXPECT_EQ(doc.UndoMemKB + doc.UndoDiskKB, Kb(64, 48));
    ExpectConsistent({&doc});
    undoMem = 1 << 30;
    UndoStep(&doc, true);
    EXPECT_EQ(Pixels(doc), before);
    EXPECT_EQ(doc.Modified, 0);
    RedoStep(&doc);
    EXPECT_EQ(Pixels(doc), filtered);
    ExpectConsistent({&doc});
    doc.FreeUndoLists();
  }
}

}  // namespace undo_test
