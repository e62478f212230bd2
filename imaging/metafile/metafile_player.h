// The metafile player: a drawing context in the manner of the recording
// system's, which the WMF and EMF record parsers drive. It keeps the mapping
// (map mode, window, viewport, world transform), the selected objects, the
// drawing modes, a stack of saved states, the path and the clip region, and
// draws into a Buffer. Library-internal.
//
// Coordinates: the parsers pass logical coordinates; the mapping takes them
// to the recording's device space, and the base transform (fixed per file)
// from there to the image's pixels. Fills sample pixel centres; thin lines run
// through the pixels whose index is the rounded coordinate, their end pixel
// left out, as the recording system draws them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/buffer.h"
#include "imaging/metafile/metafile_geom.h"
#include "imaging/metafile/metafile_region.h"

namespace rasteron {
class FontDC;
}

namespace rasteron::metafile {

// Pen styles, brush styles and other values as the records store them.
enum : int {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
  PS_INSIDEFRAME = 6,
  PS_USERSTYLE = 7,
  PS_ALTERNATE = 8,
};
enum : int { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2, BS_PATTERN = 3, BS_DIBPATTERN = 5, BS_DIBPATTERNPT = 6 };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int {
  MM_TEXT = 1,
  MM_LOMETRIC = 2,
  MM_HIMETRIC = 3,
  MM_LOENGLISH = 4,
  MM_HIENGLISH = 5,
  MM_TWIPS = 6,
  MM_ISOTROPIC = 7,
  MM_ANISOTROPIC = 8,
};
enum : int { R2_COPYPEN = 13 };
enum : uint32_t { SRCCOPY = 0x00CC0020 };
enum : int { TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24 };
enum : int { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
enum : uint32_t { LAYOUT_RTL = 1, LAYOUT_BITMAPORIENTATIONPRESERVED = 8 };

struct Pen {
  int style = PS_SOLID;  // the low 4 bits of the style word
  double width = 0;      // logical units; 0: one pixel
  bool cosmetic = true;  // always one pixel wide
  int cap = kCapRound, join = kJoinRound;
  unsigned color = 0;               // pixel 0x00RRGGBB
  std::vector<double> user_dashes;  // PS_USERSTYLE, logical units
};

struct Brush {
  int style = BS_SOLID;
  unsigned color = 0xFFFFFF;
  int hatch = 0;
  std::shared_ptr<Buffer> pattern;  // pattern brushes
  bool mono = false;                // pattern of text colour (black) and background colour (white)
};

struct Font {
  int height = 0, width = 0, escapement = 0, orientation = 0, weight = 400;
  bool italic = false, underline = false, strikeout = false;
  int charset = 0;
  std::string face;  // UTF-8
};

struct Palette {
  std::vector<unsigned> colors;  // pixels
};

// A region object of the plain metafiles: half-open rectangles in logical units.
struct LogicalRegion {
  std::vector<Rect> rects;  // right and bottom exclusive
};

// One slot of a metafile's object table.
struct Object {
  std::shared_ptr<const Pen> pen;
  std::shared_ptr<const Brush> brush;
  std::shared_ptr<const Font> font;
  std::shared_ptr<const Palette> palette;
  std::shared_ptr<const LogicalRegion> region;
  bool Empty() const { return !pen && !brush && !font && !palette && !region; }
};

// The objects a metafile creates, by index.
class ObjectTable {
public:
  // Indices above this are refused: more than any file needs, and bounded.
  static constexpr size_t kMaxObjects = 65536;
  // Puts an object at an index (replacing what is there); false when out of range.
  bool Put(size_t index, Object obj);
  // Puts an object into the lowest free slot (the plain metafile's rule).
  void Add(Object obj);
  const Object* Get(size_t index) const;
  void Delete(size_t index);

private:
  std::vector<Object> slots_;
  size_t free_from_ = 0;  // no slot below this is free
};

class Player {
public:
  // target: the image (allocated); keep: the pixels that may change, in image
  // coordinates; base: device space to image pixels; device_per_mm: device
  // units per millimetre, for the metric map modes; picture_width: the whole
  // picture's width in pixels, which a right-to-left layout mirrors.
  Player(Buffer& target, const Rect& keep, const Xform& base, PointD device_per_mm, double picture_width);
  ~Player();

  // ---- mapping ----
  void SetMapMode(int mode);
  void SetWindowOrg(PointD p);
  void SetWindowExt(PointD e);
  void SetViewportOrg(PointD p);
  void SetViewportExt(PointD e);
  void OffsetWindowOrg(PointD d);
  void OffsetViewportOrg(PointD d);
  void ScaleWindowExt(double xn, double xd, double yn, double yd);
  void ScaleViewportExt(double xn, double xd, double yn, double yd);
  void SetWorldTransform(const Xform& x);
  // mode 1 identity, 2 x before the current one, 3 x after it, 4 set.
  void ModifyWorldTransform(const Xform& x, int mode);
  // Logical coordinates to image pixels.
  const Xform& ToPixels();
  const Xform& Base() const { return base_; }

  // ---- modes ----
  void SetBkMode(int mode) { st_.bk_mode = mode; }
  void SetBkColor(uint32_t colorref) { st_.bk_color = Color(colorref); }
  void SetTextColor(uint32_t colorref) { st_.text_color = Color(colorref); }
  void SetPolyFillMode(int mode) { st_.fill_mode = mode == kWinding ? kWinding : kAlternate; }
  void SetRop2(int rop) {
    if (rop >= 1 && rop <= 16) st_.rop2 = rop;
  }
  void SetTextAlign(int align) { st_.text_align = align; }
  void SetArcDirection(int dir) { st_.arc_clockwise = dir == 2; }
  void SetMiterLimit(double limit) {
    if (limit >= 1) st_.miter_limit = limit;
  }
  // Device units.
  void SetBrushOrg(PointD p) { st_.brush_org = p; }
  void SetTextCharExtra(int extra) { st_.char_extra = extra; }
  // Extra logical units spread over count break characters (spaces) of the
  // text that follows; 0 and 0 end it.
  void SetTextJustification(int extra, int count) {
    st_.break_extra = count > 0 ? extra : 0;
    st_.break_count = count > 0 ? count : 0;
  }
  // LAYOUT_RTL mirrors the picture left to right (text stays readable, its
  // left and right alignments swap); LAYOUT_BITMAPORIENTATIONPRESERVED keeps
  // bitmaps the right way round inside their mirrored place.
  void SetLayout(uint32_t layout);
  // A COLORREF of the records as a pixel (palette indices through the selected palette).
  unsigned Color(uint32_t colorref) const;

  // ---- state stack ----
  void SaveDC();
  // Negative: that many levels back; positive: the level a SaveDC reached.
  void RestoreDC(int level);

  // ---- objects ----
  void SelectPen(std::shared_ptr<const Pen> pen) {
    if (pen) st_.pen = std::move(pen);
  }
  void SelectBrush(std::shared_ptr<const Brush> brush) {
    if (brush) st_.brush = std::move(brush);
  }
  void SelectFont(std::shared_ptr<const Font> font) {
    if (font) st_.font = std::move(font);
  }
  void SelectPalette(std::shared_ptr<const Palette> pal) {
    if (pal) st_.palette = std::move(pal);
  }
  // A stock object by its number; false for an unknown one.
  bool SelectStock(int index);
  // A stock brush by its number, or null.
  static std::shared_ptr<const Brush> StockBrush(int index);
  const Brush& CurrentBrush() const { return *st_.brush; }
  const Palette* CurrentPalette() const { return st_.palette.get(); }

  // ---- figures (logical coordinates) ----
  void MoveTo(PointD p);
  void LineTo(PointD p);
  void Polyline(const std::vector<PointD>& pts);
  void PolylineTo(const std::vector<PointD>& pts);
  void Polygon(const std::vector<PointD>& pts);
  void PolyPolygon(const std::vector<std::vector<PointD>>& polys);
  void PolyPolyline(const std::vector<std::vector<PointD>>& lines);
  void PolyBezier(const std::vector<PointD>& pts);
  void PolyBezierTo(const std::vector<PointD>& pts);
  // types: 1 close figure (bit), 2 line to, 4 Bezier to, 6 move to.
  void PolyDraw(const std::vector<PointD>& pts, const std::vector<uint8_t>& types);
  void Rectangle(PointD a, PointD b);
  void Ellipse(PointD a, PointD b);
  void RoundRect(PointD a, PointD b, PointD corner);
  enum ArcKind { kArc, kChord, kPie, kArcTo };
  void Arc(PointD a, PointD b, PointD start, PointD end, ArcKind kind);
  void AngleArc(PointD centre, double radius, double start_deg, double sweep_deg);
  void SetPixel(PointD p, uint32_t colorref);

  // ---- paths ----
  void BeginPath();
  void EndPath();
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  // The path becomes the outline of its stroke with the current pen (its
  // width, ends, joins and dashes; at least one pixel wide), filled by the
  // winding rule whatever the fill mode: the outline's pieces overlap.
  void WidenPath();
  void SelectClipPath(int mode);

  // ---- clipping ----
  void IntersectClipRect(PointD a, PointD b);
  void ExcludeClipRect(PointD a, PointD b);
  void OffsetClip(PointD logical);
  // Device-space rectangles (right and bottom exclusive) combined by mode;
  // an empty list with mode 5 (copy) resets the clip.
  void SelectClipDevice(const std::vector<Rect>& rects, int mode);
  // A logical region object, or null to reset the clip.
  void SelectClipLogical(const LogicalRegion* region);
  // The pixels of logical rectangles (right and bottom exclusive).
  Region LogicalToRegion(const std::vector<Rect>& rects);
  Region DeviceToRegion(const std::vector<Rect>& rects) const;
  // Region painting of the records (FILLRGN, PAINTRGN, FRAMERGN, INVERTRGN).
  void FillRegion(const Region& r, const Brush& brush);
  void InvertRegion(const Region& r);

  // ---- bitmaps ----
  // Draws the source rectangle (sx, sy, sw, sh) of src (null for operations
  // without a source) onto the image parallelogram at p0 with edges towards p1
  // (the source's x) and p2 (its y), in image pixels, with a ternary raster
  // operation.
  void Blt(PointD p0, PointD p1, PointD p2, const Buffer* src, double sx, double sy, double sw, double sh,
           uint32_t rop);
  // The same with a logical destination rectangle.
  void StretchBlt(PointD dest, PointD size, const Buffer* src, double sx, double sy, double sw, double sh,
                  uint32_t rop);
  // The same with a device-space destination.
  void DeviceBlt(PointD dest, PointD size, const Buffer* src, double sx, double sy, double sw, double sh, uint32_t rop);

  // ---- text ----
  // Draws UTF-8 text at the logical reference point with the selected font
  // and the text modes. dx: advances in logical units (empty: the font's);
  // rect: the clipping or opaque rectangle of the options, logical.
  void TextOut(PointD ref, const std::string& text, const std::vector<double>& dx, int options, const PointD* rect);

  // Turns the top byte of every kept pixel to 0 (the pixels' flag byte).
  void Finish();

private:
  struct State {
    std::shared_ptr<const Pen> pen;
    std::shared_ptr<const Brush> brush;
    std::shared_ptr<const Font> font;
    std::shared_ptr<const Palette> palette;
    unsigned text_color = 0, bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE, fill_mode = kAlternate, rop2 = R2_COPYPEN, text_align = 0, char_extra = 0;
    int break_extra = 0, break_count = 0;  // text justification, logical units
    uint32_t layout = 0;
    bool arc_clockwise = false;
    double miter_limit = 10;
    PointD brush_org;
    int map_mode = MM_TEXT;
    PointD win_org, win_ext{1, 1}, vp_org, vp_ext{1, 1};
    Xform world;
    PointD cur;                          // current position, logical
    std::shared_ptr<const Region> clip;  // shared with saved states until it changes
  };

  // What a span is painted with.
  struct Ink {
    unsigned color = 0;
    const Brush* brush = nullptr;  // null: the solid colour
    int rop2 = R2_COPYPEN;
  };

  // Drawing in image pixels.
  void Fill(const Polygons& polys, int rule);
  void Stroke(const std::vector<Figure>& figs);
  // The current pen's outline style and dash pattern (pixels; empty: solid);
  // wide is false for pens drawn as thin lines.
  void PenGeometry(StrokeStyle& style, bool& wide, std::vector<double>& pattern);
  void StrokeWith(const std::vector<Figure>& figs, const Ink& ink, const StrokeStyle* wide);
  void ThinLine(PointD a, PointD b, const Ink& ink);
  void PaintSpan(const Ink& ink, int y, int x0, int x1);
  void PaintRun(const Ink& ink, int y, int x0, int x1);
  unsigned BrushPixel(const Brush& b, int x, int y, bool& skip) const;

  // Shapes of the box records: the fill polygon and the pen figure.
  bool DeviceBox(PointD a, PointD b, Rect& box);
  // How far an inside-frame pen's outline lies within the box: half its
  // width in pixels less the centre pixel; 0 for other pens.
  double FrameInset();
  void Shape(const Polygons& fill, const Figure& outline);
  std::vector<PointD> Transform(const std::vector<PointD>& pts);
  void Draw(Figure&& fig, bool fill);
  void AddToPath(Figure&& fig);
  void ContinueFigure(const std::vector<PointD>& device_pts);
  Polygons PathPolygons() const;
  int PathRule() const { return path_widened_ ? kWinding : st_.fill_mode; }
  void ResetClip();
  void CombineClip(const Region& r, int mode);
  Region SpansToRegion(const Polygons& polys, int rule) const;
  // Text.
  FontDC* Fonts();
  void DrawText(PointD ref, const std::string& text, const std::vector<double>& dx);
  void FillPolygon(const Polygons& polys, unsigned color);

  // Points a path may gather: a file of many small curve records cannot make
  // it grow without bound (further figures are left out).
  static constexpr size_t kMaxPathPoints = size_t{1} << 22;

  Buffer& target_;
  Rect keep_;
  Xform base_;
  PointD device_per_mm_;
  double picture_width_;
  State st_;
  std::vector<State> saved_;
  Xform to_pixels_;
  bool to_pixels_valid_ = false;
  bool in_path_ = false;
  std::vector<Figure> path_;
  bool figure_open_ = false;  // the last path figure takes line-to points
  size_t path_points_ = 0;
  bool path_widened_ = false;      // the path is a widened outline
  std::unique_ptr<FontDC> fonts_;  // made at the first text
  bool no_fonts_ = false;          // no system fonts: text is left out
};

}  // namespace rasteron::metafile
