/*
 * Paints classic 3-D edges, caption buttons and checker patterns through QPainter, and recolours
 * or masks images by colour. DrawFrameControl builds on DrawEdge: the edge is drawn ring by ring
 * with Ring and Shrink, and the rectangle left inside is where the glyph is placed. The glyphs are
 * small text bitmaps that PaintGlyph turns into filled squares. The image functions work on
 * converted copies and leave their argument as it was. Nothing is kept between calls.
 */
#include "platform/drawing.h"

#include <algorithm>

namespace platform {

namespace {

// One ring on the outermost pixels of r, on the sides given.
void Ring(QPainter& p, const QRect& r, TColor topLeft, TColor bottomRight, unsigned sides) {
  // Nested rings can use up a small rectangle; from then on there is nothing to draw.
  if (r.width() <= 0 || r.height() <= 0) return;
  const QColor tl = ColorToQColor(topLeft), br = ColorToQColor(bottomRight);
  const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
  // Top and left stop one pixel short where the right or bottom side is drawn too, which leaves
  // that corner to the bottom-right colour. For a 10 x 10 rectangle at 0,0 with all sides, the top
  // covers x 0 to 8 and the right side covers x = 9, y 0 to 9.
  if (sides & BF_TOP) p.fillRect(QRect(QPoint(l, t), QPoint((sides & BF_RIGHT) ? rt - 1 : rt, t)), tl);
  if (sides & BF_LEFT) p.fillRect(QRect(QPoint(l, t), QPoint(l, (sides & BF_BOTTOM) ? b - 1 : b)), tl);
  if (sides & BF_RIGHT) p.fillRect(QRect(QPoint(rt, t), QPoint(rt, b)), br);
  if (sides & BF_BOTTOM) p.fillRect(QRect(QPoint(l, b), QPoint(rt, b)), br);
}

// Moves in only the sides that were drawn, so on an open side the next ring still reaches the
// edge. With BF_TOP alone, 10 x 10 becomes 10 x 9.
QRect Shrink(const QRect& r, unsigned sides) {
  return r.adjusted((sides & BF_LEFT) ? 1 : 0, (sides & BF_TOP) ? 1 : 0, (sides & BF_RIGHT) ? -1 : 0,
                    (sides & BF_BOTTOM) ? -1 : 0);
}

}  // namespace

void FillRect(QPainter& painter, const QRect& rect, TColor color) {
  if (rect.width() > 0 && rect.height() > 0) painter.fillRect(rect, ColorToQColor(color));
}

void DrawEdge(QPainter& painter, QRect& rect, unsigned edge, unsigned flags) {
  const unsigned sides = flags & BF_RECT;
  // The rings shrink this copy; the caller's rectangle changes only with BF_ADJUST.
  QRect r = rect;
  TColor outerTL = 0, outerBR = 0, innerTL = 0, innerBR = 0;
  // BF_MONO wins over BF_FLAT, and both ignore raised and sunken: the edge bits then decide only
  // which rings are drawn. BF_SOFT has no effect with either.
  if (flags & BF_MONO) {
    outerTL = outerBR = clWindowFrame;
    innerTL = innerBR = clWindow;
  } else if (flags & BF_FLAT) {
    outerTL = outerBR = clBtnShadow;
    innerTL = innerBR = clBtnFace;
  } else {
    if (edge & BDR_RAISEDOUTER) outerTL = cl3DLight, outerBR = cl3DDkShadow;
    if (edge & BDR_SUNKENOUTER) outerTL = clBtnShadow, outerBR = clBtnHighlight;
    if (edge & BDR_RAISEDINNER) innerTL = clBtnHighlight, innerBR = clBtnShadow;
    if (edge & BDR_SUNKENINNER) innerTL = cl3DDkShadow, innerBR = cl3DLight;
    // Runs after the plain colours are set because it overrides just the top-left ones; the
    // bottom-right colours stay.
    if (flags & BF_SOFT) {
      if (edge & BDR_RAISEDOUTER) outerTL = clBtnHighlight;
      if (edge & BDR_SUNKENOUTER) outerTL = cl3DDkShadow;
      if (edge & BDR_RAISEDINNER) innerTL = cl3DLight;
      if (edge & BDR_SUNKENINNER) innerTL = clBtnShadow;
    }
  }
  // BDR_OUTER and BDR_INNER are masks of two bits, so either style draws the ring. Without an
  // outer ring r is not shrunk, and the inner ring lands on the outermost pixels.
  if (edge & BDR_OUTER) {
    Ring(painter, r, outerTL, outerBR, sides);
    r = Shrink(r, sides);
  }
  if (edge & BDR_INNER) {
    Ring(painter, r, innerTL, innerBR, sides);
    r = Shrink(r, sides);
  }
  if (flags & BF_MIDDLE) FillRect(painter, r, (flags & BF_MONO) ? clWindow : clBtnFace);
  if (flags & BF_ADJUST) rect = r;
}

// Rect goes on shrinking after Ring has nothing left to draw: a width of 4 with Width 3 ends at
// -2. A Width of zero or less changes nothing.
void Frame3D(QPainter& painter, QRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  for (int i = 0; i < Width; ++i) {
    Ring(painter, Rect, TopColor, BottomColor, BF_RECT);
    Rect.adjust(1, 1, -1, -1);
  }
}

namespace {

// The rows follow each other in one string without separators, so its length must be width *
// height. In kClose, row 2, column 3 is index 2 * 8 + 3 = 19.
struct Glyph {
  int width, height;
  const char* rows;  // '#' is ink
};

constexpr Glyph kClose = {8, 7,
                          "##....##"
                          ".##..##."
                          "..####.."
                          "...##..."
                          "..####.."
                          ".##..##."
                          "##....##"};
// The close glyph of the small caption buttons (tool windows).
constexpr Glyph kCloseSmall = {6, 5,
                               "##..##"
                               ".####."
                               "..##.."
                               ".####."
                               "##..##"};
constexpr Glyph kMinimise = {6, 2,
                             "######"
                             "######"};
constexpr Glyph kMaximise = {9, 9,
                             "#########"
                             "#########"
                             "#.......#"
                             "#.......#"
                             "#.......#"
                             "#.......#"
                             "#.......#"
                             "#.......#"
                             "#########"};
constexpr Glyph kRestore = {8, 8,
                            "..######"
                            "..######"
                            "..#....#"
                            "######.#"
                            "######.#"
                            "#....###"
                            "#....#.."
                            "######.."};
constexpr Glyph kHelp = {6, 9,
                         ".####."
                         "##..##"
                         "....##"
                         "...##."
                         "..##.."
                         "..##.."
                         "......"
                         "..##.."
                         "..##.."};

// Each ink cell becomes a k x k square, with x, y as the glyph's top-left corner. Other cells are
// left unpainted, so one glyph can be laid over another.
void PaintGlyph(QPainter& p, const Glyph& g, int x, int y, int k, TColor color) {
  const QColor c = ColorToQColor(color);
  for (int row = 0; row < g.height; ++row)
    for (int col = 0; col < g.width; ++col)
      if (g.rows[row * g.width + col] == '#') p.fillRect(x + col * k, y + row * k, k, k, c);
}

}  // namespace

bool DrawFrameControl(QPainter& painter, const QRect& rect, unsigned type, unsigned state) {
  if (type != DFC_CAPTION) return false;
  const Glyph* glyph = nullptr;
  // The low byte picks the glyph and the flags start at 0x100. An unknown glyph returns before
  // anything is painted.
  switch (state & 0xFF) {
    case DFCS_CAPTIONCLOSE: glyph = &kClose; break;
    case DFCS_CAPTIONMIN: glyph = &kMinimise; break;
    case DFCS_CAPTIONMAX: glyph = &kMaximise; break;
    case DFCS_CAPTIONRESTORE: glyph = &kRestore; break;
    case DFCS_CAPTIONHELP: glyph = &kHelp; break;
    default: return false;
  }
  const bool pushed = (state & (DFCS_PUSHED | DFCS_CHECKED)) != 0;
  QRect inside = rect;
  // Both edge styles have two rings, so inside ends up two pixels smaller on every side: a 16 x 14
  // button leaves 12 x 10.
  DrawEdge(painter, inside, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  // Here the 8 x 7 glyph needs a button of at least 12 x 11; below that the small one is used.
  if (glyph == &kClose && (inside.width() < kClose.width || inside.height() < kClose.height)) glyph = &kCloseSmall;
  painter.save();
  // Keeps a shifted or oversized glyph off the edge. Intersecting respects a clip the caller has
  // set, and the restore below brings that back.
  painter.setClipRect(inside, Qt::IntersectClip);
  // Classic sizes show the glyphs pixel for pixel; big buttons scale them.
  const int k = std::max(1, std::min(inside.width(), inside.height()) / 14);
  // The glyph is centred, with halves cut off. For a 12 x 10 inside, k is 1 and the close glyph
  // starts 2 pixels in and 1 down, covering rows 1 to 7. The minimise bar gets 17 / 2 - 2 = 6, so
  // it lies on the last two of those rows.
  int x = inside.left() + (inside.width() - glyph->width * k) / 2;
  // The minimise bar sits low, as on the classic face.
  int y = glyph == &kMinimise ? inside.top() + (inside.height() + kClose.height * k) / 2 - 2 * k
                              : inside.top() + (inside.height() - glyph->height * k) / 2;
  if (pushed) ++x, ++y;
  // The highlight goes first, one pixel down and right; the shadow glyph then covers it except
  // along the lower right edges. In the other order the highlight would hide parts of the glyph.
  if (state & DFCS_INACTIVE) {
    PaintGlyph(painter, *glyph, x + 1, y + 1, k, clBtnHighlight);
    PaintGlyph(painter, *glyph, x, y, k, clBtnShadow);
  } else {
    PaintGlyph(painter, *glyph, x, y, k, clBtnText);
  }
  painter.restore();
  return true;
}

QImage CheckerPattern(TColor Bk, TColor Fg) {
  QImage image(8, 8, QImage::Format_RGB32);
  const QRgb bk = ColorToQColor(Bk).rgb(), fg = ColorToQColor(Fg).rgb();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.setPixel(x, y, (x + y) % 2 == 0 ? fg : bk);
  return image;
}

QBrush CheckerBrush(TColor Bk, TColor Fg) {
  QBrush brush;
  // Setting the texture also switches the brush from no pattern to a texture. The tile has an even
  // side, so the checks continue across its borders.
  brush.setTextureImage(CheckerPattern(Bk, Fg));
  return brush;
}

QImage MakeTransparent(const QImage& image, TColor transparent) {
  // The 32-bit format is what lets the loop below treat a scan line as an array of QRgb.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  // A null image has no bottom-left pixel to read, so it must leave here.
  if (transparent == clNone || out.isNull()) return out;
  // Alpha is masked off here and in the loop, so pixels match by colour alone. Those that match
  // become 0, fully transparent black.
  const QRgb key = transparent == clDefault ? out.pixel(0, out.height() - 1) & 0xFFFFFF
                                            : ColorToQColor(transparent).rgb() & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return out;
}

void DrawTransparent(QPainter& painter, const QRect& dest, const QImage& image, TColor transparent) {
  // The image is stretched to dest, and the masked copy is made anew on every call.
  painter.drawImage(dest, MakeTransparent(image, transparent));
}

QImage ReplaceColor(const QImage& image, TColor from, TColor to) {
  // This format has no alpha, so transparency in the source is lost.
  QImage out = image.convertToFormat(QImage::Format_RGB32);
  const QRgb a = ColorToQColor(from).rgb() & 0xFFFFFF, b = ColorToQColor(to).rgb();
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == a) line[x] = b;
  }
  return out;
}

QImage StandardApplicationIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // Too small for a window shape; the image stays fully transparent.
  if (size < 4) return image;
  QPainter p(&image);
  // At size 16 the margin is 2 and the title 3 high: the body is 12 x 10 at 2,3. White over black
  // leaves a one-pixel outline, and the title fills rows 4 to 6 inside it.
  const int m = size / 8, title = std::max(2, size / 5);
  const QRect body(m, m + 1, size - 2 * m, size - 2 * m - 2);
  p.fillRect(body, ColorToQColor(clBlack));
  p.fillRect(body.adjusted(1, 1, -1, -1), ColorToQColor(clWhite));
  p.fillRect(QRect(body.left() + 1, body.top() + 1, body.width() - 2, title), ColorToQColor(clNavy));
  return image;
}

}  // namespace platform
