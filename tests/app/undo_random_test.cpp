// Ten thousand random operations over three documents and the user brush,
// every step that packs kept packed:
// after each, the counters equal the sizes of the steps, the spill files are
// exactly the steps on disk, and every undo or redo that succeeds puts back
// the pixels its step saved.
#include <cerrno>
#include <map>
#include <random>

#include "app/document/undo_budget.h"
#include "app/document/undo_pack.h"
#include "tests/app/undo_fixture.h"

namespace undo_random_test {

using namespace pixmora;
using namespace undo_test;

namespace {

// An image as it was when a step saved part of it.
struct Snapshot {
  int w = 0, h = 0;
  std::vector<unsigned> pixels;
};

Snapshot Take(const UDBuffer& b) { return {b.Width(), b.Height(), Pixels(b)}; }

class UndoRandom : public UndoFixture {
protected:
  UDBuffer docs[3];
  std::mt19937 rng{20261213};
  std::map<const UndoEntry*, Snapshot> saved;  // what each live step holds
  test_support::TempDir otherDir;
  int lastOnDisk = 0;
  int restoredFromDisk = 0, restoredFromMemory = 0, restoredPacked = 0;
  bool lastPacked = false;

  int Rand(int n) { return int(rng() % unsigned(n)); }

  std::vector<UDBuffer*> All() { return {&docs[0], &docs[1], &docs[2], &UserBrush}; }

  void Open(UDBuffer& d) { Fill(d, 8 + Rand(60), 8 + Rand(60), rng()); }

  // Forgets the steps that are gone (a new step may take a freed address).
  void Prune() {
    std::map<const UndoEntry*, Snapshot> live;
    for (UDBuffer* b : All())
      for (const UndoEntry* list : {b->UndoSteps, b->RedoSteps})
        for (const UndoEntry* e = list; e; e = e->next) {
          auto it = saved.find(e);
          ASSERT_NE(it, saved.end());
          live[e] = it->second;
        }
    saved.swap(live);
  }

  // The step's rectangle of the image equals what it saved.
  void ExpectRestored(const UDBuffer& b, const UndoEntry& e, const Snapshot& s) {
    if (e.whole) {
      ASSERT_EQ(b.Width(), s.w);
      ASSERT_EQ(b.Height(), s.h);
    }
    // A rectangle step restored into an image that has since become smaller
    // is cut at its edges.
    for (int y = e.top; y <= std::min(e.bottom, b.Height() - 1); ++y)
      for (int x = e.left; x <= std::min(e.right, b.Width() - 1); ++x)
        ASSERT_EQ(*b.PixelAt(x, y), s.pixels[size_t(y) * size_t(s.w) + size_t(x)]) << x << "," << y;
  }

  void WalkStep(UDBuffer& b, bool redo, bool makeCopy) {
    UndoEntry* head = redo ? b.RedoSteps : b.UndoSteps;
    if (!head) return;
    const Snapshot now = Take(b);
    const int l = head->left, t = head->top, r = head->right, bt = head->bottom;
    const bool whole = head->whole;
    const Snapshot expected = saved.at(head);
    lastOnDisk = head->onDisk;
    lastPacked = !head->packed.Empty();
    const size_t shown = messages.size();
    if (redo) RedoStep(&b);
    else UndoStep(&b, makeCopy);
    if (messages.size() != shown) return;  // nothing restored
    if (makeCopy) saved[redo ? b.UndoSteps : b.RedoSteps] = now;
    SCOPED_TRACE(testing::Message() << (redo ? "redo " : "undo ") << (whole ? "whole " : "") << l << "," << t << "-"
                                    << r << "," << bt << " image " << b.Width() << "x" << b.Height() << " disk "
                                    << lastOnDisk);
    UndoEntry probe;
    probe.left = l, probe.top = t, probe.right = r, probe.bottom = bt, probe.whole = whole;
    ExpectRestored(b, probe, expected);
    ++(lastOnDisk ? restoredFromDisk : restoredFromMemory);
    restoredPacked += lastPacked;
  }

  void Operation() {
    UDBuffer& b = *All()[size_t(Rand(4))];
    curImage = &docs[Rand(3)];
    const int w = b.Width(), h = b.Height();
    switch (Rand(20)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5: {  // an operation with its step
        const bool whole = Rand(2) == 0;
        const int l = Rand(w + 4) - 2, t = Rand(h + 4) - 2;
        const Snapshot now = Take(b);
        if (!PushUndo(&b, "Op", nullptr, whole ? -1 : l, t, l + Rand(w), t + Rand(h))) break;
        saved[b.UndoSteps] = now;
        if (whole && Rand(3) == 0) Fill(b, 8 + Rand(60), 8 + Rand(60), rng());
        else b.Box({l, t, l + Rand(w), t + Rand(h)}, rng() & 0xFFFFFF);
        break;
      }
      case 6:
      case 7: {
        const int l = Rand(w), t = Rand(h);
        TrimUndo(&b, l, t, l + Rand(w), t + Rand(h));
        break;
      }
      case 8:
      case 9:
      case 10: WalkStep(b, false, Rand(5) != 0); break;
      case 11:
      case 12: WalkStep(b, true, true); break;
      case 13: DropUndo(&b); break;
      case 14: DropRedo(&b); break;
      case 15: {  // new budgets from the preferences
        undoMem = Rand(4) == 0 ? 0 : Rand(200);
        undoDisk = Rand(5) == 0 ? 0 : Rand(400);
        MakeDiskRoom(curImage, 0);
        MakeMemoryRoom(curImage, 0, false);
        break;
      }
      case 16: {  // another undo folder, sometimes on "another file system"
        undoDir = (undoDir == dir.path() + "/" ? otherDir.path() : dir.path()) + "/";
        const int fault = Rand(3);
        if (fault)
          SetSpillRename([fault](const char*, const char*) {
            errno = fault == 1 ? EXDEV : EACCES;
            return -1;
          });
        for (UDBuffer* d : All()) MoveSpillFiles(d);
        SetSpillRename(nullptr);
        break;
      }
      case 17: {
        if (Rand(4) != 0) break;
        b.FreeUndoLists();  // the window closes; another opens in its place
        Open(b);
        break;
      }
      case 18: {
        if (!b.UndoSteps) break;
        const UndoEntry& e = *b.UndoSteps;
        rasteron::Buffer region;
        const int l = e.left + Rand(e.right - e.left + 1), t = e.top + Rand(e.bottom - e.top + 1);
        GetUndoRegion(&b, &region, l - Rand(3), t, l + Rand(3), t + Rand(3));
        break;
      }
      default: ticks.Advance(unsigned(Rand(2))); break;
    }
  }
};

}  // namespace

TEST_F(UndoRandom, CountersAndFilesAlwaysMatchTheSteps) {
  // Every step that packs is packed, however small.
  const std::size_t packFrom = PackStepsFrom();
  SetPackStepsFrom(0);
  struct Restore {
    std::size_t bytes;
    ~Restore() { SetPackStepsFrom(bytes); }
  } restore{packFrom};
  for (UDBuffer& d : docs) Open(d);
  Open(UserBrush);
  documents = {&docs[0], &docs[1], &docs[2]};
  undoMem = 60;
  undoDisk = 150;
  for (int i = 0; i < 10000; ++i) {
    SCOPED_TRACE(i);
    Operation();
    Prune();
    ExpectConsistent(All());
    if (HasFatalFailure() || HasFailure()) return;
  }
  // The run went through both places.
  EXPECT_GT(restoredFromDisk, 100);
  EXPECT_GT(restoredFromMemory, 100);
  EXPECT_GT(restoredPacked, 20);
  // Only pushes of rectangles outside the image fail, and steps of areas an
  // image that shrank no longer holds are dropped; no file is ever lost.
  for (const std::string& m : messages) EXPECT_TRUE(m == "NoMem" || m == "UndoStale") << m;
  for (UDBuffer* b : All()) b->FreeUndoLists();
  ExpectConsistent(All());
  EXPECT_TRUE(SpillFolders().empty());
  EXPECT_TRUE(dir.List().empty());
  EXPECT_TRUE(otherDir.List().empty());
}

}  // namespace undo_random_test
