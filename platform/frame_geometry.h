// The geometry of a window's own frame: styles, thickness, caption, caption
// buttons, hit testing, sizing and maximising. Pure functions of the style
// and the classic metrics, so they are tested without a window.
//
// Rectangles are QRects in window coordinates (0,0 is the window's top-left
// corner) unless a function says screen.
#pragma once

#include <vector>

#include <QMargins>
#include <QPoint>
#include <QRect>

#include "platform/types.h"

namespace platform {

// Window style bits, with their classic values.
enum : unsigned {
  WS_OVERLAPPED = 0x00000000u,
  WS_POPUP = 0x80000000u,
  WS_CHILD = 0x40000000u,
  WS_MINIMIZE = 0x20000000u,
  WS_VISIBLE = 0x10000000u,
  WS_MAXIMIZE = 0x01000000u,
  WS_BORDER = 0x00800000u,
  WS_DLGFRAME = 0x00400000u,
  WS_CAPTION = 0x00C00000u,
  WS_SYSMENU = 0x00080000u,
  WS_THICKFRAME = 0x00040000u,
  WS_MINIMIZEBOX = 0x00020000u,
  WS_MAXIMIZEBOX = 0x00010000u
};
enum : unsigned {
  WS_EX_DLGMODALFRAME = 0x001u,
  WS_EX_TOOLWINDOW = 0x080u,
  WS_EX_WINDOWEDGE = 0x100u,
  WS_EX_CONTEXTHELP = 0x400u
};

struct TWindowStyle {
  unsigned Style = 0;
  unsigned ExStyle = 0;
};

// Hit-test codes (WM_NCHITTEST).
enum : int {
  HTERROR = -2,
  HTTRANSPARENT = -1,
  HTNOWHERE = 0,
  HTCLIENT = 1,
  HTCAPTION = 2,
  HTSYSMENU = 3,
  HTGROWBOX = 4,
  HTMENU = 5,
  HTHSCROLL = 6,
  HTVSCROLL = 7,
  HTMINBUTTON = 8,
  HTMAXBUTTON = 9,
  HTLEFT = 10,
  HTRIGHT = 11,
  HTTOP = 12,
  HTTOPLEFT = 13,
  HTTOPRIGHT = 14,
  HTBOTTOM = 15,
  HTBOTTOMLEFT = 16,
  HTBOTTOMRIGHT = 17,
  HTBORDER = 18,
  HTCLOSE = 20,
  HTHELP = 21
};

// System commands (WM_SYSCOMMAND). The low four bits are the command's own:
// SC_MOVE + HTCAPTION drags with the mouse, SC_SIZE + a WMSZ_ edge sizes.
enum : unsigned {
  SC_SIZE = 0xF000,
  SC_MOVE = 0xF010,
  SC_MINIMIZE = 0xF020,
  SC_MAXIMIZE = 0xF030,
  SC_CLOSE = 0xF060,
  SC_KEYMENU = 0xF100,
  SC_RESTORE = 0xF120,
  SC_CONTEXTHELP = 0xF180
};

// Edges of WM_SIZING.
enum : unsigned {
  WMSZ_LEFT = 1,
  WMSZ_RIGHT = 2,
  WMSZ_TOP = 3,
  WMSZ_TOPLEFT = 4,
  WMSZ_TOPRIGHT = 5,
  WMSZ_BOTTOM = 6,
  WMSZ_BOTTOMLEFT = 7,
  WMSZ_BOTTOMRIGHT = 8
};

// WM_GETMINMAXINFO: sizes are points (x the width, y the height), positions
// on the screen.
struct TMinMaxInfo {
  QPoint ptReserved;
  QPoint ptMaxSize;
  QPoint ptMaxPosition;
  QPoint ptMinTrackSize;
  QPoint ptMaxTrackSize;
};

// The style a form's border style and border icons give: a caption for all
// but bsNone, a sizing frame for the sizeable ones, the small caption for
// the tool windows; minimise and maximise boxes only on bsSingle and
// bsSizeable, context help only where neither box is, and no button at all
// without the system menu.
TWindowStyle FormWindowStyle(TFormBorderStyle BorderStyle, TBorderIcons BorderIcons);

bool HasCaption(const TWindowStyle& s);
bool HasSizingFrame(const TWindowStyle& s);

// The frame thickness on each side (width: left and right, height: top and
// bottom): the sizing frame, the fixed frame of a caption or dialog, a
// one-pixel border, or none.
QSize FrameThickness(const TWindowStyle& s);

// The caption's full height including the line below it: the caption
// metric, the small one for tool windows, 0 without a caption.
int CaptionHeight(const TWindowStyle& s);

QRect ClientRectOf(const TWindowStyle& s, QSize window);
// The caption bar without the line below it; empty without a caption.
QRect CaptionRectOf(const TWindowStyle& s, QSize window);
// The window icon's place at the caption's left (the system menu); empty
// without a system menu and on tool windows and dialogs.
QRect SysMenuRectOf(const TWindowStyle& s, QSize window);

struct TCaptionButton {
  int Hit;  // HTCLOSE, HTMAXBUTTON, HTMINBUTTON or HTHELP
  QRect Rect;
  bool Enabled;
};

// The caption buttons, right to left: close; maximise and minimise side by
// side when either box is in the style (each enabled by its own); help when
// asked for and neither box is there. None without the system menu.
std::vector<TCaptionButton> CaptionButtons(const TWindowStyle& s, QSize window);

// What lies at a point of the window. A maximised window has no sizing
// borders.
int FrameHitTest(const TWindowStyle& s, QSize window, QPoint p, bool zoomed);

// The WM_SIZING edge of a sizing hit code; 0 for other codes.
unsigned SizingEdgeOfHit(int hit);

// The rectangle of a size loop: the edges of Edge moved by Delta from Start,
// the width and height held between the track sizes by the moving edges.
QRect SizeTrackRect(const QRect& Start, unsigned Edge, QPoint Delta, QPoint MinTrack, QPoint MaxTrack);

// The system's answer to WM_GETMINMAXINFO: maximised, the frame lies just
// outside the work area; the tracking sizes run from the classic minimum to
// the screen plus the frame.
TMinMaxInfo DefaultMinMaxInfo(const TWindowStyle& s, const QRect& WorkArea, QSize Screen);

// Where a window goes when maximised: the maximum position and size, the size
// held between the track sizes.
QRect MaximizedRect(const TMinMaxInfo& Info);

// What a maximised window leaves off its rectangle: all that lies beyond the
// work area, which is where the maximised frame goes to hide. The window
// itself never reaches past the work area, because a window manager may not
// let it (one that keeps windows on the screen pushes it back in, showing
// the frame and putting the caption buttons past the far edge). Nothing
// when the rectangle does not meet the work area.
QMargins MaximizedCut(const QRect& Maximized, const QRect& WorkArea);

// The cursor for a hit code: sizing arrows on the borders, else the arrow.
Qt::CursorShape CursorOfHit(int hit);

}  // namespace platform
