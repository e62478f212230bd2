// The few X11 calls the platform layer makes beside Qt: Qt's own connection,
// atoms, and the 32-bit properties the window manager reads and writes.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace platform {

// Qt's connection to the X server; null on other platforms (offscreen).
xcb_connection_t* QtXcbConnection();
xcb_window_t RootWindow(xcb_connection_t* c);
// The atom of a name (made when the server has none yet); XCB_ATOM_NONE when
// the server does not answer.
xcb_atom_t InternAtom(xcb_connection_t* c, const char* name);
// A property of 32-bit values of the given type; empty when the window has
// none of that type.
std::vector<std::uint32_t> PropertyValues(xcb_connection_t* c, xcb_window_t id, xcb_atom_t property, xcb_atom_t type);
// Where the server has a window's origin on the screen now (Qt's idea of it
// can be stale); false when it cannot tell.
bool ServerWindowOrigin(xcb_connection_t* c, xcb_window_t id, int& x, int& y);
// Asks for a top-level window's origin (the window manager moves its frame);
// returns the request's sequence number.
std::uint32_t AskWindowOrigin(xcb_connection_t* c, xcb_window_t id, int x, int y);
// Asks the window manager to add or take off one state (an atom of
// _NET_WM_STATE) of a mapped top-level window.
void AskWindowState(xcb_connection_t* c, xcb_window_t id, xcb_atom_t state, bool add);
// Makes a withdrawn top-level window's WM_HINTS ask to be mapped shown, not
// iconic: a window minimised by its own request keeps that initial state
// when the window manager restores it, and would come back minimised the
// next time it is shown.
void AskMappedNormal(xcb_connection_t* c, xcb_window_t id);
// Whether a mouse button is held down now, wherever the pointer is (the
// window manager's drag of a frame included).
bool PointerButtonDown(xcb_connection_t* c);
// Whether a native event tells that another client (the window manager,
// starting a move or size by the user's keys or mouse) grabbed the pointer
// or the keyboard away from the window.
bool IsGrabbedAway(const void* event);
// Whether a window manager runs on the screen (it names its check window on
// the root).
bool WindowManagerRuns(xcb_connection_t* c);

}  // namespace platform
