#include "platform/handling.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QWidget>

namespace platform {

namespace {

struct Handling {
  // Innermost last; a window is here once per delivery in progress.
  std::vector<const QWidget*> windows;
  std::vector<std::pair<const QWidget*, std::function<void()>>> waiting;
};

// Per thread: worker threads deliver their own objects' events.
Handling& State() {
  thread_local Handling state;
  return state;
}

const QWidget* WindowOf(QObject* receiver) {
  QObject* o = receiver;
  while (o && !o->isWidgetType()) o = o->parent();
  return o ? static_cast<QWidget*>(o)->window() : nullptr;
}

// True while an event is being handled in the window.
bool IsHandling(const QWidget* window) {
  const auto& w = State().windows;
  return std::find(w.begin(), w.end(), window) != w.end();
}

}  // namespace

THandlingScope::THandlingScope(QObject* receiver) : window_(WindowOf(receiver)) {
  if (window_) State().windows.push_back(window_);
}

THandlingScope::~THandlingScope() {
  if (!window_) return;
  Handling& s = State();
  // Scopes close in the reverse order they opened.
  s.windows.pop_back();
  if (s.waiting.empty() || IsHandling(window_)) return;
  std::vector<std::function<void()>> ready;
  for (auto it = s.waiting.begin(); it != s.waiting.end();) {
    if (it->first == window_) {
      ready.push_back(std::move(it->second));
      it = s.waiting.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& then : ready) then();
}

void AfterHandling(const QWidget* window, std::function<void()> Then) {
  if (!IsHandling(window)) {
    Then();
    return;
  }
  State().waiting.emplace_back(window, std::move(Then));
}

}  // namespace platform
