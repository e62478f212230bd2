// The ends from outside: a signal wakes the event loop, which runs the end
// request once; the signals' former handlers come back with the watch gone.
#include <csignal>

#include <gtest/gtest.h>

#include <QTest>

#include "platform/application.h"
#include "platform/forms.h"
#include "platform/termination.h"
#include "tests/support/message_boxes.h"

namespace termination_test {

using namespace platform;

namespace {

TEST(TerminationWatch, SignalsEndOnceInTheEventLoop) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    TTerminationWatch watch;
    int ends = 0;
    watch.OnTerminate = [&] { ++ends; };
    std::raise(sig);
    std::raise(sig);
    EXPECT_EQ(ends, 0) << sig;  // nothing runs inside the signal handler
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends > 0; }, 5000)) << sig;
    QTest::qWait(20);
    EXPECT_EQ(ends, 1) << sig;
  }
}

TEST(TerminationWatch, TheFormerHandlersComeBack) {
  struct sigaction before = {}, after = {};
  sigaction(SIGTERM, nullptr, &before);
  {
    TTerminationWatch watch;
    struct sigaction during = {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The request is known at once, before the loop runs the end: a long
// operation stops on it, and from then on no question is asked and no dialog
// opens; each box answers what changes least.
TEST(TerminationWatch, ARequestIsKnownAtOnceAndNothingIsAskedAfterIt) {
  {
    TTerminationWatch watch;
    EXPECT_FALSE(TerminationRequested());
    std::raise(SIGTERM);
    EXPECT_TRUE(TerminationRequested());
    test_support::RecordingBoxes boxes;
    const struct {
      unsigned flags;
      int answer;
    } cases[] = {{MB_OK, IDOK},
                 {MB_OKCANCEL, IDCANCEL},
                 {MB_YESNO, IDNO},
                 {MB_YESNOCANCEL, IDCANCEL},
                 {MB_RETRYCANCEL, IDCANCEL},
                 {MB_ABORTRETRYIGNORE, IDABORT}};
    for (const auto& c : cases)
      EXPECT_EQ(Application()->MessageBox(QStringLiteral("Text"), QStringLiteral("Caption"), c.flags), c.answer)
          << c.flags;
    EXPECT_TRUE(boxes.shown.empty());
    TForm form(nullptr);
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(form.isVisible());
  }
  EXPECT_FALSE(TerminationRequested()) << "the request went with the watch";
}

// A box that was up when the end came is not taken as answered.
TEST(TerminationWatch, ABoxUpWhenTheEndComesIsNotAnswered) {
  TTerminationWatch watch;
  test_support::RecordingBoxes boxes;
  boxes.answer = IDYES;
  boxes.onShow = [] { std::raise(SIGTERM); };
  EXPECT_EQ(Application()->MessageBox(QStringLiteral("Save?"), QStringLiteral("Caption"), MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

}  // namespace

}  // namespace termination_test
