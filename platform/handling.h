// The windows an event is being handled in right now. A handler may run a
// nested event loop (a text drag out of a memo, a message box); whatever that
// loop does must not free the window under it, or the handler returns into
// freed memory. TApplication::notify opens a THandlingScope for every event,
// and a form freed meanwhile waits for the scopes of its window to close.
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace platform {

// Marks the window of the receiver (the nearest widget's top-level window)
// as handling an event for the scope's life.
class THandlingScope {
public:
  explicit THandlingScope(QObject* receiver);
  ~THandlingScope();
  THandlingScope(const THandlingScope&) = delete;
  THandlingScope& operator=(const THandlingScope&) = delete;

private:
  const QWidget* window_;
};

// Runs Then at once when no event is being handled in the window, else as
// soon as the last such handler returns.
void AfterHandling(const QWidget* window, std::function<void()> Then);

}  // namespace platform
