// The window messages that forms send to themselves, with their classic
// numbers, and the packing of points into a message parameter.
//
// Pointers travel in a parameter as integers: WM_SETTEXT's LParam is a
// null-terminated char16_t text, WM_GETTEXT's a char16_t buffer of WParam
// characters; WM_NCPAINT's WParam is the update region (a QRegion in window
// coordinates, null for the whole window); WM_MOVING and WM_SIZING carry a
// QRect on the screen in LParam, WM_GETMINMAXINFO a TMinMaxInfo. WM_PRINT,
// WM_PRINTCLIENT and WM_ERASEBKGND carry a QPainter* in WParam, set up for
// the window's coordinates; WM_PRINT's LParam holds the PRF_ flags.
#pragma once

#include <cstdint>

#include <QPoint>

namespace platform {

enum : unsigned {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_SETTEXT = 0x000C,
  WM_GETTEXT = 0x000D,
  WM_GETTEXTLENGTH = 0x000E,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_ERASEBKGND = 0x0014,
  WM_SYSCOLORCHANGE = 0x0015,
  WM_ACTIVATEAPP = 0x001C,
  WM_CANCELMODE = 0x001F,
  WM_SETTINGCHANGE = 0x001A,
  WM_SETCURSOR = 0x0020,
  WM_MOUSEACTIVATE = 0x0021,
  WM_GETMINMAXINFO = 0x0024,
  WM_WINDOWPOSCHANGING = 0x0046,
  WM_WINDOWPOSCHANGED = 0x0047,
  WM_NCCALCSIZE = 0x0083,
  WM_NCHITTEST = 0x0084,
  WM_NCPAINT = 0x0085,
  WM_NCACTIVATE = 0x0086,
  WM_NCMOUSEMOVE = 0x00A0,
  WM_NCLBUTTONDOWN = 0x00A1,
  WM_NCLBUTTONUP = 0x00A2,
  WM_NCLBUTTONDBLCLK = 0x00A3,
  WM_NCRBUTTONDOWN = 0x00A4,
  WM_NCRBUTTONUP = 0x00A5,
  WM_NCRBUTTONDBLCLK = 0x00A6,
  WM_NCMBUTTONDOWN = 0x00A7,
  WM_NCMBUTTONUP = 0x00A8,
  WM_NCMBUTTONDBLCLK = 0x00A9,
  BM_CLICK = 0x00F5,  // posted to a button: it clicks itself
  WM_KEYDOWN = 0x0100,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_INITMENUPOPUP = 0x0117,
  WM_ENTERIDLE = 0x0121,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_SIZING = 0x0214,
  WM_MOVING = 0x0216,
  WM_ENTERSIZEMOVE = 0x0231,
  WM_EXITSIZEMOVE = 0x0232,
  WM_PRINT = 0x0317,
  WM_PRINTCLIENT = 0x0318
};

// The class library's notices between controls.
enum : unsigned {
  // Another control starts a modal mouse operation; LParam the TControl*.
  CM_CANCELMODE = 0xB004,
};

// What WM_PRINT draws: only when the window is visible, its frame, its
// client area (with the background erased), its child windows and the
// top-level windows it owns.
enum : unsigned {
  PRF_CHECKVISIBLE = 0x01,
  PRF_NONCLIENT = 0x02,
  PRF_CLIENT = 0x04,
  PRF_ERASEBKGND = 0x08,
  PRF_CHILDREN = 0x10,
  PRF_OWNED = 0x20
};

// WM_ACTIVATE's WParam.
enum : unsigned { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
// WM_ACTIVATE's LParam is the window losing (or gaining) activation, a
// QWidget*, or 0 when unknown.
// WM_MOUSEACTIVATE's answers.
enum : unsigned { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };
// WM_SIZE's WParam.
enum : unsigned { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
// WM_SETTINGCHANGE's WParam when the caption fonts or sizes changed.
constexpr unsigned SPI_SETNONCLIENTMETRICS = 0x002A;
// Key bits of a client mouse message's WParam.
enum : unsigned { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };

// Two signed 16-bit halves, x low, as mouse messages carry a point.
constexpr std::intptr_t MakeLParam(int lo, int hi) {
  return std::intptr_t(std::uint32_t(std::uint16_t(lo)) | (std::uint32_t(std::uint16_t(hi)) << 16));
}
constexpr std::intptr_t PointToLParam(QPoint p) { return MakeLParam(p.x(), p.y()); }
constexpr QPoint LParamToPoint(std::intptr_t l) {
  return QPoint(std::int16_t(std::uint16_t(l & 0xFFFF)), std::int16_t(std::uint16_t((l >> 16) & 0xFFFF)));
}
constexpr int LoWord(std::intptr_t l) { return int(l & 0xFFFF); }
constexpr int HiWord(std::intptr_t l) { return int((l >> 16) & 0xFFFF); }

}  // namespace platform
