// Classic drawing helpers on QPainter with the fixed system colours: 3-D
// edges and frames, caption-button faces and glyphs, checker patterns and
// transparent-colour masks. Rectangles are QRects; a ring is drawn on the
// rectangle's outermost pixels, its top-right and bottom-left corners in the
// bottom-right colour, as the classic controls have them.
#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QRect>

#include "platform/colors.h"

namespace platform {

enum : unsigned {
  BDR_RAISEDOUTER = 0x1,
  BDR_SUNKENOUTER = 0x2,
  BDR_RAISEDINNER = 0x4,
  BDR_SUNKENINNER = 0x8,
  BDR_OUTER = 0x3,
  BDR_INNER = 0xC,
  EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
  EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
  EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
  EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER
};

enum : unsigned {
  BF_LEFT = 0x1,
  BF_TOP = 0x2,
  BF_RIGHT = 0x4,
  BF_BOTTOM = 0x8,
  BF_TOPLEFT = 0x3,
  BF_BOTTOMRIGHT = 0xC,
  BF_RECT = 0xF,
  BF_MIDDLE = 0x800,
  BF_SOFT = 0x1000,
  BF_ADJUST = 0x2000,
  BF_FLAT = 0x4000,
  BF_MONO = 0x8000
};

// Draws the outer ring, then the inner one, on the sides given. BF_SOFT
// swaps the top-left colours of the rings (the brighter or darker one goes
// outside, as pushed buttons have them). BF_MIDDLE
// fills the inside with clBtnFace; BF_ADJUST leaves the inside in rect.
void DrawEdge(QPainter& painter, QRect& rect, unsigned edge, unsigned flags);

// Width rings of TopColor (top and left) and BottomColor (bottom and right),
// outermost first; Rect shrinks by Width on every side.
void Frame3D(QPainter& painter, QRect& Rect, TColor TopColor, TColor BottomColor, int Width);

void FillRect(QPainter& painter, const QRect& rect, TColor color);

enum : unsigned { DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4 };
enum : unsigned {
  DFCS_CAPTIONCLOSE = 0x0,
  DFCS_CAPTIONMIN = 0x1,
  DFCS_CAPTIONMAX = 0x2,
  DFCS_CAPTIONRESTORE = 0x3,
  DFCS_CAPTIONHELP = 0x4,
  DFCS_INACTIVE = 0x100,
  DFCS_PUSHED = 0x200,
  DFCS_CHECKED = 0x400
};

// A caption button (DFC_CAPTION): a raised face, sunken and its glyph moved
// by a pixel when pushed, the glyph embossed grey when inactive. Returns
// false for other types, which are not drawn.
bool DrawFrameControl(QPainter& painter, const QRect& rect, unsigned type, unsigned state);

// An 8 x 8 checkerboard: Fg where x + y is even, Bk elsewhere.
QImage CheckerPattern(TColor Bk, TColor Fg);
QBrush CheckerBrush(TColor Bk, TColor Fg);

// The image as ARGB with the pixels of the transparent colour see-through;
// clDefault takes the colour of the bottom-left pixel, clNone keeps all.
QImage MakeTransparent(const QImage& image, TColor transparent);
void DrawTransparent(QPainter& painter, const QRect& dest, const QImage& image, TColor transparent);
// A copy with every pixel of one colour made another.
QImage ReplaceColor(const QImage& image, TColor from, TColor to);

// The standard application icon at a size: a small window with a blue title.
QImage StandardApplicationIcon(int size);

}  // namespace platform
