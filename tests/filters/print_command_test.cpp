// File > Print: refused without a printer; otherwise the dialog, captioned
// with the printer's name, with the tool's feedback hidden while it is open;
// bound to the menu item and the Standard bar's button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/document/udbuffer.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/services/tool_link.h"
#include "components/docking/caption_painter.h"
#include "components/docking/toolbar_button.h"
#include "filters/print/print_command.h"
#include "filters/print/print_form.h"
#include "platform/menus.h"
#include "platform/printers.h"
#include "platform/stdctrls.h"
#include "tests/docking/page_fakes.h"
#include "tests/support/message_boxes.h"
#include "tools/core/tool_context.h"

namespace print_command_test {

using namespace filters;
using namespace platform;

namespace {

// Keeps the hide and show calls in the order they arrive, so a test can compare the whole sequence
// and not just how often each was made.
class FeedbackCalls : public pixmora::TToolLink {
public:
  void HideToolFeedback() override { calls.push_back("Hide"); }
  void ShowToolFeedback() override { calls.push_back("Show"); }
  std::vector<std::string> calls;
};

class PrintCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The tool link and the current image are global, so the old ones are kept here and put back
    // in TearDown. Otherwise both would still point into this fixture after it is destroyed.
    previousTools = pixmora::SetToolLink(&tools);
    doc.Alloc({8, 6});
    previousImage = tools::Context().CurImage;
    tools::Context().CurImage = &doc;
  }
  void TearDown() override {
    tools::Context().CurImage = previousImage;
    pixmora::SetToolLink(previousTools);
  }
  FeedbackCalls tools;
  pixmora::TToolLink* previousTools = nullptr;
  test_support::RecordingBoxes boxes;
  pixmora::UDBuffer doc;
  pixmora::UDBuffer* previousImage = nullptr;
};

TEST_F(PrintCommandTest, WithoutAPrinterSaysNoPrinter) {
  pagetest::ScopedPrinter scoped(new pagetest::FakePrinter(false));
  // The index -1 is the state under test: no printer is selected.
  ASSERT_EQ(Printer()->PrinterIndex(), -1);
  Print1Click(nullptr);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "NoPrinter");
  EXPECT_EQ(boxes.shown[0].caption, "Err");
  EXPECT_EQ(boxes.shown[0].flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
  // The refusal comes before the feedback is touched, so there is neither a Hide nor a Show to
  // balance.
  EXPECT_TRUE(tools.calls.empty());
}

TEST_F(PrintCommandTest, ShowsTheDialogNamedAfterThePrinterWithTheFeedbackHidden) {
  auto* printer = new TPrinter;
  pagetest::ScopedPrinter scoped(printer);
  printer->SetPrinterIndex(int(printer->Printers().size()) - 1);
  const QString name = printer->Printers().last();
  bool seen = false;
  // Print1Click blocks while the dialog is open, so the checks are queued first and run from the
  // dialog's own event loop.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    auto* form = qobject_cast<TPrintForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    // A failed ASSERT above leaves only this lambda; the flag tells the test body that the dialog
    // was really reached.
    seen = true;
    // No language loaded: the key stands for its text.
    EXPECT_EQ(form->Cap->ApplicationName(), "PrintImg " + name);
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"Hide"}));
    // Closing the dialog lets Print1Click return below.
    form->CancelBtn->Click();
  });
  Print1Click(nullptr);
  EXPECT_TRUE(seen);
  EXPECT_EQ(tools.calls, (std::vector<std::string>{"Hide", "Show"}));
  EXPECT_TRUE(boxes.shown.empty());
  // The dialog was freed.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // A form that was closed but not deleted would still be among the top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TPrintForm*>(w), nullptr);
}

TEST_F(PrintCommandTest, BindsTheMenuItemAndTheButton) {
  pagetest::ScopedPrinter scoped(new pagetest::FakePrinter(false));
  pixmora::TMainForm main(Application());
  EXPECT_FALSE(main.Print1->Enabled());
  EXPECT_FALSE(main.PrintBtn->Enabled());
  // Both controls start disabled, and binding is what enables them.
  BindPrintCommand(main);
  EXPECT_TRUE(main.Print1->Enabled());
  EXPECT_TRUE(main.PrintBtn->Enabled());
  // Without a printer each click ends in a message box instead of a modal dialog, so two boxes
  // prove that both controls reach the command.
  main.Print1->Click();
  main.PrintBtn->Click();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].text, "NoPrinter");
}

}  // namespace

}  // namespace print_command_test
