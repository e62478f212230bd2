// The Drop Shadow dialog: what it offers, its language section, the shadow
// it casts on OK and from the keyboard, where it opens and its help.
#include "tools/drop_shadow_form.h"

#include <cstdlib>
#include <functional>
#include <string>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/document/undo_entry.h"
#include "app/forms/image_forms.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/startup.h"
#include "components/docking/caption_painter.h"
#include "components/kit/spin_edit.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "tests/support/message_boxes.h"
#include "tests/tools/fake_tool_host.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_shapes.h"

namespace tools::drop_shadow_form_test {
namespace {

using rasteron::Pair;
using testing::ToolTestContext;

// Runs the real modal dialog and operates its controls from inside, then checks what became of the
// user brush. WithDialog() opens it and hands the form to a test's callback, while the fixture
// supplies a 2 x 2 brown brush and a drawing colour for the shadow. A cast shadow shows in the
// brush's size, pixels and undo step; a cancelled one leaves the size as it was. The place test
// builds the form directly, without the modal run.
constexpr unsigned Brown = 0x804020, Draw = 0x112233;

// Runs the dialog; once it is up, inside runs with it (and must end it).
void WithDialog(const std::function<void(TDropShForm&)>& inside) {
  bool seen = false;
  // Queued before the dialog opens, because RunDropShadowDialog() blocks until it closes; the
  // timer fires in the dialog's own event loop. A failed ASSERT leaves only this lambda, so seen
  // stays false and the check after the run reports it too.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    auto* form = qobject_cast<TDropShForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form, DropShForm);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    seen = true;
    inside(*form);
  });
  RunDropShadowDialog();
  EXPECT_TRUE(seen);
  EXPECT_EQ(DropShForm, nullptr);
}

class DropShadowFormTest : public ::testing::Test {
protected:
  DropShadowFormTest() {
    c.DrawColor = Draw;
    c.UserBrush->Alloc(Pair<int>(2, 2));
    c.UserBrush->Box(c.UserBrush->clip, Brown);
    c.PaintBrush->Alloc(Pair<int>(2, 2));
    c.Brush.Multicolor = 1;
    UpdatePaintBrush(false);
  }
  ~DropShadowFormTest() override {
    // Casting a shadow adds an undo step to the brush, so the history is released along with the
    // pixels.
    pixmora::UserBrush.FreeUndoLists();
    c.UserBrush->Free();
    c.PaintBrush->Free();
    c.Brush = BrushInfo{};
  }
  Pair<int> BrushSize() const { return {c.UserBrush->Width(), c.UserBrush->Height()}; }

  // Must stay ahead of c, which is bound to its context: members are initialised in the order they
  // are declared.
  ToolTestContext t;
  ToolContext& c = t.context;
};

TEST_F(DropShadowFormTest, OffersEastAndDepthOneInTheLanguagesTexts) {
  const std::string oldDir = pixmora::ProgramDir;
  pixmora::TLang* const oldLang = pixmora::Lang;
  pixmora::ProgramDir = PIXMORA_PROGRAM_DIR;
  pixmora::TLang english;
  {
    // Records message boxes while the texts load, so that a complaint from Load() fails the test
    // instead of waiting for an answer.
    test_support::RecordingBoxes boxes;
    english.Load(QStringLiteral("English"));
    ASSERT_TRUE(boxes.shown.empty());
  }
  pixmora::Lang = &english;
  WithDialog([](TDropShForm& f) {
    EXPECT_EQ(f.ShDir->Items(), (QStringList{"East", "South-East", "South", "South-West"}));
    EXPECT_EQ(f.ShDir->ItemIndex(), 0);
    EXPECT_EQ(f.ShDir->Style(), platform::csDropDownList);
    EXPECT_EQ(f.ShDepth->GetValue(), 1);
    EXPECT_EQ(f.ShDepth->MinValue(), 1);
    EXPECT_EQ(f.ShDepth->MaxValue(), 999);
    EXPECT_EQ(f.Cap->ApplicationName(), "Drop Shadow");
    EXPECT_EQ(f.ShDirLab->Caption(), "Direction");
    EXPECT_EQ(f.ShDepthLab->Caption(), "Depth in Points");
    EXPECT_EQ(f.OkBtn->Hint(), "Cast Shadow");
    EXPECT_EQ(f.CancelBtn->Hint(), "Abandon Operation");
    EXPECT_EQ(f.Cap->ActiveEndColor(), platform::ColorToRGB(pixmora::CaptionActiveColor));
    EXPECT_EQ(f.Cap->InactiveEndColor(), platform::ColorToRGB(pixmora::CaptionInactiveColor));
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
  });
  // english is a local, so the global pointer has to let go of it before the test ends.
  pixmora::Lang = oldLang;
  pixmora::ProgramDir = oldDir;
  EXPECT_EQ(BrushSize(), Pair<int>(2, 2));
  EXPECT_EQ(c.UserBrush->UndoSteps, nullptr);
}

TEST_F(DropShadowFormTest, OkCastsTheChosenShadow) {
  WithDialog([](TDropShForm& f) {
    f.ShDir->SetItemIndex(3);  // South-West
    f.ShDepth->setText("2");
    QTest::mouseClick(f.OkBtn, Qt::LeftButton);
  });
  // A depth of 2 to the South-West adds two columns and two rows. The brush now fills columns 2 ..
  // 3 of rows 0 .. 1, and the shadow reaches the bottom left corner at (0, 3).
  EXPECT_EQ(BrushSize(), Pair<int>(4, 4));
  // The brush moved right; its shadow lies to its lower left.
  EXPECT_EQ(*c.UserBrush->PixelAt(2, 0), Brown);
  EXPECT_EQ(*c.UserBrush->PixelAt(0, 0), TransparentPixel);
  EXPECT_EQ(*c.UserBrush->PixelAt(0, 3), Draw);
  ASSERT_NE(c.UserBrush->UndoSteps, nullptr);
  EXPECT_EQ(c.UserBrush->UndoSteps->name, "ShadBr");
}

TEST_F(DropShadowFormTest, EscapeCancelsAndEnterCastsFromAnyControl) {
  struct Case {
    const char* what;
    std::function<QWidget*(TDropShForm&)> focus;
    Qt::Key key;
    bool cast;
  };
  const Case cases[] = {
      {"Escape in the depth", [](TDropShForm& f) { return f.ShDepth; }, Qt::Key_Escape, false},
      {"Escape in the direction", [](TDropShForm& f) { return f.ShDir; }, Qt::Key_Escape, false},
      {"Enter in the depth", [](TDropShForm& f) { return f.ShDepth; }, Qt::Key_Return, true},
      {"Enter in the direction", [](TDropShForm& f) { return f.ShDir; }, Qt::Key_Return, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case starts from a fresh 2 x 2 brush, as a cast in the case before has made it larger.
    c.UserBrush->Alloc(Pair<int>(2, 2));
    c.UserBrush->Box(c.UserBrush->clip, Brown);
    UpdatePaintBrush(false);
    WithDialog([&](TDropShForm& f) {
      f.ShDepth->setText("3");
      QWidget* target = k.focus(f);
      target->setFocus();
      ASSERT_EQ(QApplication::focusWidget(), target);
      // The key goes to the control and not to the form, so the control must not swallow it.
      QTest::keyClick(target, k.key);
    });
    // East is the default direction, so a depth of 3 widens the brush to 5 and keeps its height of
    // 2.
    EXPECT_EQ(BrushSize(), k.cast ? Pair<int>(5, 2) : Pair<int>(2, 2));
  }
}

TEST_F(DropShadowFormTest, OpensCentredFirstThenWhereItWasClosed) {
  // The place outlives the form objects, so it is cleared first to get the centred opening, and
  // again at the end for whatever runs next.
  TDropShForm::ForgetPlace();
  QPoint moved;
  {
    TDropShForm form(platform::Application());
    EXPECT_EQ(form.geometry().topLeft(), platform::CentredOnWorkArea({form.Width(), form.Height()}));
    moved = platform::DesktopWorkArea().topLeft() + QPoint(23, 31);
    // The form is only moved and then destroyed at the end of the block; that alone must store the
    // place for the next one.
    form.SetBounds(moved.x(), moved.y(), form.Width(), form.Height());
  }
  TDropShForm again(platform::Application());
  EXPECT_EQ(again.geometry().topLeft(), moved);
  TDropShForm::ForgetPlace();
}

TEST_F(DropShadowFormTest, HelpShowsTheDialogsPage) {
  platform::TApplication* app = platform::Application();
  const auto saved = app->OnHelp;
  std::vector<int> asked;
  app->OnHelp = [&](int context) { asked.push_back(context); };
  WithDialog([](TDropShForm& f) {
    QTest::mouseClick(f.HelpBtn, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible()) << "help leaves the dialog open";
    QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
  });
  // The handler refers to the local list, so it is replaced before that list goes away.
  app->OnHelp = saved;
  EXPECT_EQ(asked, std::vector<int>{1210});
}

}  // namespace
}  // namespace tools::drop_shadow_form_test
