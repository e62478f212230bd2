#include "platform/x11/maximize_asks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <xcb/xcb.h>
#include <QSocketNotifier>
#include <QWidget>

#include "platform/x11/x11_props.h"

namespace platform {
namespace {

// A request to add the maximise counts for the state change it causes
// within this time.
constexpr int AddedAskMs = 2000;

struct TWatch {
  xcb_connection_t* c = nullptr;
  QSocketNotifier* notifier = nullptr;
  xcb_atom_t state = 0, vert = 0, horz = 0;
  std::vector<TMaximizeAsks*> asks;
};
TWatch* watch = nullptr;

void StartWatch() {
  if (watch || !QtXcbConnection()) return;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return;
  }
  watch = new TWatch;
  watch->c = c;
  watch->state = InternAtom(c, "_NET_WM_STATE");
  watch->vert = InternAtom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
  watch->horz = InternAtom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
  // Requests to the window manager go to the root with this mask.
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, RootWindow(c), XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  watch->notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read);
  QObject::connect(watch->notifier, &QSocketNotifier::activated, [] { TMaximizeAsks::Drain(); });
}

void StopWatch() {
  delete watch->notifier;
  xcb_disconnect(watch->c);
  delete watch;
  watch = nullptr;
}

}  // namespace

TMaximizeAsks::TMaximizeAsks(QWidget* window, std::function<void()> onRemove)
    : QObject(window), window_(window), onRemove_(std::move(onRemove)) {
  StartWatch();
  if (watch) watch->asks.push_back(this);
}

TMaximizeAsks::~TMaximizeAsks() {
  if (!watch) return;
  std::erase(watch->asks, this);
  if (watch->asks.empty()) StopWatch();
}

bool TMaximizeAsks::TakeAdded() {
  Drain();
  const bool added = added_.isValid() && added_.elapsed() < AddedAskMs;
  added_.invalidate();
  return added;
}

void TMaximizeAsks::Drain() {
  if (!watch) return;
  std::vector<TMaximizeAsks*> removed;
  while (xcb_generic_event_t* event = xcb_poll_for_event(watch->c)) {
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
      const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
      const std::uint32_t* d = m->data.data32;
      const bool maximize = d[1] == watch->vert || d[1] == watch->horz || d[2] == watch->vert || d[2] == watch->horz;
      // _NET_WM_STATE_REMOVE 0, _ADD 1, _TOGGLE 2: a toggle reaches the
      // window as the window manager's maximise.
      if (m->type == watch->state && m->format == 32 && maximize)
        for (TMaximizeAsks* ask : watch->asks) {
          if (ask->window_->internalWinId() != m->window) continue;
          if (d[0] == 1) ask->added_.start();
          else if (d[0] == 0) removed.push_back(ask);
        }
    }
    std::free(event);
  }
  // The server gone: the socket stays readable with nothing more to read.
  if (xcb_connection_has_error(watch->c)) watch->notifier->setEnabled(false);
  // A call back may end a window and its watch.
  for (TMaximizeAsks* ask : removed)
    if (watch && std::ranges::find(watch->asks, ask) != watch->asks.end()) ask->onRemove_();
}

}  // namespace platform
