/*
 * Drives the RGB and HSV colour dialog by bars, edits, field, keys and buttons, and checks what
 * reaches the swatch, its Tag and the tool hooks. Tests that need an open dialog queue a step,
 * then enter the modal call, which returns once the step has closed it. The rest work on the
 * dialog unopened or call its free functions directly. Some state is global (ColorInHex,
 * ColourHooks(), the application's help handler), so tests that change it must not let it leak
 * into the next.
 */
#include "tools/colour/color_sel.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include "app/services/colour_link.h"
#include "app/services/preferences.h"
#include "components/docking/caption_painter.h"
#include "imaging/buffer.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/stdctrls.h"
#include "tests/colour/colour_fixture.h"
#include "tools/colour/colour_hooks.h"
#include "tools/colour/colour_models.h"
#include "tools/colour/colour_tools.h"

namespace color_sel_test {

using namespace platform;
using namespace tools;

namespace {

// Members are destroyed in reverse order: the swatch first, then the dialog, and the recorder and
// hooks last, so they outlive both.
class ColorSelTest : public ::testing::Test {
protected:
  void SetUp() override {
    sel = std::make_unique<TColorSel>(Application());
    swatch = std::make_unique<TShape>(nullptr);
    SetSwatchPixel(swatch.get(), 0x204060);
    pixmora::ColorInHex = false;
  }
  // Runs even after a fatal assertion, so a test that turned hexadecimal on cannot change how
  // later tests read and show channels.
  void TearDown() override { pixmora::ColorInHex = false; }

  // Runs EditColor on the swatch; the step runs from the event loop once the
  // dialog is modal.
  void Edit(const std::function<void()>& step) {
    // Must be queued before EditColor, which does not return until the dialog closes. Each step
    // therefore has to end by accepting or cancelling.
    QTimer::singleShot(0, sel.get(), [this, step] {
      ASSERT_TRUE(sel->Modal());
      step();
    });
    sel->EditColor(swatch.get());
  }
  // Sent to the dialog itself, so the result does not depend on which control has the focus.
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(sel.get(), &press);
  }
  // The colour the bars stand for, as 0xRRGGBB. Bars run upside down: position 0 is channel 255.
  std::uint32_t Bars() const {
    return std::uint32_t(255 - sel->Red->Position()) << 16 | std::uint32_t(255 - sel->Green->Position()) << 8 |
           std::uint32_t(255 - sel->Blue->Position());
  }
  // Moves one bar after another, so the dialog passes through mixed colours on the way: from blue
  // to grey 90 it shows (90, 0, 255) and (90, 90, 255) first.
  void SetBars(int r, int g, int b) {
    sel->Red->SetPosition(255 - r);
    sel->Green->SetPosition(255 - g);
    sel->Blue->SetPosition(255 - b);
  }

  colour_test::ScopedHooks hooks;
  colour_test::RecordingTools recorder;
  std::unique_ptr<TColorSel> sel;
  std::unique_ptr<TShape> swatch;
};

TEST_F(ColorSelTest, OpensOnTheSwatchColourWithInvertedBars) {
  Edit([&] {
    EXPECT_EQ(sel->Red->Position(), 255 - 0x20);
    EXPECT_EQ(sel->Green->Position(), 255 - 0x40);
    EXPECT_EQ(sel->Blue->Position(), 255 - 0x60);
    EXPECT_EQ(sel->RedEdit->Text(), "32");
    EXPECT_EQ(sel->BlueEdit->Text(), "96");
    // Saved values are bar positions, not channels: red 0x20 is kept as 223.
    EXPECT_EQ(sel->SavedRed(), 255 - 0x20);
    sel->CancelBtn->Click();
  });
  EXPECT_EQ(SwatchPixel(swatch.get()), 0x204060u);
}

TEST_F(ColorSelTest, AMovedBarRecoloursTheSwatchAndTheBrushAtOnceAndCancelRestores) {
  const qintptr tag = swatch->Tag();
  int brushAtMove = 0;
  std::size_t feedbackAtMove = 0;
  Edit([&] {
    // Counted inside the step, so updates made while the dialog was opening are not mistaken for
    // the bar's.
    const int before = hooks.brushUpdates;
    const std::size_t feedbackBefore = recorder.calls.size();
    sel->Red->SetPosition(0);
    EXPECT_EQ(SwatchPixel(swatch.get()), 0xFF4060u);
    EXPECT_EQ(sel->RedEdit->Text(), "255");
    brushAtMove = hooks.brushUpdates;
    feedbackAtMove = recorder.calls.size();
    EXPECT_GT(brushAtMove, before);
    EXPECT_GT(feedbackAtMove, feedbackBefore);
    EXPECT_EQ(recorder.calls.back(), "UpdateToolFeedback 11");
    sel->CancelBtn->Click();
  });
  EXPECT_EQ(SwatchPixel(swatch.get()), 0x204060u);
  EXPECT_EQ(swatch->Tag(), tag);
  // ColorsChanged ran once more for the restored colour.
  EXPECT_EQ(hooks.brushUpdates, brushAtMove + 1);
  EXPECT_EQ(recorder.calls.size(), feedbackAtMove + 1);
}

TEST_F(ColorSelTest, EscapeCancelsAndEnterAccepts) {
  Edit([&] {
    sel->Green->SetPosition(0);
    Key(Qt::Key_Escape);
  });
  EXPECT_EQ(SwatchPixel(swatch.get()), 0x204060u);
  Edit([&] {
    // Hue comes from green here: 60 x 128 / 255 = 30.1, cut to 30, with saturation and value both
    // 255.
    SetBars(255, 128, 0);
    Key(Qt::Key_Return);
  });
  EXPECT_EQ(SwatchPixel(swatch.get()), 0xFF8000u);
  // The Tag keeps hue, saturation and value.
  EXPECT_EQ(swatch->Tag(), 30 << 16 | 255 << 8 | 255);
}

TEST_F(ColorSelTest, OkKeepsTheEditedColour) {
  Edit([&] {
    sel->Blue->SetPosition(0);
    sel->OkBtn->Click();
  });
  EXPECT_EQ(SwatchPixel(swatch.get()), 0x2040FFu);
  // Accepting replaces the saved position as well: blue opened at 159 and is now 0, which is
  // channel 255.
  EXPECT_EQ(sel->SavedBlue(), 0);
}

TEST_F(ColorSelTest, EditsTakeANumberAloneInRange) {
  SetBars(10, 20, 30);
  struct Case {
    const char* text;
    bool hex;
    int want;  // red after typing
  };
  // Order matters: a refused text leaves the bar where the previous case put it. So "1G" expects
  // 10 in the first row but 255 after "FF".
  const Case cases[] = {{"1G", false, 10},   {"300", false, 10}, {"", false, 10},   {"-1", false, 10},
                        {"200", false, 200}, {"FF", true, 255},  {"1G", true, 255}, {"0a", true, 10}};
  for (const Case& c : cases) {
    pixmora::ColorInHex = c.hex;
    sel->RedEdit->SetText(c.text);
    EXPECT_EQ(255 - sel->Red->Position(), c.want) << c.text;
  }
  // -1 marks a refused text; even a trailing space is enough to refuse it.
  EXPECT_EQ(ParseChannel("FF", false), -1);
  EXPECT_EQ(ParseChannel("255", false), 255);
  EXPECT_EQ(ParseChannel("256", false), -1);
  EXPECT_EQ(ParseChannel("1 ", false), -1);
}

TEST_F(ColorSelTest, HexadecimalShowsTwoDigits) {
  pixmora::ColorInHex = true;
  sel->Green->SetPosition(255 - 10);
  EXPECT_EQ(sel->GreenEdit->Text(), "0A");
}

TEST_F(ColorSelTest, TheFieldPicksSaturationAndValue) {
  // Hue 0 makes the corner of full saturation and value pure red.
  sel->HVal->SetPosition(0);
  sel->HSVBufMouseDown(nullptr, mbLeft, TShiftState(), 127, 127);
  EXPECT_EQ(sel->Saturation(), 255);
  EXPECT_EQ(sel->Value(), 255);
  EXPECT_EQ(Bars(), 0xFF0000u);
  // A drag outside the field is clamped to its edge.
  sel->HSVBufMouseMove(nullptr, TShiftState(), 300, -4);
  EXPECT_EQ(HSVFieldCursor.x, 127);
  EXPECT_EQ(HSVFieldCursor.y, 0);
  EXPECT_EQ(sel->Saturation(), 254);
  EXPECT_EQ(sel->Value(), 0);
  EXPECT_EQ(Bars(), 0u);
  sel->HSVBufMouseUp(nullptr, mbLeft, TShiftState(), 300, -4);
  // Without a button down a move only follows the cursor.
  sel->HSVBufMouseMove(nullptr, TShiftState(), 10, 10);
  // Row 10 would have picked a value above 0, so 0 shows that the release ended the drag.
  EXPECT_EQ(sel->Value(), 0);
  EXPECT_EQ(ColorChangeSource, 0);
}

TEST_F(ColorSelTest, AGreyPutsTheHueBarAtZero) {
  // Blue first takes the hue bar to 240, so the 0 expected for grey is a real move.
  SetBars(0, 0, 255);
  EXPECT_EQ(sel->HVal->Position(), 240);
  SetBars(90, 90, 90);
  EXPECT_EQ(sel->HVal->Position(), 0);
}

TEST_F(ColorSelTest, TheHueBarRecoloursWithoutBeingMovedBack) {
  // Pure red sets saturation and value to 255, the figures the expected colour is computed with
  // below.
  SetBars(255, 0, 0);
  sel->HVal->SetPosition(100);
  EXPECT_EQ(sel->HVal->Position(), 100);
  int r, g, b;
  HSVToRGB(100, 255, 255, &r, &g, &b);
  EXPECT_EQ(Bars(), std::uint32_t(r << 16 | g << 8 | b));
  EXPECT_EQ(sel->Saturation(), 255);
  EXPECT_EQ(ColorChangeSource, 0);
}

TEST_F(ColorSelTest, TheMarkerIsBlackOnLightColoursAndWhiteOnDarkOnes) {
  // A grey's weight is 100 x its value: 128 is the first above 12799.
  SetBars(128, 128, 128);
  // Grey has saturation 0, hence column 0; the row is half the value: 128 / 2 = 64, and 127 / 2
  // gives 63.
  EXPECT_EQ(*HSVField->PixelAt(0, 64), 0x000000u);
  SetBars(127, 127, 127);
  EXPECT_EQ(*HSVField->PixelAt(0, 63), 0xFFFFFFu);
}

TEST(HSVField, PixelsMatchTheFixedPointGoldens) {
  rasteron::Buffer field;
  field.Alloc({128, 128});
  struct Case {
    int hue, x, y;
    std::uint32_t want;
  };
  // Coordinates are doubled, so the brightest channel is 254 (0xFE), not 255. At (64, 100)
  // saturation is 128 and value 200 (0xC8); the lower channels are 200 x 127 / 255 = 99.6, cut to
  // 0x63. Hues 59 and 60 straddle a sector edge, and 360 must equal 0.
  const Case cases[] = {
      {0, 127, 127, 0xFE0000},   {0, 0, 127, 0xFEFEFE},    {0, 64, 100, 0xC86363},    {59, 127, 127, 0xFEF900},
      {59, 64, 100, 0xC8C663},   {60, 127, 127, 0xFEFE00}, {359, 127, 127, 0xFE0005}, {360, 127, 127, 0xFE0000},
      {210, 127, 127, 0x007FFE}, {0, 50, 0, 0x000000},
  };
  for (const Case& c : cases) {
    DrawHSVField(field, c.hue);
    EXPECT_EQ(*field.PixelAt(c.x, c.y), c.want) << "hue " << c.hue << " at " << c.x << "," << c.y;
  }
}

TEST_F(ColorSelTest, TheCaptionNamesTheSwatch) {
  TShape draw(nullptr), back(nullptr), adobe(nullptr), shadow(nullptr), param(nullptr), other(nullptr);
  ColourHooks().DrawCol = &draw;
  ColourHooks().BackCol = &back;
  ColourHooks().AdobeCol = &adobe;
  ColourHooks().ShadowCol = &shadow;
  ColourHooks().CurrentTool = [] { return TColourTool::Text; };
  // Fills the label for whatever swatch it is asked about but claims only param. The empty caption
  // for other shows that the return value decides.
  ColourHooks().ComponentSwatchLabel = [&](TShape* s, QString& label) {
    label = "Glow colour";
    return s == &param;
  };
  const QString prompt = "Pick the tint";
  // The Tag carries the address of a QString, so prompt must stay alive until the Tag is cleared.
  adobe.SetTag(reinterpret_cast<qintptr>(&prompt));
  struct Case {
    TShape* swatch;
    QString caption;  // no language is loaded, so a key stands for its text
  };
  const Case cases[] = {{&draw, "SelDrawCol"}, {&back, "SelBackCol"},   {&shadow, "SelShadCol"},
                        {&adobe, prompt},      {&param, "Glow colour"}, {&other, ""}};
  for (const Case& c : cases) {
    sel->BeginEdit(c.swatch);
    EXPECT_EQ(sel->Cap->ApplicationName(), c.caption);
  }
  // With no prompt in the Tag the caption falls back to the swatch's own key.
  adobe.SetTag(0);
  sel->BeginEdit(&adobe);
  EXPECT_EQ(sel->Cap->ApplicationName(), "SelAdobeCol");
}

TEST_F(ColorSelTest, ColorsChangedTakesTheCurrentToolsBranch) {
  int component = 0, text = 0;
  ColourHooks().ComponentColorsChanged = [&] { ++component; };
  ColourHooks().TextColorsChanged = [&] { ++text; };
  TColourTool tool = TColourTool::Component;
  // Captures tool by reference, so each assignment below switches the branch that the next
  // ColorsChanged takes.
  ColourHooks().CurrentTool = [&] { return tool; };
  ColorsChanged();
  tool = TColourTool::Text;
  ColorsChanged();
  EXPECT_EQ(component, 1);
  EXPECT_EQ(text, 1);
  // Neither of the two branches so far may also refresh the brush or the tool feedback; that
  // belongs to the remaining tools.
  EXPECT_EQ(hooks.brushUpdates, 0);
  EXPECT_TRUE(recorder.calls.empty());
  tool = TColourTool::Other;
  ColorsChanged();
  EXPECT_EQ(hooks.brushUpdates, 1);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0], "UpdateToolFeedback 11");
}

TEST_F(ColorSelTest, IsAToolWindowWithHelpContext1000) {
  EXPECT_EQ(sel->HelpContext(), 1000);
  EXPECT_TRUE(sel->KeyPreview());
  EXPECT_EQ(sel->BorderStyle(), bsToolWindow);
  EXPECT_TRUE(sel->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(ColorSel, sel.get());
  int asked = -1;
  Application()->OnHelp = [&](int context) { asked = context; };
  sel->HelpBtn->Click();
  // The handler refers to the local asked, and the application object outlives this test.
  Application()->OnHelp = nullptr;
  EXPECT_EQ(asked, 1000);
}

}  // namespace

namespace {

// The swatch's form may be freed while the dialog is up (a tool rebuilding
// its form): the bars then change no swatch, and closing touches none.
TEST_F(ColorSelTest, ASwatchFreedWhileTheDialogIsUpIsLetGo) {
  Edit([&] {
    EXPECT_EQ(sel->Swatch(), swatch.get());
    swatch.reset();
    EXPECT_EQ(sel->Swatch(), nullptr);
    // Cleared after the swatch is gone, so that only calls caused by the bars below would be
    // recorded.
    recorder.calls.clear();
    SetBars(0x10, 0x20, 0x30);
    EXPECT_TRUE(recorder.calls.empty()) << "no swatch changed, so no colour news";
    EXPECT_EQ(sel->RedEdit->Text(), "16") << "the dialog itself goes on";
    // Cancel normally puts the old colour back into the swatch; here it has to close without one.
    sel->CancelBtn->Click();
  });
  EXPECT_EQ(sel->Swatch(), nullptr);
}

TEST_F(ColorSelTest, TheShellEditsASwatchThroughItsLink) {
  tools::TColourTools link;
  pixmora::TColourLink* previous = pixmora::SetColourLink(&link);
  // Queued first, as in Edit, because the call through the link also blocks until OK. The step
  // works on the fixture's dialog, so the link has to open that one.
  QTimer::singleShot(0, sel.get(), [this] {
    sel->Red->SetPosition(0);
    sel->OkBtn->Click();
  });
  pixmora::Colours().EditColor(swatch.get());
  EXPECT_EQ(SwatchPixel(swatch.get()), 0xFF4060u);
  // The link is a local object, so the previous one must be back in place before it goes out of
  // scope.
  pixmora::SetColourLink(previous);
}

}  // namespace

}  // namespace color_sel_test
