// The ends from outside: a signal wakes the event loop, which runs the end
// request once; the signals' former handlers come back with the watch gone.
#include <csignal>

#include <gtest/gtest.h>

#include <QTest>

#include "platform/termination.h"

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

}  // namespace

}  // namespace termination_test
