// The text tool with its real parts: the imaging library's text on a
// system face, and the Qt dialog itself, offscreen, in place of the fake.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "app/services/preference_values.h"
#include "components/kit/spin_edit.h"
#include "imaging/buffer.h"
#include "imaging/text/tfont.h"
#include "platform/buttons.h"
#include "platform/keys.h"
#include "platform/stdctrls.h"
#include "tests/support/going_focus.h"
#include "tests/tools/text_fixture.h"
#include "tests/tools/text_form_leftovers.h"
#include "tools/colour/colour_hooks.h"
#include "tools/core/tool_manager.h"
#include "tools/text.h"
#include "tools/text_fonts.h"
#include "tools/text_form.h"

namespace tools::testing::text_form_test {
namespace {

using rasteron::Rect;

// The imaging library's text on the face the set-up installs.
class RealFaceTest : public TextTest {
protected:
  void SetUp() override {
    TextTest::SetUp();
    SetTextMetrics(nullptr);
  }
};

TEST_F(RealFaceTest, TheSystemListsTheFaceAndItsCharacterSets) {
  EXPECT_TRUE(SystemFontFamilies().contains(QStringLiteral("DejaVu Sans")));
  const std::vector<int> sets = FontFamilyCharsets("DejaVu Sans");
  for (const int expected : {0, 204, 238, 161, 162, 186})
    EXPECT_NE(std::find(sets.begin(), sets.end(), expected), sets.end()) << expected;
}

TEST_F(RealFaceTest, OutlinedShadowedTextStaysInsideItsBlock) {
  NewImage(120, 60);
  Select(&text_tool);
  Edit(
      [](TextControls& c) {
        c.Text = "Hig\nWay";
        c.FontName = "DejaVu Sans";
        c.Style = tsBold | tsOutline | tsShadow;
        c.ShadowPixel = TextShadow;
        c.Anchor = 0;
        c.PosX = 4, c.PosY = 4;
      },
      TextChange::Font);
  EXPECT_EQ(TextFont->Name, "DejaVu Sans");
  EXPECT_EQ(TextFont->Style, unsigned(rasteron::fsBold));
  const Rect block = TextBlockRect(0, 4, 4, text_tool.BlockW, text_tool.BlockH);
  text_tool.WriteText();
  int ink = 0, outline = 0, shadow = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const unsigned p = At(x, y) & 0xFFFFFF;
      const bool inside = x >= block.left && x <= block.right && y >= block.top && y <= block.bottom;
      if (!inside) {
        ASSERT_EQ(p, White) << x << "," << y;
      }
      ink += p == Ink;
      outline += p == Paper;
      shadow += p == TextShadow;
    }
  EXPECT_GT(ink, 20);
  EXPECT_GT(outline, 20);
  EXPECT_GT(shadow, 20);
}

// The Qt dialog itself, offscreen, in place of the fake.
class TextFormTest : public TextTest {
protected:
  void SetUp() override {
    FreeLeftoverTextForms();
    TextTest::SetUp();
    InstallTextForm();
  }
  void TearDown() override {
    TextTest::TearDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TTextForm::ForgetPlace();
    pixmora::Level = 1;
  }
  TTextForm* Form() { return dynamic_cast<TTextForm*>(text_tool.Dialog()); }
};

TEST_F(TextFormTest, ReopeningShowsTheChosenAlignmentAndAnchor) {
  pixmora::Level = 1;
  Select(&text_tool);
  ASSERT_NE(Form(), nullptr);
  EXPECT_TRUE(Form()->LeftAlBtn->Down());
  QTest::mouseClick(Form()->RightAlBtn, Qt::LeftButton);
  EXPECT_TRUE(Form()->RightAlBtn->Down());
  EXPECT_FALSE(Form()->LeftAlBtn->Down());
  Form()->HandleImgMouseDown(Form()->HandleImg, platform::mbLeft, {}, 40, 40);
  Form()->TextBox->setPlainText(QStringLiteral("AB"));
  EXPECT_EQ(text_tool.BlockW, 8);
  // The cell (2, 2): the block ends at the position + 1.
  EXPECT_EQ(At(21, 9), Ink);
  EXPECT_EQ(At(22, 9), White);
  Select(&pen_cont_tool);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Form(), nullptr);
  EXPECT_TRUE(AllWhite());
  Select(&text_tool);
  ASSERT_NE(Form(), nullptr);
  EXPECT_TRUE(Form()->RightAlBtn->Down());
  EXPECT_FALSE(Form()->LeftAlBtn->Down());
  EXPECT_EQ(Form()->AnchorCell(), 8);
  EXPECT_EQ(Form()->TextBox->toPlainText(), QStringLiteral("AB"));
  EXPECT_TRUE(Form()->ShadowBox->isVisibleTo(Form()));
}

// The size field takes typed digits as any spin edit does, while each one
// redraws the preview; the font box starts on the default face or, where the
// system lacks it, on the face fontconfig puts in its place.
TEST_F(TextFormTest, TheFontSizeIsTypedAndTheFontBoxStartsOnTheDefaultFaceOrItsMatch) {
  Select(&text_tool);
  ASSERT_NE(Form(), nullptr);
  const bool installed = SystemFontFamilies().contains(QStringLiteral("Times New Roman"));
  const std::string face = installed ? "Times New Roman" : MatchedFontFamily("Times New Roman");
  ASSERT_FALSE(face.empty());
  EXPECT_GE(Form()->FontType->ItemIndex(), 0);
  EXPECT_EQ(Form()->FontType->currentText().toStdString(), face);

  Form()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form()));
  Form()->FontSize->SetFocus();
  for (const char* typed : {"36", "72", "100"}) {
    Form()->FontSize->selectAll();
    QTest::keyClicks(Form()->FontSize, QLatin1String(typed));
    EXPECT_EQ(Form()->FontSize->text(), QLatin1String(typed));
    EXPECT_EQ(Form()->Controls().FontSize, std::atoi(typed));
  }
}

// A digit that takes a field out of its range for good is refused: the size
// never shows a number it cannot take (a narrow field showed 100000 as
// "00000"), and 0 is no size.
TEST_F(TextFormTest, TypedDigitsStayInTheFieldsRange) {
  Select(&text_tool);
  ASSERT_NE(Form(), nullptr);
  Form()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form()));
  const struct {
    kit::TKitSpinEdit* field;
    const char* typed;  // over the whole text, selected
    const char* shown;
  } cases[] = {
      {Form()->FontSize, "100000", "100"}, {Form()->FontSize, "999", "999"}, {Form()->FontSize, "0", "999"},
      {Form()->FontSize, "07", "7"},       {Form()->ShDepth, "0", "2"},      {Form()->ShDepth, "1000", "100"},
      {Form()->Spacing, "600", "60"},      {Form()->TextXPos, "0", "0"},     {Form()->TextXPos, "-200000", "-2000"},
  };
  for (const auto& c : cases) {
    c.field->SetFocus();
    c.field->selectAll();
    QTest::keyClicks(c.field, QLatin1String(c.typed));
    EXPECT_EQ(c.field->text(), QLatin1String(c.shown)) << c.field->Name().toStdString() << " " << c.typed;
  }
  EXPECT_EQ(Form()->Controls().FontSize, 7);
}

// The click that places the text leaves the keyboard with the text box, also
// when another window was active; so does Ok, for the next line.
TEST_F(TextFormTest, PlacingTheTextAndOkLeaveTheKeyboardWithTheTextBox) {
  QWidget other;
  other.resize(100, 100);
  other.show();
  Select(&text_tool);
  ASSERT_NE(Form(), nullptr);
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ClickAt(10, 8);
  EXPECT_TRUE(QTest::qWaitForWindowActive(Form()));
  EXPECT_EQ(QApplication::focusWidget(), Form()->TextBox);
  QTest::keyClicks(Form()->TextBox, QStringLiteral("Hi"));
  Form()->OkBtn->SetFocus();
  QTest::mouseClick(Form()->OkBtn, Qt::LeftButton);
  EXPECT_TRUE(Form()->TextBox->toPlainText().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), Form()->TextBox);
  EXPECT_EQ(Context().CurrentTool, &text_tool);
}

TEST_F(TextFormTest, NoviceLevelHidesOutlineShadowAndTheFourBoxes) {
  pixmora::Level = 0;
  Select(&text_tool);
  ASSERT_NE(Form(), nullptr);
  for (QWidget* w : std::initializer_list<QWidget*>{Form()->OutlineBtn, Form()->ShadowBtn, Form()->ShadowBox,
                                                    Form()->SizeBox, Form()->ParagraphBox, Form()->HandleBox})
    EXPECT_FALSE(w->isVisibleTo(Form())) << w->objectName().toStdString();
  EXPECT_TRUE(Form()->BoldBtn->isVisibleTo(Form()));
  EXPECT_TRUE(Form()->TextXPos->isVisibleTo(Form()));
}

TEST_F(TextFormTest, AResumeInTheSameCommandReopensTheDialog) {
  Select(&text_tool);
  ASSERT_NE(Form(), nullptr);
  Form()->TextBox->setPlainText(QStringLiteral("AB"));
  // The closed form is freed only once the command is done.
  SuspendTool();
  ResumeTool();
  ASSERT_NE(Form(), nullptr);
  EXPECT_EQ(Form()->objectName(), QStringLiteral("TextForm"));
  EXPECT_EQ(Form()->TextBox->toPlainText(), QStringLiteral("AB"));
  EXPECT_EQ(At(20 - 3, 15 - 3), Ink);
}

TEST_F(TextFormTest, TheShadowSwatchsMenuTakesTheMainColoursOrStartsPicking) {
  Select(&text_tool);
  ASSERT_NE(Form(), nullptr);
  EXPECT_EQ(SwatchPixel(Form()->ShColor), 0x808080u);
  Form()->DrawingColorClick(Form());
  EXPECT_EQ(SwatchPixel(Form()->ShColor), Ink);
  Form()->BackgroundColorClick(Form());
  EXPECT_EQ(SwatchPixel(Form()->ShColor), Paper);
  EXPECT_EQ(text_tool.Ready, 1);
  Form()->PickColorClick(Form());
  EXPECT_EQ(text_tool.Ready, 0);
  EXPECT_EQ(text_tool.StatusHint, "<TextPC>");
}

TEST_F(TextFormTest, EscapeWithNoControlFocusedCloses) {
  Select(&text_tool);
  ASSERT_NE(Form(), nullptr);
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  std::uint16_t key = platform::VK_ESCAPE;
  Form()->FormKeyDown(Form(), key, {});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(Context().CurrentTool, &pen_cont_tool);
}

TEST_F(TextFormTest, TheCloseBoxReturnsToTheLastTool) {
  Select(&text_tool);
  ASSERT_NE(Form(), nullptr);
  Form()->TextBox->setPlainText(QStringLiteral("AB"));
  EXPECT_FALSE(AllWhite());
  Form()->close();
  EXPECT_EQ(Context().CurrentTool, &pen_cont_tool);
  EXPECT_TRUE(AllWhite());
  EXPECT_EQ(text_tool.Text, "AB");
}

// The dialog freed while it is the active window and a field of it has its
// context menu open, the tool ended from an image window (another tool's
// key) or from the dialog's own events (Cancel, Escape twice): the field's
// menu goes with the field, and no control that is going gets the focus.
TEST_F(TextFormTest, TheDialogFreedWhileActiveWithAFieldsMenuOpenLeavesTheFocusWithNoFreedControl) {
  enum class End { OtherTool, Cancel, Escape };
  for (const bool memo : {true, false})
    for (const End end : {End::OtherTool, End::Cancel, End::Escape}) {
      SCOPED_TRACE(::testing::Message() << (memo ? "text box" : "size field") << ", end " << int(end));
      Select(&text_tool);
      ASSERT_NE(Form(), nullptr);
      const QPointer<TTextForm> form = Form();
      form->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form));
      QWidget* field = memo ? static_cast<QWidget*>(form->TextBox) : form->FontSize;
      field->setFocus();
      ASSERT_EQ(QApplication::focusWidget(), field);
      test_support::OpenContextMenu(field);
      ASSERT_NE(QApplication::activePopupWidget(), nullptr);
      test_support::FocusOnGoingControls watch(form);
      switch (end) {
        case End::OtherTool: Select(&pen_cont_tool); break;
        case End::Cancel: QTest::mouseClick(form->CancelBtn, Qt::LeftButton); break;
        case End::Escape:
          QTest::keyClick(field, Qt::Key_Escape);
          QTest::keyClick(form, Qt::Key_Escape);
          break;
      }
      EXPECT_EQ(Context().CurrentTool, &pen_cont_tool);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      ASSERT_TRUE(form.isNull());
      EXPECT_EQ(watch.count, 0);
      EXPECT_EQ(QApplication::focusWidget(), nullptr);
    }
}

}  // namespace
}  // namespace tools::testing::text_form_test
