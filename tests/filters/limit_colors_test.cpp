// Limit Colors: the palette bar's size for a limit, the order of the bar,
// the three operations on an image with the real undo engine and colour
// models over a recorded palette bar, and the dialog's ways in and out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/document/undo_hooks.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/preference_values.h"
#include "app/services/tool_link.h"
#include "components/kit/spin_edit.h"
#include "filters/filter_hosts.h"
#include "filters/limit_colors/limit_colors.h"
#include "filters/limit_colors/limit_colors_command.h"
#include "filters/limit_colors/limit_colors_form.h"
#include "imaging/quantize.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/menus.h"
#include "platform/radio_group.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tests/support/message_boxes.h"
#include "tools/colour/colour_tools.h"
#include "tools/colour/palette_bar.h"
#include "tools/core/tool_context.h"

namespace limit_colors_test {

using namespace filters;
using namespace platform;

namespace {

// The byte above the 24-bit colour. Limiting colours may change the lower three bytes, but this
// one has to survive.
constexpr std::uint32_t Flags = 0xFF000000;

// The real colour tools over a palette bar of their own, installed as the
// colour link; the bar's calls are recorded.
class RecordedBar : public tools::TColourTools {
public:
  // The bar must exist and be set before the first BuildPalette. That call names the base class,
  // so it goes past the recording override and builds starts empty. The global palette size is
  // saved before the call changes it.
  RecordedBar() : holder_(std::make_unique<pixmora::TBuffer>(nullptr)) {
    bar_ = std::make_unique<tools::TPaletteBar>(holder_.get());
    SetPaletteBar(bar_.get());
    previous_ = pixmora::SetColourLink(this);
    previousSize_ = pixmora::Palette;
    TColourTools::BuildPalette(8, true);
  }
  // Takes this object out of the global link while the bar still exists; the members are destroyed
  // only after this body.
  ~RecordedBar() override {
    pixmora::SetColourLink(previous_);
    pixmora::Palette = previousSize_;
  }
  void BuildPalette(int size, bool reset) override {
    builds.push_back(size);
    TColourTools::BuildPalette(size, reset);
  }
  void SetPaletteColor(int index, std::uint32_t colour) override {
    ++colourCalls;
    TColourTools::SetPaletteColor(index, colour);
  }
  // The colours the bar shows.
  std::vector<std::uint32_t> Shown() const {
    std::vector<std::uint32_t> colours;
    for (int i = 0; i < pixmora::Palette; ++i) colours.push_back(PaletteColor(i));
    return colours;
  }
  void Show(const std::vector<std::uint32_t>& colours) {
    // Both calls name the base class and so skip the overrides: colours a test puts up are not
    // entered as calls made by the code under test.
    TColourTools::BuildPalette(int(colours.size()), false);
    for (std::size_t i = 0; i < colours.size(); ++i) TColourTools::SetPaletteColor(int(i), colours[i]);
  }

  std::vector<int> builds;
  int colourCalls = 0;

private:
  // Declared before bar_ and therefore destroyed after it, because the bar is built on a pointer
  // to this buffer.
  std::unique_ptr<pixmora::TBuffer> holder_;
  std::unique_ptr<tools::TPaletteBar> bar_;
  pixmora::TColourLink* previous_ = nullptr;
  int previousSize_ = 0;
};

// The work each test shares: a 24 x 16 image of many colours whose top-left
// corner is selected, as the current image.
class LimitColorsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The dialog's settings and the undo hooks outlive a single test, so they are reset here and
    // again in TearDown, whatever the test before left behind.
    TLimitColorsForm::ForgetSettings();
    pixmora::ResetUndoHooks();
    doc.Alloc({24, 16});
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) {
        // Red grows with x, green with y, and blue is cut to one byte, so no part runs into its
        // neighbour: at (20, 10) red is 200, green 150 and blue 600 & 0xFF = 88, which gives
        // 0xC89658.
        std::uint32_t p = std::uint32_t(x * 10) << 16 | std::uint32_t(y * 15) << 8 | std::uint32_t(x * y * 3 & 0xFF);
        if (x < 6 && y < 4) p |= pixmora::SelectionBit;
        *doc.PixelAt(x, y) = p;
      }
    // Taken after the selection bits are set, so comparing with original checks the flags as well
    // as the colours.
    original = Pixels();
    previousImage = tools::Context().CurImage;
    tools::Context().CurImage = &doc;
  }
  void TearDown() override {
    tools::Context().CurImage = previousImage;
    pixmora::ResetUndoHooks();
    TLimitColorsForm::ForgetSettings();
  }

  std::vector<std::uint32_t> Pixels() const {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < doc.Height(); ++y)
      for (int x = 0; x < doc.Width(); ++x) pixels.push_back(*const_cast<pixmora::UDBuffer&>(doc).PixelAt(x, y));
    return pixels;
  }
  // The top byte is dropped first, so a selected and an unselected pixel of the same colour count
  // as one.
  std::set<std::uint32_t> Colours() const {
    std::set<std::uint32_t> colours;
    for (std::uint32_t p : Pixels()) colours.insert(p & 0xFFFFFF);
    return colours;
  }
  void ExpectFlagsKept() const {
    const std::vector<std::uint32_t> now = Pixels();
    for (std::size_t i = 0; i < now.size(); ++i) ASSERT_EQ(now[i] & Flags, original[i] & Flags) << i;
  }
  // Walks the linked list of undo entries from doc.UndoSteps, so 0 means that an operation left
  // nothing to undo.
  int Steps() const {
    int n = 0;
    for (const pixmora::UndoEntry* e = doc.UndoSteps; e; e = e->next) ++n;
    return n;
  }

  // As a member it is built before SetUp runs, so the recorded link is in place for the whole
  // test.
  RecordedBar bar;
  pixmora::UDBuffer doc;
  std::vector<std::uint32_t> original;
  pixmora::UDBuffer* previousImage = nullptr;
};

TEST_F(LimitColorsTest, TheBarGrowsToAnEvenNumberThenByEightThenBySixteen) {
  struct Case {
    int limit, size, shown;
  };
  // size is what FastPaletteSize returns and shown is what the bar makes of it. They differ at the
  // small end: a limit of 3 gives 4 but the bar shows 8, and 10 is shown as 12. From 16 on they
  // agree in these cases.
  const Case cases[] = {{2, 2, 8},    {3, 4, 8},    {10, 10, 12}, {16, 16, 16},    {17, 24, 24},
                        {25, 32, 32}, {32, 32, 32}, {33, 48, 48}, {234, 240, 240}, {256, 256, 256}};
  for (const Case& c : cases) {
    EXPECT_EQ(FastPaletteSize(c.limit), c.size) << c.limit;
    pixmora::Colours().BuildPalette(FastPaletteSize(c.limit), false);
    EXPECT_EQ(pixmora::Palette, c.shown) << c.limit;
  }
}

TEST(LimitColorsSort, ValueFirstThenHueThenSaturationBeyondTheTolerance) {
  struct Case {
    THsv a, b;
    bool moves;
  };
  // MovesBefore(a, b) tells whether b belongs ahead of a. A difference counts from 29 on, and the
  // first of value, hue and saturation to differ that much decides alone. Ties do not chain:
  // values 100 and 120 tie, 120 and 140 tie, yet 100 and 140 do not, so this is not the strict
  // weak ordering std::sort requires.
  const Case cases[] = {
      {{0, 0, 100}, {0, 0, 129}, true},       // b brighter by 29
      {{0, 0, 100}, {0, 0, 128}, false},      // by 28: a tie in value, hue and saturation
      {{300, 0, 129}, {0, 255, 100}, false},  // a brighter by 29: hue and saturation do not count
      {{0, 0, 129}, {300, 255, 100}, false},
      {{10, 0, 100}, {39, 0, 120}, true},     // value within 28: a greater hue by
                                              // 29
      {{10, 0, 100}, {38, 0, 80}, false},     // by 28
      {{40, 0, 100}, {10, 255, 100}, false},  // a's hue greater by 30: saturation does not count
      {{10, 0, 100}, {20, 29, 110}, true},    // value and hue within 28: more saturated by 29
      {{10, 0, 100}, {20, 28, 110}, false},
      {{10, 60, 100}, {20, 0, 110}, false},
      {{0, 0, 0}, {0, 0, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MovesBefore(c.a, c.b), c.moves)
        << c.a.h << "," << c.a.s << "," << c.a.v << " / " << c.b.h << "," << c.b.s << "," << c.b.v;
}

TEST_F(LimitColorsTest, ASortedBarIsBrightestFirstAndOrdersEqualBrightnessByHueThenSaturation) {
  // Blue, green, red and white all have the full value of 255, so hue orders them, highest first,
  // and red precedes white by saturation. The greys lie about 64 apart, well beyond the tolerance,
  // and follow by value alone.
  const std::uint32_t input[] = {0x000000, 0x808080, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x404040, 0xC0C0C0};
  TPaletteBytes palette{};
  for (int i = 0; i < 8; ++i) {
    palette[3 * i] = input[i] >> 16 & 0xFF;
    palette[3 * i + 1] = input[i] >> 8 & 0xFF;
    palette[3 * i + 2] = input[i] & 0xFF;
  }
  SortFastPalette(palette.data(), 8, pixmora::Colours());
  std::vector<std::uint32_t> sorted;
  for (int i = 0; i < 8; ++i) sorted.push_back(palette[3 * i] << 16 | palette[3 * i + 1] << 8 | palette[3 * i + 2]);
  EXPECT_EQ(sorted, (std::vector<std::uint32_t>{0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040,
                                                0x000000}));
}

TEST_F(LimitColorsTest, CreateFastPaletteOnlyChangesTheBarAndNotTheImage) {
  TPaletteBytes palette{};
  TPaletteBytes expected{};
  // The expected colours come straight from the quantiser on the untouched image. Twelve is a size
  // the bar shows as it is, so no filler colours disturb the comparison.
  const int made = rasteron::CreatePalette(doc, expected.data(), 12, NoTransparent, nullptr);
  ASSERT_EQ(made, 12);
  ASSERT_TRUE(LimitColors(doc, {12, true, loCreateFastPalette, NoTransparent}, palette));
  EXPECT_EQ(bar.builds, std::vector<int>{12});
  const std::vector<std::uint32_t> shown = bar.Shown();
  ASSERT_EQ(shown.size(), 12u);
  std::set<std::uint32_t> wanted;
  for (int i = 0; i < made; ++i) wanted.insert(expected[3 * i] << 16 | expected[3 * i + 1] << 8 | expected[3 * i + 2]);
  // Compared as sets, because LimitColors sorts the palette before showing it and the quantiser's
  // own order is lost. The loop below checks the order by itself: no colour may belong ahead of
  // its left neighbour.
  EXPECT_EQ(std::set<std::uint32_t>(shown.begin(), shown.end()), wanted);
  for (std::size_t i = 1; i < shown.size(); ++i) {
    int h, s, v, h0, s0, v0;
    pixmora::Colours().RGBToHSV(shown[i - 1] >> 16, shown[i - 1] >> 8 & 0xFF, shown[i - 1] & 0xFF, &h0, &s0, &v0);
    pixmora::Colours().RGBToHSV(shown[i] >> 16, shown[i] >> 8 & 0xFF, shown[i] & 0xFF, &h, &s, &v);
    EXPECT_FALSE(MovesBefore({h0, s0, v0}, {h, s, v})) << i;
  }
  EXPECT_EQ(Pixels(), original);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(doc.Modified, 0);
}

TEST_F(LimitColorsTest, PutColorsLeavesSixteenColoursOfTheBarInOneStepThatUndoesBitForBit) {
  TPaletteBytes palette{};
  ASSERT_TRUE(LimitColors(doc, {16, true, loPutColors, NoTransparent}, palette));
  const std::vector<std::uint32_t> shown = bar.Shown();
  ASSERT_EQ(shown.size(), 16u);
  const std::set<std::uint32_t> colours = Colours();
  EXPECT_LE(colours.size(), 16u);
  // The bar starts with eight colours, so more than eight in the image shows that it was mapped to
  // the newly made palette and not to the old one.
  EXPECT_GT(colours.size(), 8u);
  for (std::uint32_t c : colours) EXPECT_NE(std::find(shown.begin(), shown.end(), c), shown.end()) << std::hex << c;
  ExpectFlagsKept();
  EXPECT_EQ(doc.Modified, 1);
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(doc.UndoSteps->name, "LimitCols");
  // original holds the top bytes too, so the undo has to bring back the selection along with the
  // colours.
  pixmora::UndoStep(&doc, true);
  EXPECT_EQ(Pixels(), original);
}

// More colours than the limit lets through, and none of the bar's: so few
// the quantiser must choose, and the dark ones nearest to black.
TEST_F(LimitColorsTest, UseFastPaletteMapsToTheBarsOwnColoursOnlyAndLeavesTheBar) {
  const std::vector<std::uint32_t> eight = {0xFFFFFF, 0xFF4040, 0x40FF40, 0x4040FF,
                                            0xFFFF40, 0x40FFFF, 0xFF40FF, 0xA0A0A0};
  bar.Show(eight);
  // Starts the record afresh after the setup, so the checks below see only what LimitColors does
  // to the bar.
  bar.builds.clear();
  bar.colourCalls = 0;
  TPaletteBytes palette{};
  ASSERT_TRUE(LimitColors(doc, {234, true, loUseFastPalette, NoTransparent}, palette));
  // The image has pure black at (0, 0) and the bar has none, so a black entry added by the
  // quantiser would show up here as a foreign colour.
  for (std::uint32_t c : Colours()) EXPECT_NE(std::find(eight.begin(), eight.end(), c), eight.end()) << std::hex << c;
  EXPECT_EQ(bar.Shown(), eight);
  EXPECT_TRUE(bar.builds.empty());
  EXPECT_EQ(bar.colourCalls, 0);
  ExpectFlagsKept();
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(doc.UndoSteps->name, "LimitCols");
}

// An image of the kept colour and three others, limited to four: each
// colour keeps its own value; the brightest, which the bar shows first, too.
TEST_F(LimitColorsTest, ASavedBackgroundKeepsItsExactValueAndNoColourIsLost) {
  const std::uint32_t back = 0x123456;
  const std::uint32_t others[] = {0xFFFFFF, 0xC02020, 0x2080C0};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) {
      std::uint32_t p = x < 8 ? back : others[(x + y) % 3];
      if (y == 0) p |= pixmora::SelectionBit;
      *doc.PixelAt(x, y) = p;
    }
  // SetUp's copy belongs to the gradient this test has just overwritten, so it is taken again.
  original = Pixels();
  // Both operations run on the same image. The second starts from the right pixels only because
  // the first must leave each of them unchanged.
  for (TLimitOperation op : {loPutColors, loUseFastPalette}) {
    SCOPED_TRACE(op);
    // The bar holds the three other colours and black but not the background, which therefore can
    // survive only through the colour passed as kept.
    if (op == loUseFastPalette) bar.Show({0xFFFFFF, 0xC02020, 0x2080C0, 0x000000, 0x000000, 0x000000, 0, 0});
    TPaletteBytes palette{};
    ASSERT_TRUE(LimitColors(doc, {4, true, op, back}, palette));
    EXPECT_EQ(Pixels(), original);
    if (op == loPutColors) {
      EXPECT_EQ(bar.Shown()[0], 0xFFFFFFu);
    }
  }
}

TEST_F(LimitColorsTest, ARefusedUndoStepChangesNothingTheBarIncluded) {
  std::vector<std::string> asked;
  // A hook that returns false refuses the undo step. The operation has to ask before it touches
  // anything, since the bar is not covered by undo and could not be put back.
  pixmora::CurrentUndoHooks().Pushing = [&](pixmora::UDBuffer&, const std::string& name, int, int, int, int) {
    asked.push_back(name);
    return false;
  };
  const std::vector<std::uint32_t> before = bar.Shown();
  for (TLimitOperation op : {loPutColors, loUseFastPalette}) {
    TPaletteBytes palette{};
    EXPECT_FALSE(LimitColors(doc, {16, true, op, NoTransparent}, palette));
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"LimitCols", "LimitCols"}));
  EXPECT_EQ(bar.Shown(), before);
  EXPECT_TRUE(bar.builds.empty());
  EXPECT_EQ(Pixels(), original);
  EXPECT_EQ(doc.Modified, 0);
}

// --- The dialog ---

class FeedbackCalls : public pixmora::TToolLink {
public:
  void HideToolFeedback() override { calls.push_back("Hide"); }
  void ShowToolFeedback() override { calls.push_back("Show"); }
  std::vector<std::string> calls;
};

class LimitColorsDialogTest : public LimitColorsTest {
protected:
  void SetUp() override {
    LimitColorsTest::SetUp();
    // Comes after the base class has set up, and TearDown undoes the two in reverse order.
    // SetToolLink hands back the link it replaces, which is kept for that.
    previousTools = pixmora::SetToolLink(&tools);
  }
  void TearDown() override {
    pixmora::SetToolLink(previousTools);
    LimitColorsTest::TearDown();
  }

  // Color > Limit Colors; inside runs once the dialog is up and should close
  // it (a dialog it leaves open is cancelled). Returns the dialog's result.
  TModalResult Run(const std::function<void(TLimitColorsForm*)>& inside) {
    TModalResult result = mrNone;
    bool seen = false;
    // LimitColors1Click does not return while the dialog is open, so the work is queued beforehand
    // and runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<TLimitColorsForm*>(QApplication::activeModalWidget()); }));
      auto* form = qobject_cast<TLimitColorsForm*>(QApplication::activeModalWidget());
      seen = true;
      // The destructor runs however inside ends, so a dialog left open cannot block the test. It
      // also reads the result here, while the form surely still exists.
      struct Close {
        TLimitColorsForm* form;
        TModalResult& result;
        ~Close() {
          if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
          result = form->ModalResult();
        }
      } close{form, result};
      inside(form);
    });
    LimitColors1Click(nullptr);
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    return result;
  }

  // The member has the name of the namespace tools. tools::Context() still works in these tests,
  // because the lookup of a name before :: ignores variables.
  FeedbackCalls tools;
  pixmora::TToolLink* previousTools = nullptr;
  test_support::RecordingBoxes boxes;
};

TEST_F(LimitColorsDialogTest, OpensCentredWithTheSettingsOfAFreshRunAndTheFeedbackHidden) {
  Run([&](TLimitColorsForm* f) {
    EXPECT_EQ(f->ColorLimit->GetValue(), 234);
    EXPECT_TRUE(f->DitherCB->Checked());
    EXPECT_FALSE(f->SaveBgndCB->Checked());
    EXPECT_EQ(f->Operation->ItemIndex(), loPutColors);
    EXPECT_EQ(f->Operation->Items(),
              (QStringList{"Put Colors to Fast Palette", "Use Fast Palette", "Create Fast Palette Only"}));
    EXPECT_EQ(QPoint(f->Left(), f->Top()), CentredOnWorkArea({f->Width(), f->Height()}));
    EXPECT_EQ(f->HelpContext(), 1410);
    // At this point the dialog is still open, so only the hiding may have happened; the showing is
    // checked after Run returns.
    EXPECT_EQ(tools.calls, std::vector<std::string>{"Hide"});
    f->CancelBtn->Click();
  });
  EXPECT_EQ(tools.calls, (std::vector<std::string>{"Hide", "Show"}));
}

TEST_F(LimitColorsDialogTest, CancelAndEscapeChangeNothingTheRememberedSettingsIncluded) {
  const std::vector<std::uint32_t> shown = bar.Shown();
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape);
    const TModalResult result = Run([&](TLimitColorsForm* f) {
      f->ColorLimit->SetValue(16);
      f->DitherCB->SetChecked(false);
      f->SaveBgndCB->SetChecked(true);
      f->Operation->SetItemIndex(loCreateFastPalette);
      // The key goes to the number field and not to the form, so Escape has to cancel even while
      // the limit is being edited.
      if (escape) QTest::keyClick(f->ColorLimit, Qt::Key_Escape);
      else f->CancelBtn->Click();
    });
    EXPECT_EQ(result, mrCancel);
    const TLimitColorsSettings& kept = TLimitColorsForm::Remembered();
    EXPECT_EQ(kept.ColorLimit, 234);
    EXPECT_TRUE(kept.Dither);
    EXPECT_FALSE(kept.SaveBackground);
    EXPECT_EQ(kept.Operation, loPutColors);
  }
  EXPECT_EQ(Pixels(), original);
  EXPECT_EQ(bar.Shown(), shown);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(LimitColorsDialogTest, ReopensWithTheLastConfirmedChoiceWhereItWas) {
  QPoint movedTo;
  EXPECT_EQ(Run([&](TLimitColorsForm* f) {
              // Moved away from the centre in both directions, so a dialog that is merely centred
              // again cannot pass for one that remembers its place.
              movedTo = QPoint(f->Left() + 37, f->Top() - 21);
              f->SetBounds(movedTo.x(), movedTo.y(), f->Width(), f->Height());
              // Sets the text as typing would, not the value, so OK has to read the number from
              // the field. The 17 then appears as a bar of 24, the next multiple of eight.
              f->ColorLimit->setText("17");
              f->DitherCB->SetChecked(false);
              f->Operation->SetItemIndex(loCreateFastPalette);
              f->OkBtn->Click();
            }),
            mrOk);
  EXPECT_EQ(bar.builds, std::vector<int>{24});
  EXPECT_EQ(Pixels(), original);
  Run([&](TLimitColorsForm* f) {
    EXPECT_EQ(QPoint(f->Left(), f->Top()), movedTo);
    EXPECT_EQ(f->ColorLimit->GetValue(), 17);
    EXPECT_FALSE(f->DitherCB->Checked());
    EXPECT_FALSE(f->SaveBgndCB->Checked());
    EXPECT_EQ(f->Operation->ItemIndex(), loCreateFastPalette);
    f->CancelBtn->Click();
  });
  // The place is kept also after a Cancel.
  Run([&](TLimitColorsForm* f) { EXPECT_EQ(QPoint(f->Left(), f->Top()), movedTo); });
}

TEST_F(LimitColorsDialogTest, OkKeepsTheBackgroundSwatchsColourAndRemembersTheChoice) {
  pixmora::TMainForm main(Application());
  // The pixel lies outside the selected corner and has a colour of the gradient, 0xC89658, which a
  // palette of eight would hardly keep exactly unless it was reserved.
  const std::uint32_t back = *doc.PixelAt(20, 10) & 0xFFFFFF;
  // The tools follow the background swatch.
  const std::uint32_t kept = tools::Context().BackColor;
  tools::Context().BackColor = back;
  EXPECT_EQ(Run([&](TLimitColorsForm* f) {
              f->ColorLimit->SetValue(8);
              f->SaveBgndCB->SetChecked(true);
              f->OkBtn->Click();
            }),
            mrOk);
  // Index 10 * 24 + 20 = 260 is the same pixel in the row by row copy.
  EXPECT_EQ(*doc.PixelAt(20, 10), original[10 * 24 + 20]);
  EXPECT_LE(Colours().size(), 8u);
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(TLimitColorsForm::Remembered().SaveBackground);
  EXPECT_EQ(TLimitColorsForm::Remembered().ColorLimit, 8);
  // The tool context is shared by all tests, so the old background colour is put back by hand.
  tools::Context().BackColor = kept;
}

TEST_F(LimitColorsDialogTest, ARefusedStepClosesAsCancelAndForgetsTheChoice) {
  pixmora::CurrentUndoHooks().Pushing = [](pixmora::UDBuffer&, const std::string&, int, int, int, int) {
    return false;
  };
  EXPECT_EQ(Run([&](TLimitColorsForm* f) {
              f->ColorLimit->SetValue(16);
              f->OkBtn->Click();
            }),
            mrCancel);
  // The limit of 16 was confirmed with OK, but the refused step turns the result into a cancel, so
  // the fresh value of 234 stays remembered.
  EXPECT_EQ(TLimitColorsForm::Remembered().ColorLimit, 234);
  EXPECT_EQ(Pixels(), original);
}

TEST(LimitColorsCommand, TheColorMenuOffersItAfterSavePaletteOnceBound) {
  pixmora::TMainForm main(Application());
  ASSERT_NE(main.LimitColors1, nullptr);
  EXPECT_EQ(main.LimitColors1->Caption(), "Limit &Colors");
  EXPECT_EQ(main.ColorMenu->IndexOf(main.LimitColors1), main.ColorMenu->IndexOf(main.SavePalette1) + 1);
  EXPECT_FALSE(main.LimitColors1->Enabled());
  // The main form alone leaves the item disabled; it is BindCommands that connects the command and
  // enables it.
  filters::TFilterHosts hosts;
  hosts.BindCommands(main);
  EXPECT_TRUE(main.LimitColors1->Enabled());
}

}  // namespace

}  // namespace limit_colors_test
