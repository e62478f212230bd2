// Steps kept packed in memory: the packing gives back every pixel of every
// kind of picture, a packed step's block holds no memory, and every way a
// step is read (undo, redo, trim, the region, a spill to disk) reads the
// pixels it saved.
#include <sys/mman.h>
#include <unistd.h>

#include <random>

#include "app/document/undo_pack.h"
#include "tests/app/undo_fixture.h"

namespace undo_test {

using namespace pixmora;

namespace {

// Resident pages among the whole pages of [p, p + bytes).
std::size_t ResidentPages(const void* p, std::size_t bytes) {
  const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (start + page - 1) & ~(page - 1), last = (start + bytes) & ~(page - 1);
  if (last <= first) return 0;
  std::vector<unsigned char> v((last - first) / page);
  if (mincore(reinterpret_cast<void*>(first), last - first, v.data()) != 0) return std::size_t(-1);
  std::size_t n = 0;
  for (unsigned char c : v) n += c & 1;
  return n;
}

std::vector<unsigned> Noise(std::size_t n, unsigned mask, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<unsigned> v(n);
  for (unsigned& p : v) p = rng() & mask;
  return v;
}

// A drawing: one colour, every tenth row a gradient.
void Sketch(UDBuffer& b, int w, int h, unsigned seed) {
  Fill(b, w, h, seed);
  for (int y = 0; y < h; ++y)
    if (y % 10 != 0) b.Box({0, y, w - 1, y}, 0x808080 + seed);
}

class UndoPack : public UndoFixture {};

}  // namespace

TEST(PackedPixels, EveryKindOfPictureComesBackWhole) {
  std::vector<unsigned> shortRuns;
  for (int i = 0; i < 3000; ++i) shortRuns.insert(shortRuns.end(), std::size_t(i % 6 + 1), unsigned(i) * 0x010203u);
  std::vector<unsigned> flagged = Noise(5000, 0xFFFFFF, 3);
  for (std::size_t i = 0; i < flagged.size(); i += 7) flagged[i] |= 0x4000000;  // selection bits here and there
  std::vector<unsigned> runThenLiteral(4000, 0x336699);
  for (std::size_t i = 3990; i < 4000; ++i) runThenLiteral[i] = unsigned(i);
  std::vector<unsigned> literalThenThree = Noise(1000, 0xFFFFFF, 4);
  literalThenThree.insert(literalThenThree.end(), 3, 0x123456);
  struct Case {
    const char* name;
    std::vector<unsigned> pixels;
    std::size_t most;  // bytes the packed form may take
  } cases[] = {
      {"one colour", std::vector<unsigned>(100000, 0x00FF8040), 16},
      {"one pixel", {0x80123456}, 8},
      {"runs longer than a stretch counts", std::vector<unsigned>(1 << 20, 7), 16},
      {"a photograph's noise", Noise(20000, 0xFFFFFF, 1), 20000 * 4 + 4},
      {"flag bits in the top byte", flagged, 5000 * 4 + 4},
      {"runs shorter and longer than worth a stretch", shortRuns, shortRuns.size() * 4},
      {"a run, then a literal to the end", runThenLiteral, 8 + 4 + 40},
      {"a literal ending in three alike", literalThenThree, 1003 * 4 + 4},
      {"colours alternating every pixel",
       [] {
         std::vector<unsigned> v(999);
         for (std::size_t i = 0; i < v.size(); ++i) v[i] = i % 2 ? 0xFF000000 : 0x00FFFFFF;
         return v;
       }(),
       999 * 4 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t n = c.pixels.size();
    TPackedPixels packed;
    ASSERT_TRUE(packed.Pack(c.pixels.data(), n, n * 4 + 64));
    EXPECT_LE(packed.Size(), c.most);
    std::vector<unsigned> back(n + 1, 0xDEADBEEF);
    ASSERT_TRUE(packed.Unpack(back.data(), n));
    EXPECT_EQ(back.back(), 0xDEADBEEF) << "written past the end";
    back.pop_back();
    EXPECT_EQ(back, c.pixels);
    // Asked for another number of pixels, it refuses.
    std::vector<unsigned> other(n + 1);
    EXPECT_FALSE(packed.Unpack(other.data(), n + 1));
    if (n > 1) {
      EXPECT_FALSE(packed.Unpack(other.data(), n - 1));
    }
  }
}

TEST(PackedPixels, PicturesThatDoNotPackWithinTheLimitAreRefused) {
  const std::vector<unsigned> noise = Noise(10000, 0xFFFFFFFF, 2);
  TPackedPixels packed;
  EXPECT_FALSE(packed.Pack(noise.data(), noise.size(), noise.size() * 2));
  EXPECT_TRUE(packed.Empty());
  std::vector<unsigned> drawing(10000, 0x445566);
  std::copy(noise.begin(), noise.begin() + 3000, drawing.begin() + 5000);
  EXPECT_TRUE(packed.Pack(drawing.data(), drawing.size(), drawing.size() * 2));
  EXPECT_FALSE(packed.Empty());
}

// An undo makes a redo step of the pixels a fill left: it waits until the
// program packs it, and then its block keeps no page; redo and undo again
// give back every pixel.
TEST_F(UndoPack, TheRedoStepOfAFillIsPackedAfterThePauseAndItsBlockHoldsNoMemory) {
  std::vector<UDBuffer*> waiting;
  pixmora::CurrentUndoHooks().PackLater = [&](UDBuffer& b) { waiting.push_back(&b); };
  UDBuffer doc;
  Fill(doc, 600, 500, 5);
  const auto before = Pixels(doc);
  ASSERT_TRUE(PushUndo(&doc, "Fill", nullptr, -1, 0, 0, 0));
  doc.Box({50, 40, 549, 439}, 0x3366CC);
  TrimUndo(&doc, 50, 40, 549, 439);
  ++doc.Modified;
  const auto filled = Pixels(doc);
  UndoStep(&doc, true);
  EXPECT_EQ(Pixels(doc), before);
  const UndoEntry* redo = doc.RedoSteps;
  ASSERT_NE(redo, nullptr);
  EXPECT_TRUE(redo->packed.Empty());
  EXPECT_EQ(waiting, std::vector<UDBuffer*>{&doc});
  PackWaitingSteps(doc);
  ASSERT_FALSE(redo->packed.Empty());
  EXPECT_LE(redo->packed.Size(), 16u);
  const std::size_t bytes = std::size_t(500) * 400 * 4;
  EXPECT_EQ(ResidentPages(redo->saved.pixels, bytes), 0u);
  ExpectConsistent({&doc});

  RedoStep(&doc);
  EXPECT_EQ(Pixels(doc), filled);
  EXPECT_EQ(doc.RedoSteps, nullptr);
  ExpectConsistent({&doc});
  UndoStep(&doc, true);
  EXPECT_EQ(Pixels(doc), before);
  PackWaitingSteps(doc);
  RedoStep(&doc);
  EXPECT_EQ(Pixels(doc), filled);
  EXPECT_EQ(doc.Modified, 1);
  ExpectConsistent({&doc});
  EXPECT_TRUE(messages.empty());
}

// A step with a newer one on top is packed; the newest is left for the tool
// that may read it. A photograph's step is left as it is. Undoing them all
// gives back every pixel.
TEST_F(UndoPack, AStepUnderANewerOneIsPackedUnlessItIsAPhotographs) {
  UDBuffer doc;
  Sketch(doc, 400, 300, 9);
  const auto original = Pixels(doc);
  ASSERT_TRUE(PushUndo(&doc, "Pencil", nullptr, 0, 0, 399, 299));
  Fill(doc, 400, 300, 3);  // a photograph pasted over it
  const auto photo = Pixels(doc);
  ASSERT_TRUE(PushUndo(&doc, "Pencil", nullptr, 0, 0, 399, 299));
  doc.Box({200, 0, 399, 299}, 0x202020);
  const auto boxed = Pixels(doc);
  ASSERT_TRUE(PushUndo(&doc, "Pencil", nullptr, 0, 0, 399, 299));
  doc.Box({0, 0, 99, 299}, 0x303030);
  const UndoEntry& newest = *doc.UndoSteps;
  const UndoEntry& overPhoto = *newest.next;
  const UndoEntry& overSketch = *overPhoto.next;
  EXPECT_TRUE(newest.packed.Empty());
  EXPECT_TRUE(overPhoto.packed.Empty());
  ASSERT_FALSE(overSketch.packed.Empty());
  EXPECT_LE(overSketch.packed.Size(), std::size_t(400) * 300 * 4 / 5);
  EXPECT_LE(ResidentPages(overSketch.saved.pixels, std::size_t(400) * 300 * 4), 1u);
  ExpectConsistent({&doc});

  for (const auto* expected : {&boxed, &photo, &original}) {
    UndoStep(&doc, true);
    EXPECT_EQ(Pixels(doc), *expected);
  }
  ExpectConsistent({&doc});
  EXPECT_TRUE(messages.empty());
}

// An operation taken back without a redo step leaves the packed step under
// it the newest: a tool that reads its region or trims it reads the pixels
// it saved.
TEST_F(UndoPack, APackedStepLeftNewestIsReadAndTrimmedAsSaved) {
  UDBuffer doc;
  Sketch(doc, 300, 300, 2);
  const auto original = Pixels(doc);
  ASSERT_TRUE(PushUndo(&doc, "Box", nullptr, 0, 0, 299, 299));
  doc.Box({0, 0, 299, 299}, 0xABCDEF);
  const auto boxed = Pixels(doc);
  const auto cancelled = [&] {
    ASSERT_TRUE(PushUndo(&doc, "Line", nullptr, 0, 0, 299, 299));
    doc.Box({5, 5, 6, 200}, 0);
    UndoStep(&doc, false);
    ASSERT_EQ(Pixels(doc), boxed);
    ASSERT_FALSE(doc.UndoSteps->packed.Empty());
  };

  cancelled();
  rasteron::Buffer region;
  GetUndoRegion(&doc, &region, 10, 20, 109, 69);
  ASSERT_NE(region.pixels, nullptr);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(*region.PixelAt(x, y), original[std::size_t(y + 20) * 300 + std::size_t(x + 10)]) << x << "," << y;

  cancelled();
  TrimUndo(&doc, 100, 100, 199, 149);
  EXPECT_EQ(doc.UndoSteps->right - doc.UndoSteps->left + 1, 100);
  ExpectConsistent({&doc});
  UndoStep(&doc, true);
  for (int y = 100; y <= 149; ++y)
    for (int x = 100; x <= 199; ++x) ASSERT_EQ(*doc.PixelAt(x, y), original[std::size_t(y) * 300 + std::size_t(x)]);
  EXPECT_EQ(*doc.PixelAt(0, 0), 0xABCDEFu);
  EXPECT_TRUE(messages.empty());
}

// The budget spills the oldest steps, packed ones too: the files hold the
// pixels, not the packed bytes, and undo reads them back.
TEST_F(UndoPack, APackedStepSpilledToDiskComesBackWhole) {
  UDBuffer doc;
  Sketch(doc, 256, 256, 4);
  std::vector<std::vector<unsigned>> states{Pixels(doc)};
  for (unsigned i = 0; i < 3; ++i) {
    if (i == 2) undoMem = Kb(256, 256);  // room for the newest alone
    ASSERT_TRUE(PushUndo(&doc, "Box", nullptr, 0, 0, 255, 255));
    doc.Box({int(i) * 40, 0, 255, 255}, 0x010101 * (i + 1));
    states.push_back(Pixels(doc));
    if (i == 1) {
      ASSERT_FALSE(doc.UndoSteps->next->packed.Empty());
    }
  }
  int spilled = 0;
  for (const UndoEntry* e = doc.UndoSteps; e; e = e->next) spilled += e->onDisk;
  EXPECT_EQ(spilled, 2);
  ExpectConsistent({&doc});
  undoMem = 1 << 30;
  for (int i = 2; i >= 0; --i) {
    UndoStep(&doc, true);
    EXPECT_EQ(Pixels(doc), states[std::size_t(i)]) << i;
  }
  ExpectConsistent({&doc});
  EXPECT_TRUE(messages.empty());
}

}  // namespace undo_test
