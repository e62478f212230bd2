/*
 * Checks posted and sent messages against a form that records what reaches it. PostMessage only
 * queues, so a test that posts runs processEvents before it looks at the records, while
 * HasPostedMessage and RemovePostedMessages work on what is still waiting. SendMessage runs the
 * handler at once and returns its Result.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "tests/support/message_boxes.h"

namespace messages_test {

using namespace platform;

namespace {

constexpr unsigned UM_SHOWTIP = 6478, UM_EFFECTBROWSER = 6479, UM_NEWIMAGE = 6480;

class Receiver : public TForm {
public:
  using TForm::TForm;
  // Keeps 6478 to 6481 for itself and leaves the rest to TForm. The copy is stored before Result
  // is set, so the entries in got hold the Result the message came with.
  void Dispatch(TMessage& m) override {
    if (m.Msg >= 6478 && m.Msg <= 6481) {
      got.push_back(m);
      m.Result = 42;
      if (onMessage) onMessage(m);
      return;
    }
    TForm::Dispatch(m);
  }
  std::vector<TMessage> got;
  std::function<void(TMessage&)> onMessage;
};

}  // namespace

TEST(Messages, APostedMessageArrivesAfterTheCurrentEvent) {
  Receiver form(nullptr);
  bool deliveredDuringPost = false;
  // Posted from inside another event's handling, as the program does.
  QTimer::singleShot(0, &form, [&] {
    PostMessage(&form, UM_SHOWTIP);
    PostMessage(&form, UM_EFFECTBROWSER, 3, -5);
    deliveredDuringPost = !form.got.empty();
    EXPECT_TRUE(HasPostedMessage(&form, UM_SHOWTIP, UM_SHOWTIP));
  });
  // The first pass fires the timer, whose handler queues the messages; the second delivers them if
  // the first did not reach them.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(deliveredDuringPost);
  ASSERT_EQ(form.got.size(), 2u);
  EXPECT_EQ(form.got[0].Msg, UM_SHOWTIP);
  EXPECT_EQ(form.got[1].Msg, UM_EFFECTBROWSER);
  EXPECT_EQ(form.got[1].WParam, 3u);
  EXPECT_EQ(form.got[1].LParam, -5);
  // 0 to ~0u spans every message number, so nothing at all may be left waiting.
  EXPECT_FALSE(HasPostedMessage(&form, 0, ~0u));
}

TEST(Messages, PendingMessagesCanBeRemoved) {
  Receiver form(nullptr);
  PostMessage(&form, UM_SHOWTIP);
  PostMessage(&form, UM_NEWIMAGE);
  PostMessage(&form, UM_EFFECTBROWSER);
  // Both ends of the range count: 6479 and 6480 go, whatever order they were posted in, and 6478
  // stays.
  EXPECT_EQ(RemovePostedMessages(&form, UM_EFFECTBROWSER, UM_NEWIMAGE), 2);
  EXPECT_FALSE(HasPostedMessage(&form, UM_EFFECTBROWSER, UM_NEWIMAGE));
  QCoreApplication::processEvents();
  ASSERT_EQ(form.got.size(), 1u);
  EXPECT_EQ(form.got[0].Msg, UM_SHOWTIP);
}

TEST(Messages, MessagesToAFreedTargetAreDropped) {
  Receiver survivor(nullptr);
  auto* form = new Receiver(nullptr);
  PostMessage(form, UM_SHOWTIP);
  // Posted between the two for the other form, so dropping those must not lose this one.
  PostMessage(&survivor, UM_NEWIMAGE);
  PostMessage(form, UM_EFFECTBROWSER);
  delete form;
  QCoreApplication::processEvents();
  ASSERT_EQ(survivor.got.size(), 1u);
  EXPECT_EQ(survivor.got[0].Msg, UM_NEWIMAGE);
}

TEST(Messages, SendIsADirectCallAndAFailingHandlerIsReported) {
  test_support::RecordingBoxes boxes;
  Receiver form(nullptr);
  EXPECT_EQ(SendMessage(&form, UM_NEWIMAGE, 1, 2), 42);
  ASSERT_EQ(form.got.size(), 1u);

  form.onMessage = [](TMessage&) { throw EInvalidOperation("Cannot open the browser"); };
  PostMessage(&form, UM_EFFECTBROWSER);
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Cannot open the browser.");
  // Sent, the exception goes to the sender.
  EXPECT_THROW(SendMessage(&form, UM_EFFECTBROWSER), EInvalidOperation);
}

}  // namespace messages_test
