/*
 * Carries numbered messages to components, at once or through Qt's event queue. A posted message
 * is one record held both by its event and by the target's list: the event sets when it arrives,
 * the list lets callers look for it or withdraw it. Two file-wide variables govern painting in
 * mid-operation, when delivery is put off.
 */
#include "platform/messages.h"

#include <algorithm>

#include <QCoreApplication>

#include "platform/component.h"

namespace platform {

namespace {

class TMessageEvent : public QEvent {
public:
  explicit TMessageEvent(std::shared_ptr<TPostedMessage> posted)
      : QEvent(MessageEventType()), posted_(std::move(posted)) {}
  const std::shared_ptr<TPostedMessage>& Posted() const { return posted_; }

private:
  std::shared_ptr<TPostedMessage> posted_;
};

// True while PaintPending lets events through; DeliverPostedMessage then queues messages again
// instead of handing them over.
bool held = false;
// A count, since runs may nest; PaintPending works again when the last one ends.
int ownLoopRuns = 0;

bool InRange(unsigned msg, unsigned first, unsigned last) { return msg >= first && msg <= last; }

}  // namespace

QEvent::Type MessageEventType() {
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

void PostMessage(TComponent* target, unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam) {
  if (!target) return;
  auto posted = std::make_shared<TPostedMessage>();
  posted->Message.Msg = Msg;
  posted->Message.WParam = WParam;
  posted->Message.LParam = LParam;
  // Listed at once, so HasPostedMessage finds it before the loop turns.
  target->posted_.push_back(posted);
  // Qt drops the event when the target object is freed first.
  QCoreApplication::postEvent(target->Object(), new TMessageEvent(std::move(posted)));
}

std::intptr_t SendMessage(TComponent* target, unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam) {
  if (!target) return 0;
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  target->ReceiveMessage(m);
  return m.Result;
}

bool HasPostedMessage(const TComponent* target, unsigned MsgFirst, unsigned MsgLast) {
  if (!target) return false;
  return std::any_of(target->posted_.begin(), target->posted_.end(),
                     [&](const auto& p) { return InRange(p->Message.Msg, MsgFirst, MsgLast); });
}

int RemovePostedMessages(TComponent* target, unsigned MsgFirst, unsigned MsgLast, int MaxCount) {
  if (!target) return 0;
  int removed = 0;
  auto& list = target->posted_;
  // With -1 the count never matches and the whole list is searched; with 0 nothing is removed. The
  // event stays in Qt's queue, and the Removed flag makes its delivery do nothing.
  for (auto it = list.begin(); it != list.end() && removed != MaxCount;) {
    if (InRange((*it)->Message.Msg, MsgFirst, MsgLast)) {
      (*it)->Removed = true;
      it = list.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  return removed;
}

bool DeliverPostedMessage(QObject* receiver, QEvent* event) {
  if (event->type() != MessageEventType()) return false;
  const std::shared_ptr<TPostedMessage> posted = static_cast<TMessageEvent*>(event)->Posted();
  if (posted->Removed) return true;
  if (held) {
    // Later, in the loop: the same message, still listed as posted.
    QCoreApplication::postEvent(receiver, new TMessageEvent(posted));
    return true;
  }
  // Off the list before the handler runs, so a handler that asks HasPostedMessage does not find
  // the message it is handling.
  posted->Removed = true;
  TComponent* target = ComponentOf(receiver);
  if (!target) return true;
  auto& list = target->posted_;
  list.erase(std::remove(list.begin(), list.end(), posted), list.end());
  // The handler works on a copy, and its Result goes nowhere: no sender is waiting.
  TMessage m = posted->Message;
  target->ReceiveMessage(m);
  return true;
}

TOwnLoopRun::TOwnLoopRun() { ++ownLoopRuns; }
TOwnLoopRun::~TOwnLoopRun() { --ownLoopRuns; }

void PaintPending() {
  // A call from inside the events below returns here, so held is not cleared too early.
  if (held || ownLoopRuns > 0 || !QCoreApplication::instance()) return;
  held = true;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                  QEventLoop::X11ExcludeTimers);
  held = false;
}

}  // namespace platform
