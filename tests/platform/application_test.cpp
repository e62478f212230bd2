#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "platform/application.h"
#include "platform/customctrl.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"
#include "tests/support/message_boxes.h"

namespace application_test {

using namespace platform;
using test_support::RecordingBoxes;

namespace {

// A painted control whose handlers fail.
class Failing : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  bool failPaint = false;

protected:
  void MouseDown(TMouseButton, TShiftState, int, int) override { throw EInvalidOperation("Pressed too hard"); }
  void Paint() override {
    if (failPaint) throw EInvalidOperation("Cannot paint");
    TCustomControl::Paint();
  }
};

// An object whose own event() fails: nothing of Qt's widget code lies
// between it and the application's notify.
class FailingObject : public QObject {
public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw EInvalidOperation("Unexpected event");
    return QObject::event(e);
  }
};

}  // namespace

TEST(Application, AnExceptionFromAnEventHandlerIsShownOnce) {
  RecordingBoxes boxes;
  TForm form(nullptr);
  auto* button = new TButton(&form, &form);
  int clicks = 0;
  button->OnClick = [&](TComponent* sender) {
    EXPECT_EQ(sender, button);
    ++clicks;
    throw EConvertError("'x' is not a valid integer value");
  };
  button->click();  // Qt's click: the handler runs inside a signal
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "'x' is not a valid integer value.");
  EXPECT_EQ(boxes.shown[0].caption, Application()->Title());
  EXPECT_EQ(boxes.shown[0].flags, MB_OK | MB_ICONSTOP);

  // From a control's own handlers, delivered by Qt's event loop.
  auto* failing = new Failing(&form, &form);
  failing->SetBounds(0, 0, 10, 10);
  form.Show();
  QTest::mouseClick(failing, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].text, "Pressed too hard.");
  failing->failPaint = true;
  failing->grab();  // paints it now
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[2].text, "Cannot paint.");

  // What escapes an event() reaches the application's notify.
  FailingObject object;
  QEvent event(QEvent::User);
  QCoreApplication::sendEvent(&object, &event);
  ASSERT_EQ(boxes.shown.size(), 4u);
  EXPECT_EQ(boxes.shown[3].text, "Unexpected event.");

  // A message that ends in a full stop gets no second one.
  button->OnClick = [](TComponent*) { throw Exception("Done."); };
  button->click();
  ASSERT_EQ(boxes.shown.size(), 5u);
  EXPECT_EQ(boxes.shown[4].text, "Done.");
}

TEST(Application, AbortIsSilentAndOnExceptionTakesOver) {
  RecordingBoxes boxes;
  TButton button(nullptr);
  button.OnClick = [](TComponent*) { Abort(); };
  button.click();
  EXPECT_TRUE(boxes.shown.empty());

  std::vector<std::string> seen;
  TComponent* seenSender = nullptr;
  Application()->OnException = [&](TComponent* sender, const std::exception& e) {
    seen.push_back(e.what());
    seenSender = sender;
  };
  button.OnClick = [](TComponent*) { throw std::runtime_error("plain"); };
  button.click();
  Application()->OnException = nullptr;
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(seen, std::vector<std::string>{"plain"});
  EXPECT_EQ(seenSender, &button);
}

TEST(Application, MessageBoxGoesThroughTheService) {
  RecordingBoxes boxes;
  boxes.answer = IDNO;
  EXPECT_EQ(Application()->MessageBox("Save changes?", "Warn", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Warn");
  EXPECT_EQ(boxes.shown[0].flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
}

// The box belongs to the active window, which can be freed while the box is
// up (a tool panel going away): the question then ends as cancelled.
TEST(Application, AQuestionWhoseWindowIsFreedEndsAsCancelled) {
  auto* window = new QWidget;
  window->show();
  QTimer::singleShot(50, [window] { delete window; });
  TQtMessageBoxService boxes;
  EXPECT_EQ(boxes.Show(window, "Save changes?", "Warn", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
}

// A save question for a picture window minimised on its own would be hidden
// with it and hold the program unseen: it goes over the active window if that
// is on the screen, else over none.
TEST(Application, AQuestionForAMinimisedWindowIsShownOnTheScreen) {
  TForm minimised(nullptr), other(nullptr);
  minimised.Show();
  minimised.showMinimized();
  other.Show();
  QApplication::setActiveWindow(&other);
  TQtMessageBoxService boxes;
  for (TForm* active : {&other, static_cast<TForm*>(nullptr)}) {
    if (!active) other.Hide();
    QWidget* over = &minimised;
    bool visible = false;
    QTimer::singleShot(50, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      over = box->parentWidget();
      visible = box->isVisible();
      box->close();
    });
    EXPECT_EQ(boxes.Show(&minimised, "Save changes?", "Warn", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
    EXPECT_EQ(over, active);
    EXPECT_TRUE(visible);
  }
}

TEST(Application, FormsBelongToTheApplication) {
  QPointer<QWidget> form = new TForm(Application());
  EXPECT_EQ(Application()->FindComponent(""), nullptr);
  static_cast<TForm*>(form.data())->SetName("BrowseForm");
  EXPECT_EQ(Application()->FindComponent("browseform"), static_cast<TForm*>(form.data()));
  delete form.data();
  EXPECT_EQ(Application()->FindComponent("BrowseForm"), nullptr);
}

TEST(Application, ShowModalEndsWithTheButtonsModalResult) {
  TForm dialog(nullptr);
  auto* ok = new TButton(&dialog, &dialog);
  ok->SetModalResult(mrOk);
  bool shown = false;
  dialog.OnShow = [&](TComponent*) {
    shown = true;
    QTimer::singleShot(0, ok, [ok] { ok->click(); });
  };
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_THROW(
      {
        dialog.Show();
        dialog.ShowModal();
      },
      EInvalidOperation);
  dialog.Hide();

  // Closing a modal form cancels it.
  dialog.OnShow = [&](TComponent*) { QTimer::singleShot(0, &dialog, [&] { dialog.close(); }); };
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST(Application, CloseAsksAndHides) {
  TForm form(nullptr);
  form.Show();
  bool allow = false;
  form.OnCloseQuery = [&](TComponent*, bool& canClose) { canClose = allow; };
  form.Close();
  EXPECT_TRUE(form.Visible());
  allow = true;
  TCloseAction chosen = caNone;
  form.OnClose = [&](TComponent*, TCloseAction& action) { chosen = action; };
  form.Close();
  EXPECT_EQ(chosen, caHide);
  EXPECT_FALSE(form.Visible());
}

}  // namespace application_test
