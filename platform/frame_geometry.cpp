/*
 * Turns border styles into style bits and derives from those bits and the system metrics where
 * each piece of a window frame lies. Frame thickness and caption height are the base: the client,
 * caption, icon and button rectangles are built on them, and hit testing asks those same
 * rectangles, so what is drawn from them and what is clicked agree. A hit code then leads to a
 * sizing edge or a cursor, and the edge drives the resize arithmetic. The maximising functions
 * chain likewise, from default limits to a rectangle to the margins cut from it. No state is kept
 * between calls.
 */
#include "platform/frame_geometry.h"

#include <algorithm>

#include "platform/colors.h"

namespace platform {

namespace {

// The lower bound wins when the bounds cross: Clamp(50, 100, 80) gives 100.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, std::max(lo, hi))); }

bool IsToolWindow(const TWindowStyle& s) { return (s.ExStyle & WS_EX_TOOLWINDOW) != 0; }

}  // namespace

TWindowStyle FormWindowStyle(TFormBorderStyle BorderStyle, TBorderIcons BorderIcons) {
  TWindowStyle s;
  switch (BorderStyle) {
    // Returns before the icons are looked at, so a borderless form gets no system menu or boxes
    // whatever it asks for.
    case bsNone: s.Style = WS_POPUP; return s;
    case bsSingle: s.Style = WS_CAPTION; break;
    case bsSizeable: s.Style = WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      s.Style = WS_POPUP | WS_CAPTION;
      s.ExStyle = WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      s.Style = WS_CAPTION;
      s.ExStyle = WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      s.Style = WS_CAPTION | WS_THICKFRAME;
      s.ExStyle = WS_EX_TOOLWINDOW;
      break;
  }
  if (!BorderIcons.testFlag(biSystemMenu)) return s;
  s.Style |= WS_SYSMENU;
  const bool boxes = BorderStyle == bsSingle || BorderStyle == bsSizeable;
  if (boxes && BorderIcons.testFlag(biMinimize)) s.Style |= WS_MINIMIZEBOX;
  if (boxes && BorderIcons.testFlag(biMaximize)) s.Style |= WS_MAXIMIZEBOX;
  // Reads the box bits just set above, so it must come after them: bsSingle with biHelp and
  // biMinimize gets the minimise box and no help.
  if (BorderIcons.testFlag(biHelp) &&
      (BorderStyle == bsDialog || (boxes && !(s.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))))
    s.ExStyle |= WS_EX_CONTEXTHELP;
  return s;
}

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be there; a test for
// non-zero would take a plain border for a caption.
bool HasCaption(const TWindowStyle& s) { return (s.Style & WS_CAPTION) == WS_CAPTION; }
bool HasSizingFrame(const TWindowStyle& s) { return (s.Style & WS_THICKFRAME) != 0; }

QSize FrameThickness(const TWindowStyle& s) {
  // The thickest frame is tested first, because a sizeable style with a caption also carries the
  // WS_DLGFRAME and WS_BORDER bits tested below.
  if (HasSizingFrame(s)) return QSize(GetSystemMetrics(SM_CXSIZEFRAME), GetSystemMetrics(SM_CYSIZEFRAME));
  if ((s.Style & WS_DLGFRAME) || (s.ExStyle & WS_EX_DLGMODALFRAME))
    return QSize(GetSystemMetrics(SM_CXFIXEDFRAME), GetSystemMetrics(SM_CYFIXEDFRAME));
  if (s.Style & WS_BORDER) return QSize(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
  return QSize(0, 0);
}

int CaptionHeight(const TWindowStyle& s) {
  if (!HasCaption(s)) return 0;
  return GetSystemMetrics(IsToolWindow(s) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

QRect ClientRectOf(const TWindowStyle& s, QSize window) {
  const QSize f = FrameThickness(s);
  // The caption pushes down only the top. With a frame of 4 and a caption of 19, a 200 by 100
  // window has its client at (4, 23), 192 by 73; a window too small for its frame gets a size of
  // 0.
  const int top = f.height() + CaptionHeight(s);
  return QRect(f.width(), top, std::max(0, window.width() - 2 * f.width()),
               std::max(0, window.height() - top - f.height()));
}

QRect CaptionRectOf(const TWindowStyle& s, QSize window) {
  const int h = CaptionHeight(s);
  if (h == 0) return QRect();
  const QSize f = FrameThickness(s);
  return QRect(f.width(), f.height(), std::max(0, window.width() - 2 * f.width()), h - 1);
}

QRect SysMenuRectOf(const TWindowStyle& s, QSize window) {
  if (!(s.Style & WS_SYSMENU) || (s.ExStyle & (WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME))) return QRect();
  const QRect cap = CaptionRectOf(s, window);
  if (cap.isEmpty()) return QRect();
  return QRect(cap.left(), cap.top(), std::min(GetSystemMetrics(SM_CXSIZE), cap.width()), cap.height());
}

std::vector<TCaptionButton> CaptionButtons(const TWindowStyle& s, QSize window) {
  std::vector<TCaptionButton> buttons;
  const QRect cap = CaptionRectOf(s, window);
  if (!(s.Style & WS_SYSMENU) || cap.isEmpty()) return buttons;
  // One past the last caption column, which QRect::right() would not give.
  const int capRight = cap.left() + cap.width();
  if (IsToolWindow(s)) {
    const int w = GetSystemMetrics(SM_CXSMSIZE) - 2, h = GetSystemMetrics(SM_CYSMSIZE) - 4;
    buttons.push_back({HTCLOSE, QRect(capRight - 2 - w, cap.top() + 2, w, h), true});
    return buttons;
  }
  const int w = GetSystemMetrics(SM_CXSIZE) - 2, h = GetSystemMetrics(SM_CYSIZE) - 4;
  const int top = cap.top() + 2;
  const QRect close(capRight - 2 - w, top, w, h);
  buttons.push_back({HTCLOSE, close, true});
  // Close stands 2 pixels apart from the other buttons, which touch each other. With capRight 196
  // and w 16, close starts at 178, maximise at 160 and minimise at 144.
  const int x = close.left() - 2;
  if (s.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
    // Either box brings in both buttons; the one without its style bit is listed as disabled and
    // still takes its own hits, not the caption's.
    buttons.push_back({HTMAXBUTTON, QRect(x - w, top, w, h), (s.Style & WS_MAXIMIZEBOX) != 0});
    buttons.push_back({HTMINBUTTON, QRect(x - 2 * w, top, w, h), (s.Style & WS_MINIMIZEBOX) != 0});
  } else if (s.ExStyle & WS_EX_CONTEXTHELP) {
    buttons.push_back({HTHELP, QRect(x - w, top, w, h), true});
  }
  return buttons;
}

int FrameHitTest(const TWindowStyle& s, QSize window, QPoint p, bool zoomed) {
  const int w = window.width(), h = window.height();
  if (!QRect(0, 0, w, h).contains(p)) return HTNOWHERE;
  if (ClientRectOf(s, window).contains(p)) return HTCLIENT;
  const QSize f = FrameThickness(s);
  const QRect inner(f.width(), f.height(), w - 2 * f.width(), h - 2 * f.height());
  if (!inner.contains(p)) {
    // A frame that can't be sized, or a maximised one, gives one code all round, so no sizing
    // starts from it.
    if (!HasSizingFrame(s) || zoomed) return HTBORDER;
    // The corners reach a caption button's size along each side.
    const int cx = GetSystemMetrics(SM_CXSIZE) + f.width();
    const int cy = GetSystemMetrics(SM_CYSIZE) + f.height();
    const bool left = p.x() < f.width(), right = p.x() >= w - f.width();
    const bool top = p.y() < f.height(), bottom = p.y() >= h - f.height();
    // A point on the top or bottom border also counts as left when it is near that corner. With a
    // frame of 4 and SM_CXSIZE 18, cx is 22: (10, 1) is HTTOPLEFT, while (30, 1) is HTTOP in a 200
    // wide window.
    const bool L = left || ((top || bottom) && p.x() < cx);
    const bool R = right || ((top || bottom) && p.x() >= w - cx);
    const bool T = top || ((left || right) && p.y() < cy);
    const bool B = bottom || ((left || right) && p.y() >= h - cy);
    // Where corner zones overlap in a small window, top wins over bottom and left over right.
    if (T) return L ? HTTOPLEFT : R ? HTTOPRIGHT : HTTOP;
    if (B) return L ? HTBOTTOMLEFT : R ? HTBOTTOMRIGHT : HTBOTTOM;
    return L ? HTLEFT : HTRIGHT;
  }
  // Uses the full caption height, so the line below the bar also counts as caption, as do the gaps
  // around the buttons.
  if (HasCaption(s) && p.y() < inner.top() + CaptionHeight(s)) {
    if (SysMenuRectOf(s, window).contains(p)) return HTSYSMENU;
    for (const TCaptionButton& b : CaptionButtons(s, window))
      if (b.Rect.contains(p)) return b.Hit;
    return HTCAPTION;
  }
  return HTBORDER;
}

unsigned SizingEdgeOfHit(int hit) {
  switch (hit) {
    case HTLEFT: return WMSZ_LEFT;
    case HTRIGHT: return WMSZ_RIGHT;
    case HTTOP: return WMSZ_TOP;
    case HTTOPLEFT: return WMSZ_TOPLEFT;
    case HTTOPRIGHT: return WMSZ_TOPRIGHT;
    case HTBOTTOM: return WMSZ_BOTTOM;
    case HTBOTTOMLEFT: return WMSZ_BOTTOMLEFT;
    case HTBOTTOMRIGHT: return WMSZ_BOTTOMRIGHT;
    // Edges start at 1, so 0 is free to mean none, and SizeTrackRect moves nothing for it.
    default: return 0;
  }
}

QRect SizeTrackRect(const QRect& Start, unsigned Edge, QPoint Delta, QPoint MinTrack, QPoint MaxTrack) {
  int l = Start.left(), t = Start.top();
  // Right and bottom are kept exclusive, so that r - l is the width without a correction.
  int r = l + Start.width(), b = t + Start.height();
  const bool moveL = Edge == WMSZ_LEFT || Edge == WMSZ_TOPLEFT || Edge == WMSZ_BOTTOMLEFT;
  const bool moveR = Edge == WMSZ_RIGHT || Edge == WMSZ_TOPRIGHT || Edge == WMSZ_BOTTOMRIGHT;
  const bool moveT = Edge == WMSZ_TOP || Edge == WMSZ_TOPLEFT || Edge == WMSZ_TOPRIGHT;
  const bool moveB = Edge == WMSZ_BOTTOM || Edge == WMSZ_BOTTOMLEFT || Edge == WMSZ_BOTTOMRIGHT;
  // The size is clamped and then measured from the opposite edge, which therefore stays put. From
  // left 100 and width 200, a Delta of 150 leaves 50; with a minimum of 112 the left edge stops at
  // 188, not 250.
  if (moveL) l = r - Clamp(r - (l + Delta.x()), MinTrack.x(), MaxTrack.x());
  if (moveR) r = l + Clamp(r + Delta.x() - l, MinTrack.x(), MaxTrack.x());
  if (moveT) t = b - Clamp(b - (t + Delta.y()), MinTrack.y(), MaxTrack.y());
  if (moveB) b = t + Clamp(b + Delta.y() - t, MinTrack.y(), MaxTrack.y());
  return QRect(l, t, r - l, b - t);
}

TMinMaxInfo DefaultMinMaxInfo(const TWindowStyle& s, const QRect& WorkArea, QSize Screen) {
  const QSize f = FrameThickness(s);
  TMinMaxInfo info;
  info.ptMaxSize = QPoint(WorkArea.width() + 2 * f.width(), WorkArea.height() + 2 * f.height());
  // Shifted out by one frame, matching the two added to the size: a frame of 4 around a 1920 by
  // 1040 work area at (0, 0) gives 1928 by 1048 at (-4, -4).
  info.ptMaxPosition = QPoint(WorkArea.left() - f.width(), WorkArea.top() - f.height());
  info.ptMinTrackSize = QPoint(GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK));
  // Based on the whole screen, so a work area within it yields a maximised size that passes the
  // later clamp uncut.
  info.ptMaxTrackSize = QPoint(Screen.width() + 2 * f.width(), Screen.height() + 2 * f.height());
  return info;
}

QRect MaximizedRect(const TMinMaxInfo& Info) {
  // The position is not adjusted when the size is clamped, so a limited window stays at
  // ptMaxPosition and gives way on its right and bottom.
  const int w = Clamp(Info.ptMaxSize.x(), Info.ptMinTrackSize.x(), Info.ptMaxTrackSize.x());
  const int h = Clamp(Info.ptMaxSize.y(), Info.ptMinTrackSize.y(), Info.ptMaxTrackSize.y());
  return QRect(Info.ptMaxPosition, QSize(w, h));
}

QMargins MaximizedCut(const QRect& Maximized, const QRect& WorkArea) {
  const QRect kept = Maximized & WorkArea;
  if (kept.isEmpty()) return QMargins();
  // The inclusive right and bottom of QRect serve here, since the missing one cancels out in the
  // subtraction. A frame of 4 lying wholly outside the work area gives 4 on each side.
  return QMargins(kept.left() - Maximized.left(), kept.top() - Maximized.top(), Maximized.right() - kept.right(),
                  Maximized.bottom() - kept.bottom());
}

Qt::CursorShape CursorOfHit(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return Qt::SizeHorCursor;
    case HTTOP:
    case HTBOTTOM: return Qt::SizeVerCursor;
    // Opposite corners share a diagonal, since both are dragged along the same line.
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return Qt::SizeFDiagCursor;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace platform
