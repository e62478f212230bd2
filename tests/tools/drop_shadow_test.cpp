// The brush's drop shadow: where the shadow falls for each direction, the
// command's undo step, and a brush too big for memory or without its step
// leaving everything as it was.
#include "tools/drop_shadow.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/undo.h"
#include "app/document/undo_hooks.h"
#include "app/document/undo_settings.h"
#include "app/services/preference_values.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/tool_table.h"

namespace tools::drop_shadow_test {
namespace {

using rasteron::Buffer;
using rasteron::Pair;
using testing::Log;
using testing::RecordingTool;
using testing::ToolTestContext;
using Rows = std::vector<std::string>;

// The values are distinct, so a pixel in Picture maps to exactly one character and a shadow in the
// drawing colour cannot pass for part of the brush.
constexpr unsigned A = 0xA00000, B = 0x00B000, Draw = 0x112233;

// '#' colour A, '+' colour B, '.' transparent.
void Fill(Buffer& b, const Rows& rows) {
  // The first row sets the width for the whole buffer, so there must be at least one row and the
  // others must be as long as the first.
  const int w = int(rows[0].size()), h = int(rows.size());
  b.Alloc(Pair<int>(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const char ch = rows[y][x];
      *b.PixelAt(x, y) = ch == '#' ? A : ch == '+' ? B : TransparentPixel;
    }
}

// As Fill draws, with 'o' for the drawing colour and '?' for anything else.
Rows Picture(const Buffer& b) {
  Rows rows;
  // Both ends of the clip are inclusive, so a clip of 0..2 gives three rows.
  for (int y = b.clip.top; y <= b.clip.bottom; ++y) {
    std::string row;
    for (int x = b.clip.left; x <= b.clip.right; ++x) {
      const unsigned p = *b.PixelAt(x, y);
      // A stray colour becomes '?', which no expected picture contains, so it fails the comparison
      // instead of passing as transparent.
      row += p == A ? '#' : p == B ? '+' : p == Draw ? 'o' : p == TransparentPixel ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// New rows go below the ones passed in, so in nested calls the innermost one is the top of the
// picture: Repeat(7, y, Repeat(3, x)) is three rows of x over seven of y.
Rows Repeat(int count, const std::string& row, Rows rows = {}) {
  rows.insert(rows.end(), count, row);
  return rows;
}

// The brush is painted over its shadow. Going east, the L's pixels (0,0), (1,0) and (0,1) cast
// onto (1,0), (2,0) and (1,1); the first is hidden by colour B, leaving "#+o" and "+o.". Going
// south-west the shadow cannot move to column -1, so the brush moves one column right instead.
TEST(CastShadow, FallsBehindTheBrushInEachDirection) {
  struct Case {
    ShadowDirection direction;
    Rows shadowed;
  };
  // An L of two colours with a transparent corner, depth 1.
  const Case cases[] = {
      {sdEast, {"#+o", "+o."}},
      {sdSouthEast, {"#+.", "+oo", ".o."}},
      {sdSouth, {"#+", "+o", "o."}},
      {sdSouthWest, {".#+", "o+.", "o.."}},
  };
  Buffer brush;
  Fill(brush, {"#+", "+."});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.direction);
    Buffer out;
    ASSERT_TRUE(CastShadow(brush, k.direction, 1, Draw, out));
    EXPECT_EQ(Picture(out), k.shadowed);
    // The rows are packed, with no padding between them.
    EXPECT_EQ(out.stride, out.Width());
  }
  // The source brush is only read, even after all four casts.
  EXPECT_EQ(Picture(brush), (Rows{"#+", "+."}));
}

TEST(CastShadow, GrowsATenByTenBrushByTheDepth) {
  const std::string brushRow(10, '#'), none(3, '.'), shade(3, 'o');
  struct Case {
    ShadowDirection direction;
    Rows shadowed;
  };
  // South-east, read from the top: rows 0..2 are brush alone, rows 3..9 brush with shadow in
  // columns 10..12, and rows 10..12 shadow alone in columns 3..12.
  const Case cases[] = {
      // 13 x 10: the shadow in columns 3..12, showing right of the brush.
      {sdEast, Repeat(10, brushRow + shade)},
      {sdSouthEast, Repeat(3, none + std::string(10, 'o'), Repeat(7, brushRow + shade, Repeat(3, brushRow + none)))},
      // 10 x 13.
      {sdSouth, Repeat(3, std::string(10, 'o'), Repeat(10, brushRow))},
      // 13 x 13, the brush in columns 3..12 and rows 0..9.
      {sdSouthWest, Repeat(3, std::string(10, 'o') + none, Repeat(7, shade + brushRow, Repeat(3, none + brushRow)))},
  };
  Buffer brush;
  Fill(brush, Repeat(10, brushRow));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.direction);
    Buffer out;
    ASSERT_TRUE(CastShadow(brush, k.direction, 3, Draw, out));
    EXPECT_EQ(Picture(out), k.shadowed);
  }
}

// Adding INT_MAX to a width of 2 does not fit an int, so that depth has to be refused. The buffer
// starts with a pixel in it to show that a failure also empties the output rather than leaving an
// old picture there.
TEST(CastShadow, FailsWithoutMemoryOrRoomForTheSize) {
  Buffer brush;
  Fill(brush, {"##", "##"});
  Buffer out;
  Fill(out, {"+"});
  EXPECT_FALSE(CastShadow(brush, sdSouthEast, INT_MAX, Draw, out));
  EXPECT_EQ(out.pixels, nullptr);
  // 64 bytes is exactly a 4 x 4 buffer of four-byte pixels: depth 2 gives 2 + 2 = 4 each way and
  // just fits, while depth 3 needs 5 x 5 x 4 = 100. The checks under the limit are EXPECTs,
  // because a failed ASSERT would return before the old limit is put back.
  const std::uint64_t limit = Buffer::SetAllocLimit(4 * 4 * 4);
  EXPECT_TRUE(CastShadow(brush, sdSouthEast, 2, Draw, out));
  EXPECT_FALSE(CastShadow(brush, sdSouthEast, 3, Draw, out));
  Buffer::SetAllocLimit(limit);
  EXPECT_EQ(out.pixels, nullptr);
}

// Sets the global trimming switch for a scope. Scopes may nest: a test's own object is destroyed
// before the fixture's, so the values come back in reverse order.
class ScopedOptimBrush {
public:
  explicit ScopedOptimBrush(bool on) : old_(pixmora::OptimBrush) { pixmora::OptimBrush = on; }
  ~ScopedOptimBrush() { pixmora::OptimBrush = old_; }

private:
  bool old_;
};

// Runs the command against a real undo engine, with hooks and settings replaced for one test. The
// hook lambdas reach the brush record through the current context and capture the fixture, so they
// must be removed before its members go.
class DropShadowTest : public ::testing::Test {
protected:
  DropShadowTest() {
    c.DrawColor = Draw;
    c.View.ClientWidth = 400;
    c.View.ClientHeight = 300;
    // Brush steps carry the brush record, as the program's wiring has them do.
    pixmora::UndoHooks& h = pixmora::CurrentUndoHooks();
    // The parameter is a reference to an array, so sizeof gives the size of the whole record and
    // not that of a pointer.
    h.GetBrushInfo = [](pixmora::TBrushInfoBytes& bytes) { std::memcpy(bytes, &Context().Brush, sizeof bytes); };
    h.SetBrushInfo = [](const pixmora::TBrushInfoBytes& bytes) { std::memcpy(&Context().Brush, bytes, sizeof bytes); };
    h.BrushRestored = BrushRestored;
    h.Message = [this](const std::string& key) { messages.push_back(key); };
    // Steps are kept in memory, so a failed allocation fails the step.
    pixmora::UndoSettings& u = pixmora::CurrentUndoSettings();
    u.UndoMem = [] { return std::int32_t(1) << 20; };
    u.UndoDisk = [] { return std::int32_t(0); };
    u.AvailableMemory = [] { return std::int64_t(1) << 40; };
  }
  // The hooks go back first, while the messages they write to still exist. Then the brush's steps
  // and pixels are freed, so that the next test starts without a brush, as NoBrushNoStep needs.
  ~DropShadowTest() override {
    pixmora::CurrentUndoHooks() = savedHooks;
    pixmora::CurrentUndoSettings() = savedSettings;
    pixmora::UserBrush.FreeUndoLists();
    c.UserBrush->Free();
    c.PaintBrush->Free();
    c.Brush = BrushInfo{};
  }
  // Makes a multicolour brush in Paint mode, where PaintBrush shows the brush's own colours; that
  // is why the tests can compare both buffers with the same picture.
  void SetBrush(const Rows& rows) {
    Fill(*c.UserBrush, rows);
    c.PaintBrush->Alloc(Pair<int>(c.UserBrush->Width(), c.UserBrush->Height()));
    c.Brush.Multicolor = 1;
    c.Brush.ColorMode = bmPaint;
    UpdatePaintBrush(false);
  }
  // Follows the next links from the given step; a null list counts as 0.
  int StepCount(const pixmora::UndoEntry* step) const {
    int n = 0;
    for (; step; step = step->next) ++n;
    return n;
  }

  // Declared before the tool context, so this copy is taken before the context's UndoLog replaces
  // two of the hooks.
  const pixmora::UndoHooks savedHooks = pixmora::CurrentUndoHooks();
  const pixmora::UndoSettings savedSettings = pixmora::CurrentUndoSettings();
  // Trimming is off by default here, so transparent edges stay in the expected pictures.
  ScopedOptimBrush optim{false};
  ToolTestContext t;
  ToolContext& c = t.context;
  std::vector<std::string> messages;
};

TEST_F(DropShadowTest, CastsAsOneBrushStepThatUndoAndRedoWalk) {
  const Rows before{"#+", "+."}, after{"#+.", "+oo", ".o."};
  SetBrush(before);
  // Set before the cast, so the step's brush record holds this handle and undo has a value to
  // bring back.
  c.Brush.Handle = bhRightBottom;
  EXPECT_EQ(DropShadow(sdSouthEast, 1), ShadowOutcome::Cast);
  EXPECT_EQ(Picture(*c.UserBrush), after);
  // PaintBrush is the printed brush of the Paint mode, at the new size.
  EXPECT_EQ(Picture(*c.PaintBrush), after);
  ASSERT_EQ(StepCount(c.UserBrush->UndoSteps), 1);
  EXPECT_EQ(c.UserBrush->UndoSteps->name, "ShadBr");
  EXPECT_TRUE(messages.empty());

  // Passing true makes a redo step from the present brush, which RedoStep below then uses.
  pixmora::UndoStep(c.UserBrush, true);
  EXPECT_EQ(Picture(*c.UserBrush), before);
  EXPECT_EQ(Picture(*c.PaintBrush), before);
  EXPECT_EQ(c.Brush.Handle, bhRightBottom);
  pixmora::RedoStep(c.UserBrush);
  EXPECT_EQ(Picture(*c.UserBrush), after);
  EXPECT_EQ(Picture(*c.PaintBrush), after);
}

// The brush's middle pixel is at column 1 and its shadow at column 2, so the untrimmed result
// would be ".#o."; trimming takes a transparent column off each side.
TEST_F(DropShadowTest, TheNewBrushIsTrimmedWhenTheSettingIsOn) {
  ScopedOptimBrush on(true);
  SetBrush({".#."});
  EXPECT_EQ(DropShadow(sdEast, 1), ShadowOutcome::Cast);
  EXPECT_EQ(Picture(*c.UserBrush), (Rows{"#o"}));
  EXPECT_EQ(Picture(*c.PaintBrush), (Rows{"#o"}));
}

TEST_F(DropShadowTest, ABrushTooBigSaysSoAndLeavesTheBrushAndItsStepsAsTheyWere) {
  const Rows before = Repeat(10, "#########+");
  SetBrush(before);
  // An older brush step, which the failure must not take back.
  ASSERT_TRUE(pixmora::PushUndo(c.UserBrush, "ResetBr", nullptr, -1, 0, 0, 0));
  RecordingTool last(t.log, ToolFields{.IconName = "Last"});
  c.CurrentTool = &idle_tool;
  c.LastTool = &last;
  t.log.clear();

  // 4096 bytes hold the undo step of the 10 x 10 brush (400 bytes) but not the result, which is
  // 1009 pixels each way. The step is therefore made first and has to be withdrawn, without
  // leaving a redo step.
  const std::uint64_t limit = Buffer::SetAllocLimit(4096);
  const ShadowOutcome outcome = DropShadow(sdSouthWest, 999);
  Buffer::SetAllocLimit(limit);

  EXPECT_EQ(outcome, ShadowOutcome::TooBig);
  EXPECT_EQ(t.Calls("MessageBox"), Log{"MessageBox(BrTooBig,Err,48)"});
  EXPECT_EQ(Picture(*c.UserBrush), before);
  EXPECT_EQ(Picture(*c.PaintBrush), before);
  ASSERT_EQ(StepCount(c.UserBrush->UndoSteps), 1);
  EXPECT_EQ(c.UserBrush->UndoSteps->name, "ResetBr");
  EXPECT_EQ(c.UserBrush->RedoSteps, nullptr);
  // Back to the last tool.
  EXPECT_EQ(c.CurrentTool, &last);
}

TEST_F(DropShadowTest, WithoutItsUndoStepNothingChanges) {
  const Rows before = Repeat(10, "##########");
  SetBrush(before);
  ASSERT_TRUE(pixmora::PushUndo(c.UserBrush, "ResetBr", nullptr, -1, 0, 0, 0));
  t.log.clear();

  // Not even the 10 x 10 step fits.
  const std::uint64_t limit = Buffer::SetAllocLimit(100);
  // The result would not fit either, so the outcome NoStep shows that the step is tried before the
  // shadow is cast. The message comes through the undo engine's hook, not from the command's own
  // message box.
  const ShadowOutcome outcome = DropShadow(sdEast, 3);
  Buffer::SetAllocLimit(limit);

  EXPECT_EQ(outcome, ShadowOutcome::NoStep);
  EXPECT_EQ(messages, std::vector<std::string>{"NoMem"});
  EXPECT_TRUE(t.Calls("MessageBox").empty());
  EXPECT_EQ(Picture(*c.UserBrush), before);
  ASSERT_EQ(StepCount(c.UserBrush->UndoSteps), 1);
  EXPECT_EQ(c.UserBrush->UndoSteps->name, "ResetBr");
}

// The fixture allocates no brush by itself, and the command returns before it pushes a step.
TEST_F(DropShadowTest, NoBrushNoStep) {
  EXPECT_EQ(DropShadow(sdSouth, 2), ShadowOutcome::NoBrush);
  EXPECT_EQ(c.UserBrush->UndoSteps, nullptr);
}

}  // namespace
}  // namespace tools::drop_shadow_test
