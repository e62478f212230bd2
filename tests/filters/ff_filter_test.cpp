// The Formula Filter as a tool: what its dialog opens with and keeps across
// openings, the instant preview's size, Preview and when it runs again, OK's
// one undo step, every other way out restoring the image (flags too), the
// selection rule, Stop by button and keys, a stopped OK, Enter in and out of
// the memos, and the syntax marks.
#include "filters/formula/ff_filter.h"

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/document/undo.h"
#include "app/document/undo_entry.h"
#include "app/forms/view.h"
#include "app/services/progress.h"
#include "filters/filter_hosts.h"
#include "filters/formula/ffact_form.h"
#include "platform/stdctrls.h"
#include "tests/filters/ff_fixture.h"
#include "tools/core/tool_manager.h"

namespace ff_filter_test {
namespace {

using namespace filters;

using FFFilterTest = ff_fixture::FFDialogTest;
constexpr int W = FFFilterTest::W, H = FFFilterTest::H;

TEST_F(FFFilterTest, FirstOpeningShowsTheInitialTextsAndTheNextWhatWasLeft) {
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->RedCh->Text(), "r");
  EXPECT_EQ(form->GreenCh->Text(), "g");
  EXPECT_EQ(form->BlueCh->Text(), "b");
  EXPECT_EQ(form->windowFlags() & Qt::WindowStaysOnTopHint, Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form->parentWidget(), nullptr);
  for (int n = 0; n < FFControlCount; ++n) {
    EXPECT_EQ(form->Sliders[n]->Position(), 0) << n;
    EXPECT_EQ(form->Sliders[n]->Max(), 255) << n;
    EXPECT_EQ(form->ValueLabels[n]->Caption(), "0") << n;
    EXPECT_EQ(form->NameEdits[n]->Text(), "") << n;
  }
  for (platform::TLabel* mark : form->SyntaxMarks()) EXPECT_FALSE(mark->Visible());
  EXPECT_EQ(Pixels(), original);  // opening changes nothing

  // The blanks and the line break around the text are there to be trimmed by the next opening.
  SetMemo(form->RedCh, "  255-r\n");
  SetMemo(form->BlueCh, "ctl(2)");
  form->Title->SetText("Negative");
  form->NameEdits[2]->SetText("Blue");
  form->Sliders[2]->SetPosition(77);
  EXPECT_EQ(form->ValueLabels[2]->Caption(), "77");
  EXPECT_EQ(FFState.ControlValues[2], 77);
  form->SetBounds(40, 50, form->Width(), form->Height());
  // Cancel gives up the change to the image, not the settings: texts, names, sliders and place are
  // expected again below.
  form->CancelBtn->Click();
  EXPECT_EQ(c.CurrentTool, &pen);
  EXPECT_EQ(ff_filter_tool.Form(), nullptr);
  // The tool has already let go of the form; pumping events lets the closed dialog go before the
  // next one opens.
  QApplication::processEvents();

  form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->RedCh->Text(), "255-r");  // trimmed
  EXPECT_EQ(form->BlueCh->Text(), "ctl(2)");
  EXPECT_EQ(form->Title->Text(), "Negative");
  EXPECT_EQ(form->NameEdits[2]->Text(), "Blue");
  EXPECT_EQ(form->Sliders[2]->Position(), 77);
  EXPECT_EQ(form->ValueLabels[2]->Caption(), "77");
  EXPECT_EQ(form->Left(), 40);  // where it closed
  EXPECT_EQ(form->Top(), 50);
  form->PreviewBtn->Click();
  // Blue is ctl(2), the third slider, so the 77 kept from the first opening fills that channel.
  EXPECT_EQ(Pixels(), Expected([](unsigned p, int, int) { return Rgb(255 - R(p), G(p), 77); }));
}

TEST_F(FFFilterTest, PreviewShowsProgressAndRunsOnceUntilASliderOrATextChanges) {
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  SetMemo(form->RedCh, "ctl(0)");
  form->PreviewBtn->Click();
  // One run gives exactly these calls in this order. The bar's maximum of 16 equals the height of
  // the picture.
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"show 16", "disable", "hide", "enable"}));
  EXPECT_EQ(pixmora::Progress().ProgressText(), "Procin");
  EXPECT_EQ(form->PreviewBtn->Caption(), "<&Preview>");
  EXPECT_EQ(Pixels(), Expected([](unsigned p, int, int) { return Rgb(0, G(p), B(p)); }));
  // A value written straight into the image serves as a trace: a run would overwrite it, so
  // finding it unchanged proves that the second click computed nothing. The reference holds only
  // while the image keeps its pixel block.
  unsigned& probe = *t.image.PixelAt(5, 5);
  probe = 0x123456;
  form->PreviewBtn->Click();
  EXPECT_EQ(probe, 0x123456u) << "ran twice";

  form->Sliders[0]->SetPosition(9);
  form->PreviewBtn->Click();
  EXPECT_EQ(Pixels(), Expected([](unsigned p, int, int) { return Rgb(9, G(p), B(p)); }));
  // The trace is set again before the green text changes. The expected blue comes from the
  // original and not from 0x56, so the run must read the unfiltered copy and not the image as it
  // stands.
  probe = 0x123456;
  SetMemo(form->GreenCh, "ctl(0)+1");
  form->PreviewBtn->Click();
  EXPECT_EQ(Pixels(), Expected([](unsigned p, int, int) { return Rgb(9, 10, B(p)); }));
}

TEST_F(FFFilterTest, OkLeavesOneFormulaFilterStepThatGivesBackTheUnfilteredImage) {
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  SetMemo(form->RedCh, "x*10");
  SetMemo(form->BlueCh, "255-b");
  const std::int32_t modified = t.image.Modified;
  form->OkBtn->Click();  // without a Preview first
  EXPECT_EQ(c.CurrentTool, &pen);
  // With 24 columns x * 10 reaches 230 at most, so the cap at 255 would matter only for a wider
  // picture.
  EXPECT_EQ(Pixels(), Expected([](unsigned p, int x, int) { return Rgb(std::min(x * 10, 255), G(p), 255 - B(p)); }));
  EXPECT_EQ(t.image.Modified, modified + 1);
  ASSERT_NE(t.image.UndoSteps, nullptr);
  // No second step may follow, since one undo has to bring back the whole picture.
  EXPECT_EQ(t.image.UndoSteps->next, nullptr);
  EXPECT_EQ(t.image.UndoSteps->name, "FilterFact");
  // The edges are inclusive: 23 and 15 for a picture of 24 by 16.
  EXPECT_EQ(t.image.UndoSteps->right, W - 1);
  EXPECT_EQ(t.image.UndoSteps->bottom, H - 1);
  // The step holds the work copy's own block; the tool keeps none.
  EXPECT_EQ(ff_filter_tool.WorkCopy.pixels, nullptr);
  pixmora::UndoStep(&t.image, true);
  EXPECT_EQ(Pixels(), original);

  // Opened again, a Cancel still puts the image back.
  form = Open();
  ASSERT_NE(form, nullptr);
  // The texts kept from the first run still change the picture, which the next check needs:
  // without a change the Cancel would prove nothing.
  form->PreviewBtn->Click();
  ASSERT_NE(Pixels(), original);
  form->CancelBtn->Click();
  EXPECT_EQ(Pixels(), original);
}

TEST_F(FFFilterTest, WithASelectionOnlyFlaggedPixelsChangeLosingTheirFlagsAndTheStepIsTheBox) {
  for (int y = 5; y < 9; ++y)
    for (int x = 8; x < 14; ++x) *t.image.PixelAt(x, y) |= pixmora::SelectionBit;
  *t.image.PixelAt(10, 6) &= 0xFFFFFF;
  // The box edges are inclusive, so columns 8 to 13 and rows 5 to 8 match the loops above. Pixel
  // 10,6 lies inside the box without its flag and must stay as it is.
  t.image.SelLeft = 8, t.image.SelTop = 5, t.image.SelRight = 13, t.image.SelBottom = 8;
  ASSERT_TRUE(t.image.Outline.Start());
  // Fill kept the picture before the flags were set, so it is taken again here; the undo check at
  // the end then covers the flags as well.
  original = Pixels();
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  SetMemo(form->GreenCh, "255");
  form->PreviewBtn->Click();
  // A nonzero high byte marks a flagged pixel. Rgb leaves that byte 0, so a changed pixel is
  // expected without its flag, while the others are compared whole.
  EXPECT_EQ(Pixels(), Expected([](unsigned p, int, int) { return p >> 24 ? Rgb(R(p), 255, B(p)) : p; }));
  form->OkBtn->Click();
  ASSERT_NE(t.image.UndoSteps, nullptr);
  EXPECT_EQ(t.image.UndoSteps->name, "FilterFact");
  EXPECT_EQ(t.Calls("TrimUndo"), std::vector<std::string>{"TrimUndo(8,5,13,8)"});
  pixmora::UndoStep(&t.image, true);
  EXPECT_EQ(Pixels(), original);
  t.image.Outline.Free();
}

TEST_F(FFFilterTest, EveryOtherWayOutRestoresTheImageFlagsToo) {
  // The high byte is set in every pixel with no selection started, so a way out that restored the
  // colours alone would fail the comparison.
  for (auto& p : original) p |= 0x5000000;
  for (int i = 0; i < W * H; ++i) *t.image.PixelAt(i % W, i / W) = original[i];
  const std::function<void(TFFactForm*)> ways[] = {
      [](TFFactForm* f) { f->CancelBtn->Click(); },
      [](TFFactForm* f) { f->Close(); },  // the close box
      [this](TFFactForm*) { tools::SelectTool(&pen, true, -1); },
  };
  for (const auto& leave : ways) {
    TFFactForm* form = Open();
    ASSERT_NE(form, nullptr);
    SetMemo(form->RedCh, "255-r");
    form->PreviewBtn->Click();
    // The preview has to have changed the image, or the comparison after leaving would hold
    // without any restoring.
    ASSERT_NE(Pixels(), original);
    leave(form);
    EXPECT_EQ(c.CurrentTool, &pen);
    EXPECT_EQ(ff_filter_tool.Form(), nullptr);
    EXPECT_EQ(Pixels(), original);
    EXPECT_EQ(t.image.UndoSteps, nullptr);
    EXPECT_EQ(FFPreviewSource.pixels, nullptr);
    QApplication::processEvents();
  }
}

TEST_F(FFFilterTest, TheInstantPreviewFitsTheImageInto120By90) {
  // Left and Top centre the result in an area of 120 by 90 that starts at 2,2. For 1000 by 100 the
  // height is 11, and 2 + (90 - 11) / 2 = 41. A single pixel is enlarged to 90 by 90, with Left at
  // 2 + (120 - 90) / 2 = 17.
  const struct {
    int width, height;
    FFPreviewBox box;
  } cases[] = {
      {1000, 100, {119, 11, 2, 41}}, {640, 480, {120, 90, 2, 2}}, {1, 1, {90, 90, 17, 2}}, {90, 1000, {8, 90, 58, 2}}};
  for (const auto& k : cases) {
    const FFPreviewBox b = FFPreviewPlace(k.width, k.height);
    EXPECT_EQ(std::vector<int>({b.Width, b.Height, b.Left, b.Top}),
              std::vector<int>({k.box.Width, k.box.Height, k.box.Left, k.box.Top}))
        << k.width << " x " << k.height;
  }
  Fill(1000, 100);
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->InstPreviewBuf->geometry(), QRect(2, 41, 119, 11));
  EXPECT_EQ(FFPreviewResult.Width(), 119);
  // The preview computes at once, even with the view hidden.
  form->InstPreview->SetChecked(false);
  EXPECT_FALSE(form->InstPreviewBuf->isVisibleTo(form));
  SetMemo(form->RedCh, "7");
  EXPECT_EQ(R(*FFPreviewResult.PixelAt(50, 5)), 7);
  form->InstPreview->SetChecked(true);
  EXPECT_TRUE(form->InstPreviewBuf->isVisibleTo(form));
}

TEST_F(FFFilterTest, PixelsTheSelectionSkipsShowInThePreviewAsTheyAre) {
  Fill(12, 9);  // scaled 10 times
  for (int x = 0; x < 6; ++x) *t.image.PixelAt(x, 0) |= pixmora::SelectionBit;
  t.image.SelLeft = 0, t.image.SelTop = 0, t.image.SelRight = 5, t.image.SelBottom = 0;
  ASSERT_TRUE(t.image.Outline.Start());
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  SetMemo(form->RedCh, "255");
  SetMemo(form->GreenCh, "0");
  ASSERT_EQ(FFPreviewResult.Width(), 120);
  // Preview pixel 0,0 comes from the flagged first pixel and takes the new red and green with its
  // own blue. Pixel 119,89 comes from the last one, which has no flag and keeps its colour.
  EXPECT_EQ(*FFPreviewResult.PixelAt(0, 0), 0xFF0000u | (original[0] & 0xFF));
  EXPECT_EQ(*FFPreviewResult.PixelAt(119, 89), original.back());
  t.image.Outline.Free();
}

TEST_F(FFFilterTest, AOnePixelImageRunsWithXAndYOneAndMZero) {
  Fill(1, 1);
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  SetMemo(form->RedCh, "X*100+Y*10+M");
  SetMemo(form->GreenCh, "x+y");
  form->PreviewBtn->Click();
  // X and Y are 1 and M is 0, so red is 100 + 10 + 0 = 110. The small x and y count from 0, which
  // makes green 0.
  EXPECT_EQ(*t.image.PixelAt(0, 0), Rgb(110, 0, B(original[0])));
}

TEST_F(FFFilterTest, StopLeavesAPartThatTheNextPreviewRedoesWhole) {
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  SetMemo(form->RedCh, "255-r");
  const std::vector<unsigned> want = Expected([](unsigned p, int, int) { return Rgb(255 - R(p), G(p), B(p)); });
  // The first function runs from the event loop during the run, when the button acts as Stop; the
  // second starts the run.
  WithStop([form] { form->PreviewBtn->Click(); }, [form] { form->PreviewBtn->Click(); });
  EXPECT_EQ(ff_filter_tool.ResultCurrent, 0);
  EXPECT_EQ(form->Running, 0);
  EXPECT_TRUE(form->OkBtn->Enabled());
  EXPECT_TRUE(form->RedCh->isEnabled());
  const std::vector<unsigned> part = Pixels();
  // The run must end between its first and last pixels, so the image matches neither the finished
  // picture nor the untouched one.
  EXPECT_NE(part, want);
  EXPECT_NE(part, original);
  // The new run has to start from the unfiltered pixels. Applied to the part already done, 255-r
  // would give 255 - (255 - r) = r and turn it back.
  form->PreviewBtn->Click();
  EXPECT_EQ(Pixels(), want);
}

TEST_F(FFFilterTest, EscOrEnterStopARunAndAStoppedOkKeepsTheDialogWithoutAStep) {
  for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
    TFFactForm* form = Open();
    ASSERT_NE(form, nullptr);
    SetMemo(form->RedCh, "255-r");
    form->RedCh->setFocus();  // Enter stops, it adds no line
    WithStop(
        [form, key] {
          EXPECT_EQ(form->Running, 1);
          EXPECT_EQ(form->PreviewBtn->Caption(), "<&Stop>");
          EXPECT_FALSE(form->CancelBtn->Enabled());
          EXPECT_FALSE(form->Sliders[0]->isEnabled());
          EXPECT_TRUE(form->PreviewBtn->Enabled());
          // The run disables controls, so there may be no focused widget; the key then goes to the
          // form itself.
          QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key(key));
        },
        [form] { form->OkBtn->Click(); });
    EXPECT_EQ(c.CurrentTool, &ff_filter_tool) << key;
    EXPECT_EQ(ff_filter_tool.Form(), form);
    // A stopped OK leaves the restore pending, which is what lets the Cancel below bring the
    // original back.
    EXPECT_EQ(ff_filter_tool.RestoreOnExit, 1);
    EXPECT_EQ(t.image.UndoSteps, nullptr);
    EXPECT_EQ(t.image.Modified, 0);
    EXPECT_EQ(form->RedCh->Text(), "255-r");
    form->CancelBtn->Click();
    EXPECT_EQ(Pixels(), original);
    QApplication::processEvents();
  }
}

TEST_F(FFFilterTest, EnterInAMemoAddsALineElsewhereItIsOkAndEscCancels) {
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->GreenCh->setFocus();
  // The cursor goes behind the g first, so that the new line and +1 follow it.
  form->GreenCh->moveCursor(QTextCursor::End);
  QTest::keyClick(form->GreenCh, Qt::Key_Return);
  QTest::keyClicks(form->GreenCh, "+1");
  EXPECT_EQ(form->GreenCh->Text(), "g\n+1");
  EXPECT_EQ(c.CurrentTool, &ff_filter_tool);
  form->NameEdits[0]->setFocus();
  QTest::keyClick(form->NameEdits[0], Qt::Key_Return);
  EXPECT_EQ(c.CurrentTool, &pen);
  // The line break inside the text does not end the expression: g and +1 on two lines compute g +
  // 1, held at 255.
  EXPECT_EQ(Pixels(), Expected([](unsigned p, int, int) { return Rgb(R(p), std::min(G(p) + 1, 255), B(p)); }));
  EXPECT_EQ(FFState.Expressions[1], "g\n+1");

  form = Open();
  ASSERT_NE(form, nullptr);
  form->RedCh->setFocus();
  QTest::keyClick(form->RedCh, Qt::Key_Escape);
  EXPECT_EQ(c.CurrentTool, &pen);
}

TEST_F(FFFilterTest, AClickIntoAMemoGivesItTheKeys) {
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  // The focus starts on another control, so that the click alone can account for the memo having
  // it.
  form->OkBtn->setFocus();
  // A Qt text area takes its mouse events on the viewport, not on the widget around it.
  QTest::mouseClick(form->RedCh->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
  ASSERT_EQ(QApplication::focusWidget(), form->RedCh);
  // End makes the place of the click irrelevant: Backspace then removes the initial r before the
  // new text is typed.
  QTest::keyClick(form->RedCh, Qt::Key_End);
  QTest::keyClick(form->RedCh, Qt::Key_Backspace);
  QTest::keyClicks(form->RedCh, "255-r");
  EXPECT_EQ(form->RedCh->Text(), "255-r");
}

TEST_F(FFFilterTest, TheMarkShowsASyntaxErrorAndSelectsItBackwardsInTheMemo) {
  TFFactForm* form = Open();
  ASSERT_NE(form, nullptr);
  SetMemo(form->GreenCh, "g\n+ )");
  EXPECT_FALSE(form->RedSyntax->Visible());
  EXPECT_TRUE(form->GreenSyntax->isVisibleTo(form));
  // The channel with the error computes 0.
  EXPECT_EQ(G(*FFPreviewResult.PixelAt(3, 3)), 0);
  form->GreenSyntax->OnClick(form->GreenSyntax);
  const QTextCursor cursor = form->GreenCh->textCursor();
  EXPECT_EQ(cursor.selectedText(), " )");
  // In "g\n+ )" the blank is at 3 and the bracket at 4. The selection runs from 5 back to 3, which
  // leaves the cursor at the start of the faulty part.
  EXPECT_EQ(cursor.anchor(), 5);
  EXPECT_EQ(cursor.position(), 3);
  SetMemo(form->GreenCh, "g");
  EXPECT_FALSE(form->GreenSyntax->isVisibleTo(form));
}

TEST_F(FFFilterTest, TheHostsAnswerForTheToolAndAClickDoesNothing) {
  TFilterHosts hosts;
  EXPECT_TRUE(hosts.IsFilterTool(&ff_filter_tool));
  EXPECT_EQ(ff_filter_tool.HelpContext, 5000);
  EXPECT_EQ(ff_filter_tool.Flags, tools::tfTemporary);
  EXPECT_EQ(ff_filter_tool.IconName, "");
  Open();
  // The stage is moved off its resting value, so that the check can see the click put it back.
  c.ClickStage = 1;
  ff_filter_tool.Click();
  EXPECT_EQ(c.ClickStage, tools::csNone);
}

}  // namespace
}  // namespace ff_filter_test
