#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "platform/forms.h"
#include "platform/stdctrls.h"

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

}  // namespace form_release_test
