/*
 * Small helpers over Qt's X connection that read and write window properties, ask the window
 * manager for changes and query the pointer. The reading helpers wait for the server's reply, so
 * each call costs a round trip. The asking ones flush and return without waiting for the outcome.
 */
#include "platform/x11/x11_props.h"

#include <cstdlib>
#include <cstring>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

namespace platform {

xcb_connection_t* QtXcbConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The zero argument makes the server create an unknown name, so XCB_ATOM_NONE comes back only when
// the request fails.
xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// A missing property, one of another type or format and a failed request all give an empty vector,
// so callers test for empty before indexing.
std::vector<std::uint32_t> PropertyValues(xcb_connection_t* c, xcb_window_t id, xcb_atom_t property, xcb_atom_t type) {
  std::vector<std::uint32_t> values;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, id, property, type, 0, 1024), nullptr);
  if (reply && reply->format == 32 && reply->type == type) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // The request's limit of 1024 counts 32-bit units, while this length is in bytes: 12 bytes
    // make 3 values.
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return values;
}

// Translating the window's own corner (0, 0) to the root gives its true screen place even inside a
// manager's frame. On failure x and y stay untouched.
bool ServerWindowOrigin(xcb_connection_t* c, xcb_window_t id, int& x, int& y) {
  xcb_translate_coordinates_reply_t* reply =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, RootWindow(c), 0, 0), nullptr);
  if (reply) {
    x = reply->dst_x;
    y = reply->dst_y;
  }
  std::free(reply);
  return reply != nullptr;
}

// Returns the request's sequence number, by which a caller can tell events sent before the server
// handled it from later ones. Negative coordinates keep their bits: -1 travels as 0xFFFFFFFF.
std::uint32_t AskWindowOrigin(xcb_connection_t* c, xcb_window_t id, int x, int y) {
  const std::uint32_t values[] = {std::uint32_t(x), std::uint32_t(y)};
  const xcb_void_cookie_t cookie = xcb_configure_window(c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  xcb_flush(c);
  return cookie.sequence;
}

bool PointerButtonDown(xcb_connection_t* c) {
  xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, RootWindow(c)), nullptr);
  // Wheel steps arrive as buttons 4 and 5 and do not count.
  constexpr unsigned Buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 | XCB_KEY_BUT_MASK_BUTTON_3;
  const bool down = reply && (reply->mask & Buttons);
  std::free(reply);
  return down;
}

bool IsGrabbedAway(const void* event) {
  const auto* e = static_cast<const xcb_generic_event_t*>(event);
  // The mask drops the bit that marks events sent by another client.
  switch (e->response_type & 0x7Fu) {
    case XCB_FOCUS_OUT: return static_cast<const xcb_focus_out_event_t*>(event)->mode == XCB_NOTIFY_MODE_GRAB;
    case XCB_LEAVE_NOTIFY: return static_cast<const xcb_leave_notify_event_t*>(event)->mode == XCB_NOTIFY_MODE_GRAB;
    default: return false;
  }
}

void AskMappedNormal(xcb_connection_t* c, xcb_window_t id) {
  // WM_HINTS: flags, input, initial_state, ... (nine values); StateHint = 2.
  constexpr std::uint32_t StateHint = 2, NormalState = 1;
  std::vector<std::uint32_t> hints = PropertyValues(c, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
  // Hints without a stated initial state, or already normal, need no write.
  if (hints.size() < 3 || !(hints[0] & StateHint) || hints[2] == NormalState) return;
  // The other values go back as read, since the replace overwrites the whole property.
  hints[2] = NormalState;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                      std::uint32_t(hints.size()), hints.data());
  xcb_flush(c);
}

void AskWindowState(xcb_connection_t* c, xcb_window_t id, xcb_atom_t state, bool add) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = InternAtom(c, "_NET_WM_STATE");
  event.data.data32[0] = add ? 1 : 0;
  event.data.data32[1] = state;
  event.data.data32[3] = 1;  // from an application
  // The request goes to the root with these masks so that the window manager receives it; the
  // manager then changes the window's state itself.
  xcb_send_event(c, 0, RootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

bool WindowManagerRuns(xcb_connection_t* c) {
  if (!c) return false;
  const xcb_atom_t check = InternAtom(c, "_NET_SUPPORTING_WM_CHECK");
  return check != XCB_ATOM_NONE && !PropertyValues(c, RootWindow(c), check, XCB_ATOM_WINDOW).empty();
}

}  // namespace platform
