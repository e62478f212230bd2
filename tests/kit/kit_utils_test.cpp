// The kit's graphics, window, resource and memory helpers.
#include <gtest/gtest.h>

#include <QTest>

#include "components/kit/graph_utils.h"
#include "components/kit/mem_utils.h"
#include "components/kit/res_utils.h"
#include "components/kit/win_utils.h"
#include "platform/extctrls.h"
#include "platform/messages.h"
#include "platform/screen.h"

namespace kit_utils_test {

using namespace platform;
using namespace kit;

namespace {

TEST(MinimizeText, TriesOneCharacterFewerEachTime) {
  TBitmap bitmap;
  TCanvas* c = bitmap.Canvas();
  // Wide letters, so that each try is narrower than the one before.
  const QString tries[] = {"MMMMMM", "MMMM...", "MMM...", "MM...", "M...", "..."};
  // Each width is exactly that of the expected text, so a text that just fits must be accepted.
  for (const QString& fit : tries) EXPECT_EQ(MinimizeText("MMMMMM", c, c->TextWidth(fit)), fit) << qPrintable(fit);
  // The dots are the shortest result and come back even when they are wider than the space.
  EXPECT_EQ(MinimizeText("MMMMMM", c, 1), "...");
}

TEST(GradientFillRect, DrawsOneBandPerRowWithExactEnds) {
  TBitmap bitmap;
  bitmap.SetSize(12, 104);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  // The rectangle covers columns 1 to 10 and rows 2 to 101. With 255 bands asked for but only 100
  // rows, each row becomes a band of its own.
  GradientFillRect(bitmap.Canvas(), QRect(1, 2, 10, 100), RGB(0, 0, 0), RGB(255, 100, 50), fdTopToBottom, 255);
  const QImage& img = bitmap.Image();
  EXPECT_EQ(img.pixel(5, 2) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(img.pixel(5, 101) & 0xFFFFFF, 0xFF6432u);
  // Red climbs 255 over 99 steps, more than 2 a row, so no two neighbouring rows may be equal.
  for (int y = 3; y < 101; ++y) EXPECT_NE(img.pixel(5, y), img.pixel(5, y + 1)) << y;
  // The pixels just outside the four edges must keep the white background.
  EXPECT_EQ(img.pixel(5, 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(5, 102) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(0, 50) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(11, 50) & 0xFFFFFF, 0xFFFFFFu);
  // Reversed: the first row has the end colour; leftover rows the last band's.
  GradientFillRect(bitmap.Canvas(), QRect(0, 0, 12, 7), RGB(0, 0, 0), RGB(255, 255, 255), fdBottomToTop, 3);
  EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  // The half in -127.5 is rounded away from zero to -128, which leaves 127, or 0x7F.
  EXPECT_EQ(bitmap.Image().pixel(0, 2) & 0xFFFFFF, 0x7F7F7Fu);  // 255 + MulDiv(1, -255, 2)
  EXPECT_EQ(bitmap.Image().pixel(0, 6) & 0xFFFFFF, 0x000000u);
}

TEST(AssignBitmapCell, TakesTheCellRowByRow) {
  TBitmap source;
  source.SetSize(40, 20);
  // Eight cells of 10 by 10 in 4 columns and 2 rows, each with its index times 30 as red. Cell 5
  // is therefore 150, or 0x96.
  for (int i = 0; i < 8; ++i) {
    source.Canvas()->Brush()->SetColor(RGB(i * 30, 0, 0));
    source.Canvas()->FillRect(QRect((i % 4) * 10, (i / 4) * 10, 10, 10));
  }
  TBitmap cell;
  AssignBitmapCell(&source, &cell, 4, 2, 5);  // column 1 of row 1
  EXPECT_EQ(cell.Width(), 10);
  EXPECT_EQ(cell.Height(), 10);
  EXPECT_EQ(cell.Image().pixel(4, 4) & 0xFFFFFF, 0x960000u);
  // Counts below 1 are taken as 1 and a negative index as 0, so the single cell is the full 40
  // pixels wide.
  AssignBitmapCell(&source, &cell, 0, 0, -3);  // whole source, cell 0
  EXPECT_EQ(cell.Width(), 40);
  // Without a source the target keeps what it had, here the width of 40 from the call before.
  AssignBitmapCell(nullptr, &cell, 4, 2, 1);  // nothing
  EXPECT_EQ(cell.Width(), 40);
}

TEST(CreateDisabledBitmapEx, EmbossesTheOutlinePixels) {
  TBitmap glyph;
  glyph.SetSize(4, 4);
  glyph.Canvas()->SetPixels(1, 1, clBlack);
  glyph.Canvas()->SetPixels(3, 3, clBlack);
  // Outline pixels take the shadow colour, and a highlight falls one pixel right and down of each.
  // The one at (1, 1) lights (2, 2); the highlight of (3, 3) would fall outside the bitmap. All
  // other pixels get the background colour.
  std::unique_ptr<TBitmap> out(CreateDisabledBitmapEx(&glyph, clBlack, clBlue, clLime, clRed, true));
  const QRgb back = 0xFF0000FF, light = 0xFF00FF00, shadow = 0xFFFF0000;
  const QRgb expected[4][4] = {
      {back, back, back, back}, {back, shadow, back, back}, {back, back, light, back}, {back, back, back, shadow}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(out->Image().pixel(x, y), expected[y][x]) << x << "," << y;
  std::unique_ptr<TBitmap> flat(CreateDisabledBitmapEx(&glyph, clBlack, clBlue, clLime, clRed, false));
  // With the last argument false no highlight is drawn, so (2, 2) stays background.
  EXPECT_EQ(flat->Image().pixel(2, 2), back);
}

TEST(SplitCommandLine, SplitsQuotedParameters) {
  struct Case {
    const char* line;
    const char* exe;
    const char* params;
  } cases[] = {
      {"prog a b", "prog", "a b"},
      {"  \"/opt/my app/prog\"   \"two words\" x", "/opt/my app/prog", "\"two words\" x"},
      {"\"\"prog a\"b c\"d", "prog", "\"ab cd\""},
      {"", "", ""},
  };
  // The program name loses its quotes, while a parameter containing a space comes back quoted as a
  // whole. In the third case a"b c"d is one parameter, since the space lies within quotes, and
  // becomes "ab cd" in quotes.
  for (const Case& c : cases) {
    QString exe, params;
    SplitCommandLine(c.line, exe, params);
    EXPECT_EQ(exe, c.exe) << c.line;
    EXPECT_EQ(params, c.params) << c.line;
  }
  // No length limit.
  QString exe, params;
  const QString longParam(5000, u'p');
  SplitCommandLine("prog " + longParam, exe, params);
  EXPECT_EQ(params, longParam);
}

TEST(Environment, HasNoLengthLimit) {
  const QString value(5000, u'v');
  qputenv("PIXMORA_KIT_TEST_VAR", value.toLatin1());
  EXPECT_EQ(GetEnvVar("PIXMORA_KIT_TEST_VAR"), value);
  qunsetenv("PIXMORA_KIT_TEST_VAR");
  // An unset variable reads as an empty string, not as an error.
  EXPECT_EQ(GetEnvVar("PIXMORA_KIT_TEST_VAR"), "");
}

TEST(StartWait, NestsBeforeTheCursorComesBack) {
  // A cursor other than the default shows that the last StopWait restores the one saved, not just
  // any.
  Screen()->SetCursor(crCross);
  StartWait();
  StartWait();
  EXPECT_EQ(Screen()->Cursor(), crHourGlass);
  StopWait();
  EXPECT_EQ(Screen()->Cursor(), crHourGlass);
  StopWait();
  EXPECT_EQ(Screen()->Cursor(), crCross);
  // The count must not fall below zero, or the next StartWait would not show the hourglass.
  StopWait();  // unbalanced: nothing
  EXPECT_EQ(WaitCount(), 0);
  Screen()->SetCursor(crDefault);
}

TEST(DefineCursor, TakesTheFirstFreeSlotAndRunsOut) {
  InitKitCursors();
  EXPECT_FALSE(Screen()->IsDefaultCursor(crHand));
  EXPECT_FALSE(Screen()->IsDefaultCursor(crDragHand));
  EXPECT_EQ(Screen()->Cursors(crHand).hotSpot(), QPoint(5, 0));
  // Slot 100 is taken by hand, so the search must pass over it and give 101.
  Screen()->SetCursors(100, QCursor(Qt::CrossCursor));
  const TCursor slot = DefineCursor(HInstance, "KIT_DRAGCUR");
  EXPECT_EQ(slot, 101);
  EXPECT_THROW(DefineCursor(HInstance, "NO_SUCH_CURSOR"), EResNotFound);
  // Fills each slot still free up to 32767. Slots already in use are left alone, so the kit's own
  // cursors survive.
  for (TCursor i = 102; i <= 32767; ++i)
    if (Screen()->IsDefaultCursor(i)) Screen()->SetCursors(i, QCursor());
  try {
    // This resource exists, so the exception can only come from the lack of a slot.
    DefineCursor(HInstance, "KIT_HANDCUR");
    FAIL() << "no slot was left";
  } catch (const EOutOfResources& e) {
    EXPECT_STREQ(e.what(), "Out of system resources");
  }
  // The screen is shared by all tests, so the slots are emptied again, except the two that
  // InitKitCursors filled.
  for (TCursor i = 100; i <= 32767; ++i)
    if (i != crHand && i != crDragHand) Screen()->ClearCursor(i);
}

TEST(Resources, AMissingBitmapIsNoneAndItsNameIsInTheMessage) {
  // MakeBitmap reports a missing name with a null result, whereas DefineCursor and LoadDLL throw.
  EXPECT_EQ(MakeBitmap("NO_SUCH_BITMAP"), nullptr);
  std::unique_ptr<TBitmap> up(MakeBitmap("KITSPINUP"));
  ASSERT_TRUE(up);
  EXPECT_EQ(up->Width(), 6);
  try {
    ResourceNotFound(TResID(1234));
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource 1234 not found");
  }
  EXPECT_THROW(LoadDLL("/nonexistent/libnothing.so"), EWin32Error);
}

TEST(KillMessage, RemovesOneAndPostsQuitAgain) {
  TNonVisualComponent target(nullptr);
  std::vector<unsigned> got;
  // A local class cannot use the test's local variables, so the receiver gets a pointer to the
  // list and records each message in order of arrival.
  struct Receiver : TNonVisualComponent {
    using TNonVisualComponent::TNonVisualComponent;
    std::vector<unsigned>* got = nullptr;
    void Dispatch(TMessage& m) override { got->push_back(m.Msg); }
  } receiver(nullptr);
  receiver.got = &got;
  PostMessage(&receiver, WM_USER + 1);
  PostMessage(&receiver, WM_USER + 1);
  PostMessage(&receiver, WM_QUIT);
  // Two equal messages are waiting and only one is taken, so one still arrives.
  KillMessage(&receiver, WM_USER + 1);
  // A quit message must not be lost: it is taken from the queue and posted again, so it is still
  // delivered, last.
  KillMessage(&receiver, WM_QUIT);
  QCoreApplication::processEvents();
  EXPECT_EQ(got, (std::vector<unsigned>{WM_USER + 1, WM_QUIT}));
}

TEST(MergeForm, MakesTheFormABorderlessChild) {
  TForm host(nullptr);
  host.SetBounds(0, 0, 300, 200);
  auto* panel = new TPanel(&host, &host);
  panel->SetBounds(10, 10, 200, 150);
  auto* form = new TForm(&host);
  form->SetBounds(0, 0, 120, 80);
  // The form begins as a window of its own, 120 wide. Client alignment stretches it over the 200
  // wide panel, so a width above 150 shows that the alignment took effect.
  MergeForm(panel, form, alClient, true);
  EXPECT_FALSE(form->isWindow());
  EXPECT_EQ(form->parentWidget(), panel->ClientWidget());
  EXPECT_EQ(form->BorderStyle(), bsNone);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->Align(), alClient);
  EXPECT_GT(form->Width(), 150);
}

TEST(Memory, BlocksKnowTheirSizeAndGrowZeroed) {
  void* block = AllocMemo(4);
  ASSERT_TRUE(block);
  EXPECT_EQ(GetMemoSize(block), 4);
  // Marks the last byte of the old block, to show that growing keeps the contents right up to the
  // old end.
  static_cast<char*>(block)[3] = 7;
  block = ReallocMemo(block, 16);
  EXPECT_EQ(static_cast<char*>(block)[3], 7);
  for (int i = 4; i < 16; ++i) EXPECT_EQ(static_cast<char*>(block)[i], 0);
  // FreeMemo also clears the caller's pointer.
  FreeMemo(block);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(AllocMemo(0), nullptr);
  void* items[4] = {&items[0], &items[1], &items[2], &items[3]};
  // Moves three entries from index 1 to index 0. The ranges overlap, so each entry must be read
  // before it is overwritten.
  HugeMove(items, 0, 1, 3);
  EXPECT_EQ(items[0], &items[1]);
  EXPECT_EQ(items[2], &items[3]);
}

TEST(Geometry, PointInRectCountsEveryEdge) {
  const QRect r(10, 10, 5, 5);
  // The right and bottom edges are taken as 10 + 5 = 15 and count as inside, unlike
  // QRect::contains, which ends at 14.
  EXPECT_TRUE(PointInRect(QPoint(15, 15), r));
  EXPECT_TRUE(PointInRect(QPoint(10, 10), r));
  EXPECT_FALSE(PointInRect(QPoint(16, 12), r));
  EXPECT_EQ(DropT("TForm"), "Form");
  // A lone T is kept, so the result is not empty.
  EXPECT_EQ(DropT("T"), "T");
  // The remaining letters are turned to lower case as well.
  EXPECT_EQ(AnsiUpperFirstChar("hELLO"), "Hello");
}

}  // namespace

}  // namespace kit_utils_test
