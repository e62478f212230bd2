// What the docks, tool windows and toolbar buttons share: one reference-
// counted set of application-wide watchers (hooks) through which any number
// of registered callbacks hear of application activation, top-level window
// moves and size changes, forms being destroyed and mouse moves; whether the
// application is active; a quicksort with extra data for the comparison;
// clipping to a frame's update region and answering WM_PRINT and
// WM_PRINTCLIENT; and where a control's toolbar is docked.
//
// The three hook kinds stand for the system's thread hooks:
//   0  an application event filter on show, hide, move, resize and state
//      changes of top-level windows (WM_WINDOWPOSCHANGED), plus the
//      application's activation signal (WM_ACTIVATEAPP to each shown
//      top-level window, WParam 1 active, 0 inactive);
//   1  the pre-destroy notice of the platform's forms;
//   2  an application event filter on mouse moves (WM_MOUSEMOVE, WParam the
//      MK_ button bits, LParam the point in the widget).
// Each is installed by the first registration that needs it and removed when
// its use count returns to 0. Everything belongs to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include <QPainter>
#include <QWidget>

#include "platform/controls.h"
#include "platform/messages.h"

namespace docking {

enum THookProcCode { hpSendActivateApp, hpSendWindowPosChanged, hpPreDestroy, hpPostMouseMove };

// A set of codes; bit n is the code of ordinal n.
struct THookProcCodes {
  constexpr THookProcCodes() = default;
  constexpr THookProcCodes(std::initializer_list<THookProcCode> codes) {
    for (THookProcCode c : codes) Bits |= 1u << c;
  }
  constexpr bool Contains(THookProcCode c) const { return (Bits & (1u << c)) != 0; }
  unsigned Bits = 0;
};

// A callback: the code, the window concerned, and WParam and LParam as the
// code gives them (see above).
using THookProc = void (*)(THookProcCode Code, QWidget* Wnd, std::uintptr_t WParam, std::intptr_t LParam);

// One registered callback: its use count and the codes of its first
// registration.
struct THookProcData {
  THookProc Proc;
  std::int32_t RefCount;
  THookProcCodes Codes;
};

enum THookKind { hkSentMessage = 0, hkWindowDestroy = 1, hkPostedMessage = 2, HookKindCount = 3 };

// Registers a callback for codes, or counts one more use of one already
// registered (which keeps its first codes). Unless CountOnly, takes one use
// of each hook kind that the given codes need, installing it when missing.
void InstallHookProc(THookProc Proc, THookProcCodes Codes, bool CountOnly);
// Removes one use of a callback and one use of the hook kinds its codes
// need; the callback goes at 0 uses, a hook kind at 0 uses.
void UninstallHookProc(THookProc Proc);

// The registered callbacks in registration order; null while none is.
const std::vector<THookProcData>* HookRegistry();
// A hook kind's use count, and whether it is installed.
std::int32_t HookUseCount(THookKind Kind);
bool HookInstalled(THookKind Kind);

// The hook procedures: each calls, in registration order, every callback
// whose codes contain the code the message stands for; an exception of a
// callback is swallowed and the next one is still called. Nothing happens
// while no callback is registered. The installed hooks call them; tests may.
void SentMessageWatcher(QWidget* Wnd, unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam);
void WindowDestroyWatcher(QWidget* Wnd);
void PostedMessageWatcher(QWidget* Wnd, unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam);

// Whether one of the application's windows is active (injectable through
// platform::SetForegroundSource).
bool ApplicationIsActive();

// Negative when Item1 goes before Item2, 0 when equal, positive otherwise.
using TListSortExCompare = std::function<int(void* Item1, void* Item2, void* ExtraData)>;
// Sorts the list in place with a quicksort (not stable); the comparison is
// not called for fewer than 2 items.
void ListSortEx(std::vector<void*>& List, const TListSortExCompare& Compare, void* ExtraData);

// Limits painting on a window's painter to a frame update region: Rgn is 0
// or 1 for the whole window (nothing is clipped), else a const QRegion* in
// screen coordinates, which becomes the painter's clip in the window's.
void SelectNCUpdateRgn(QWidget* Wnd, QPainter& DC, std::uintptr_t Rgn);

// Paints a window's frame on a painter set up for the window's coordinates.
using TNCPaintProc = void (*)(QWidget* Wnd, QPainter& DC, void* AppData);

// Answers WM_PRINT (WParam the QPainter*, LParam the PRF_ flags): with
// PRF_CHECKVISIBLE nothing for a hidden window; PRF_NONCLIENT the frame by
// NCPaintProc; PRF_CLIENT WM_ERASEBKGND (with PRF_ERASEBKGND) and
// WM_PRINTCLIENT with the painter at the client area's origin, then, from
// there, PRF_CHILDREN the shown child widgets (rendered) and PRF_OWNED the
// shown top-level windows that the window owns (sent WM_PRINT). Result 1.
void HandleWMPrint(QWidget* Wnd, platform::TMessage& Message, TNCPaintProc NCPaintProc, void* AppData);
// Answers WM_PRINTCLIENT by the control's own painting of its client area on
// the message's painter.
void HandleWMPrintClient(platform::TControl* Control, platform::TMessage& Message);
// The client area's origin within a widget (an inner client widget's place,
// else the contents margins').
QPoint ClientOrigin(QWidget* Wnd);

enum TGetToolbarDockPosType { gtpTop, gtpBottom, gtpLeft, gtpRight, gtpNone };
using TGetToolbarDockPos = TGetToolbarDockPosType (*)(platform::TControl* Control);
// Where the toolbar that holds a control is docked; set by the tool windows,
// null until then.
extern TGetToolbarDockPos GetToolbarDockPosProc;

}  // namespace docking
