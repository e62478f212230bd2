#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "platform/forms.h"
#include "platform/stdctrls.h"
#include "tests/support/going_focus.h"

namespace form_release_test {

using namespace platform;

struct FreedOnClose {
  QPointer<TForm> form = new TForm(nullptr);
  TButton* button = new TButton(form, form);
  FreedOnClose() {
    form->OnClose = [](TComponent*, TCloseAction& a) { a = caFree; };
    button->SetCaption(QStringLiteral("Go"));
    form->Show();
  }
  ~FreedOnClose() { delete form; }
  static void FreeDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// A handler that runs a nested loop (a text drag out of a memo does, and so
// does a message box), in which the form is closed: the form is freed once
// the handler has returned, not inside the loop under it.
TEST(FormRelease, AFormClosedInANestedLoopOfItsOwnHandlerOutlivesTheHandler) {
  FreedOnClose f;
  bool aliveAfterLoop = false;
  QString caption;
  f.button->OnClick = [&](TComponent*) {
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
      f.form->Close();
      QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
    aliveAfterLoop = !f.form.isNull();
    if (aliveAfterLoop) caption = f.button->Caption();
  };
  QTest::mouseClick(f.button, Qt::LeftButton);
  EXPECT_TRUE(aliveAfterLoop);
  EXPECT_EQ(caption, QStringLiteral("Go"));
  f.FreeDeferred();
  EXPECT_TRUE(f.form.isNull()) << "freed once its handler returned";
}

TEST(FormRelease, AFormClosedFromItsOwnHandlerOrFromOutsideIsFreedAtTheNextTurnOfTheLoop) {
  {
    FreedOnClose f;
    f.button->OnClick = [&](TComponent*) { f.form->Close(); };
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_FALSE(f.form.isNull()) << "not under its own handler";
    f.FreeDeferred();
    EXPECT_TRUE(f.form.isNull());
  }
  {
    FreedOnClose f;
    f.form->Close();
    f.FreeDeferred();
    EXPECT_TRUE(f.form.isNull());
  }
}

// The active form freed with the context menu of its focused field open (the
// field's children go after the field has let the focus go, and the menu
// among them hides): no control that is going gets the focus back, whether
// the form closed from outside or from its own button's click.
TEST(FormRelease, AnActiveFormFreedWhileItsFieldsMenuIsOpenLeavesTheFocusWithNoControlThatIsGoing) {
  for (const bool memo : {true, false})
    for (const bool fromItsButton : {false, true}) {
      SCOPED_TRACE(testing::Message() << (memo ? "memo" : "edit") << (fromItsButton ? ", its button" : ", outside"));
      FreedOnClose f;
      QWidget* field = memo ? static_cast<QWidget*>(new TMemo(f.form, f.form)) : new TEdit(f.form, f.form);
      field->move(0, 40);
      field->show();
      f.form->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(f.form));
      field->setFocus();
      ASSERT_EQ(QApplication::focusWidget(), field);
      test_support::OpenContextMenu(field);
      ASSERT_NE(QApplication::activePopupWidget(), nullptr);
      test_support::FocusOnGoingControls watch(f.form);
      if (fromItsButton) {
        f.button->OnClick = [&](TComponent*) { f.form->Close(); };
        QTest::mouseClick(f.button, Qt::LeftButton);
      } else {
        f.form->Close();
      }
      f.FreeDeferred();
      EXPECT_TRUE(f.form.isNull());
      EXPECT_EQ(watch.count, 0);
      EXPECT_EQ(QApplication::focusWidget(), nullptr);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

}  // namespace form_release_test
