// The budgets: which steps go to spill files and which are deleted to make
// room, in window order, then UserBrush, the working buffer last and never
// its newest step.
#include "app/document/undo_budget.h"
#include "tests/app/undo_fixture.h"

namespace undo_budget_test {

using namespace pixmora;
using namespace undo_test;

namespace {

class UndoBudget : public UndoFixture {
protected:
  UDBuffer a, b, c;  // three image windows, in this order
  void SetUp() override {
    UndoFixture::SetUp();
    for (UDBuffer* d : {&a, &b, &c}) Fill(*d, 100, 100, 1);  // 40 KB a step
    Fill(UserBrush, 100, 100, 2);
    documents = {&a, &b, &c};
  }
  std::vector<UDBuffer*> All() { return {&a, &b, &c, &UserBrush}; }
  // Where each step is, newest first: 'm' memory, 'd' disk.
  static std::string Places(const UndoEntry* e) {
    std::string s;
    for (; e; e = e->next) s += e->onDisk ? 'd' : 'm';
    return s;
  }
};

}  // namespace

TEST_F(UndoBudget, AZeroMemoryBudgetSpillsEveryNewStepEvenWithNoDiskBudget) {
  for (std::int32_t disk : {1 << 20, 0}) {
    SCOPED_TRACE(disk);
    undoMem = 0;
    undoDisk = disk;
    ASSERT_TRUE(PushUndo(&a, "A", nullptr, -1, 0, 0, 0));
    ASSERT_TRUE(PushUndo(&a, "B", nullptr, 0, 0, 9, 9));
    EXPECT_EQ(Places(a.UndoSteps), "dd");
    EXPECT_EQ(a.UndoDiskKB, 41);
    ExpectConsistent(All());
    a.FreeUndoLists();
  }
  EXPECT_TRUE(SpillFilesOnDisk().empty());
}

TEST_F(UndoBudget, OtherDocumentsSpillFirstInWindowOrderThenTheBrush) {
  undoMem = 160;  // four steps
  for (UDBuffer* d : {&a, &b, &UserBrush, &c}) ASSERT_TRUE(PushUndo(d, "X", nullptr, -1, 0, 0, 0));
  ASSERT_EQ(UndoMemUsed, 160);
  std::vector<std::string> expected = {"dmmm", "ddmm", "dddm"};
  for (const std::string& places : expected) {
    ASSERT_TRUE(PushUndo(&c, "X", nullptr, -1, 0, 0, 0));
    EXPECT_EQ(std::string() + Places(a.UndoSteps) + Places(b.UndoSteps) + Places(UserBrush.UndoSteps),
              places.substr(0, 3));
  }
  // Then the working buffer's own older steps, oldest first, never its newest.
  ASSERT_TRUE(PushUndo(&c, "X", nullptr, -1, 0, 0, 0));
  EXPECT_EQ(Places(c.UndoSteps), "mmmmd");
  ExpectConsistent(All());

  undoMem = 40;
  c.FreeUndoLists();
  ASSERT_TRUE(PushUndo(&c, "X", nullptr, -1, 0, 0, 0));
  ASSERT_TRUE(PushUndo(&c, "X", nullptr, -1, 0, 0, 0));
  EXPECT_EQ(Places(c.UndoSteps), "dm");  // the newest stayed, the new one went to disk
  ExpectConsistent(All());
}

TEST_F(UndoBudget, RedoStepsGoBeforeUndoSteps) {
  undoMem = 1 << 20;
  ASSERT_TRUE(PushUndo(&a, "X", nullptr, -1, 0, 0, 0));
  ASSERT_TRUE(PushUndo(&a, "X", nullptr, -1, 0, 0, 0));
  UndoStep(&a, true);  // a: one undo, one redo step
  undoMem = 40;        // redo steps do not count against it, but spill like the rest
  ASSERT_TRUE(PushUndo(&b, "X", nullptr, -1, 0, 0, 0));
  EXPECT_EQ(Places(a.RedoSteps), "d");
  EXPECT_EQ(Places(a.UndoSteps), "m");
  ExpectConsistent(All());
}

TEST_F(UndoBudget, TheDiskBudgetDeletesTheOldestSpilledStepsOfOthersFirst) {
  undoMem = 0;
  undoDisk = 1 << 20;
  for (UDBuffer* d : {&a, &b, &UserBrush})
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(PushUndo(d, "X", nullptr, -1, 0, 0, 0));
  ASSERT_TRUE(PushUndo(&c, "X", nullptr, -1, 0, 0, 0));
  ASSERT_TRUE(PushUndo(&c, "X", nullptr, -1, 0, 0, 0));
  undoDisk = 9 * 40;  // room for one more
  ASSERT_TRUE(PushUndo(&c, "X", nullptr, -1, 0, 0, 0));
  EXPECT_EQ(UndoDiskUsed, 9 * 40);
  ASSERT_TRUE(PushUndo(&c, "X", nullptr, -1, 0, 0, 0));
  EXPECT_EQ(Places(a.UndoSteps), "d");  // a's oldest went first, a's newest stays for now
  EXPECT_EQ(Places(b.UndoSteps), "dd");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(PushUndo(&c, "X", nullptr, -1, 0, 0, 0));
  EXPECT_EQ(a.UndoSteps, nullptr);
  EXPECT_EQ(b.UndoSteps, nullptr);
  EXPECT_EQ(UserBrush.UndoSteps, nullptr);
  EXPECT_EQ(Places(c.UndoSteps), "ddddddddd");
  // Then its own oldest, keeping the newest.
  undoDisk = 40;
  ASSERT_TRUE(PushUndo(&c, "X", nullptr, -1, 0, 0, 0));
  EXPECT_EQ(Places(c.UndoSteps), "dd");
  ExpectConsistent(All());
}

TEST_F(UndoBudget, LowerBudgetsAreEnforcedOnRequest) {
  for (int i = 0; i < 3; ++i)
    for (UDBuffer* d : {&a, &b, &c}) ASSERT_TRUE(PushUndo(d, "X", nullptr, -1, 0, 0, 0));
  undoMem = 80;
  EXPECT_EQ(MakeMemoryRoom(&c, 0, false), 0);
  EXPECT_EQ(UndoMemUsed, 80);
  EXPECT_EQ(Places(a.UndoSteps) + Places(b.UndoSteps) + Places(c.UndoSteps), "ddddddmmd");
  undoDisk = 200;
  EXPECT_EQ(MakeDiskRoom(nullptr, 0), 0);  // no image window is current
  EXPECT_EQ(UndoDiskUsed, 200);
  EXPECT_EQ(Places(a.UndoSteps) + Places(b.UndoSteps) + Places(c.UndoSteps), "ddddmmd");
  ExpectConsistent(All());
}

TEST_F(UndoBudget, FreeMemoryLimitsLikeTheBudget) {
  availableMemory = 1023;  // less than a kilobyte
  ASSERT_TRUE(PushUndo(&a, "X", nullptr, 0, 0, 0, 0));
  EXPECT_EQ(Places(a.UndoSteps), "d");
  availableMemory = 1024;
  ASSERT_TRUE(PushUndo(&a, "X", nullptr, 0, 0, 0, 0));
  EXPECT_EQ(Places(a.UndoSteps), "md");
  ExpectConsistent(All());
}

}  // namespace undo_budget_test
