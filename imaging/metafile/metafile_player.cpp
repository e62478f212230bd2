// The player's state: mapping, objects, the state stack, clipping and paths.
#include "imaging/metafile/metafile_player.h"

#include <algorithm>
#include <cmath>

#include "imaging/text/fontdc.h"

namespace rasteron::metafile {

namespace {

// Saved states beyond this are not kept: a file cannot make the stack grow
// without bound (each state holds a clip region).
constexpr size_t kMaxSaved = 1024;

std::shared_ptr<const Pen> MakePen(int style, unsigned color) {
  auto p = std::make_shared<Pen>();
  p->style = style;
  p->color = color;
  return p;
}

// Pens and brushes are handed out as shared pointers to const, so a saved state can share one with
// the current state without either being able to alter it.
std::shared_ptr<const Brush> MakeBrush(int style, unsigned color) {
  auto b = std::make_shared<Brush>();
  b->style = style;
  b->color = color;
  return b;
}

// Millimetres per logical unit of the metric map modes.
double MetricUnit(int mode) {
  // ToPixels asks only for the metric modes, and SetMapMode admits nothing outside the known
  // range, so the default is reached by twips alone.
  switch (mode) {
    case MM_LOMETRIC: return 0.1;
    case MM_HIMETRIC: return 0.01;
    case MM_LOENGLISH: return 0.254;
    case MM_HIENGLISH: return 0.0254;
    default: return 25.4 / 1440;  // twips
  }
}

}  // namespace

// ---- object table ----------------------------------------------------------------

bool ObjectTable::Put(size_t index, Object obj) {
  // Checked before the resize, so a huge index from a file cannot force a huge allocation.
  if (index >= kMaxObjects) return false;
  if (index >= slots_.size()) slots_.resize(index + 1);
  slots_[index] = std::move(obj);
  // Storing an empty object frees the slot, so the hint has to move down as it does in Delete.
  if (slots_[index].Empty()) free_from_ = std::min(free_from_, index);
  return true;
}

// Takes the lowest free slot. No slot below free_from_ is empty, so the search can start there.
// With slots 0 to 2 in use, deleting 1 sets the hint to 1; the next Add fills slot 1, and the one
// after steps over 1 and 2 to slot 3. When the table is full, Put refuses the index and the object
// is dropped.
void ObjectTable::Add(Object obj) {
  size_t i = free_from_;
  while (i < slots_.size() && !slots_[i].Empty()) ++i;
  free_from_ = i;
  Put(i, std::move(obj));
}

// Null covers both an index past the end and an emptied slot. The pointer leads into slots_, so a
// later Put or Delete may change or move what it points to.
const Object* ObjectTable::Get(size_t index) const {
  if (index >= slots_.size() || slots_[index].Empty()) return nullptr;
  return &slots_[index];
}

void ObjectTable::Delete(size_t index) {
  if (index < slots_.size()) {
    // The slot is emptied rather than erased, because erasing would shift the indices of the
    // objects behind it.
    slots_[index] = Object{};
    free_from_ = std::min(free_from_, index);
  }
}

// ---- player ------------------------------------------------------------------------

Player::Player(Buffer& target, const Rect& keep, const Xform& base, PointD device_per_mm, double picture_width)
    : target_(target), keep_(keep), base_(base), device_per_mm_(device_per_mm), picture_width_(picture_width) {
  // Drawing dereferences the pen, the brush and the clip without a null check, so all of them must
  // be set from the start.
  st_.pen = MakePen(PS_SOLID, 0);
  st_.brush = MakeBrush(BS_SOLID, 0xFFFFFF);
  st_.font = std::make_shared<Font>();
  ResetClip();
}

Player::~Player() = default;

unsigned Player::Color(uint32_t c) const {
  if ((c >> 24) == 1) {
    // A palette index.
    const size_t i = c & 0xFFFF;
    // With no palette selected, or an index past its end, the colour is black.
    if (st_.palette && i < st_.palette->colors.size()) return st_.palette->colors[i];
    return 0;
  }
  // Swaps the outer bytes, as red is lowest in the record and highest in a pixel: 0x000000FF
  // becomes 0xFF0000. The top byte is dropped.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// ---- mapping ----

void Player::SetMapMode(int mode) {
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return;
  st_.map_mode = mode;
  // ToPixels caches its matrix, so whatever changes an input of the mapping must clear this flag,
  // or drawing goes on with the old matrix.
  to_pixels_valid_ = false;
}

void Player::SetWindowOrg(PointD p) { st_.win_org = p, to_pixels_valid_ = false; }
void Player::SetViewportOrg(PointD p) { st_.vp_org = p, to_pixels_valid_ = false; }
void Player::OffsetWindowOrg(PointD d) {
  st_.win_org = {st_.win_org.x + d.x, st_.win_org.y + d.y};
  to_pixels_valid_ = false;
}
void Player::OffsetViewportOrg(PointD d) {
  st_.vp_org = {st_.vp_org.x + d.x, st_.vp_org.y + d.y};
  to_pixels_valid_ = false;
}

// Extents of 0 are refused, as the recording system refuses them.
void Player::SetWindowExt(PointD e) {
  // ToPixels divides by this extent.
  if (e.x == 0 || e.y == 0) return;
  st_.win_ext = e;
  to_pixels_valid_ = false;
}
void Player::SetViewportExt(PointD e) {
  if (e.x == 0 || e.y == 0) return;
  st_.vp_ext = e;
  to_pixels_valid_ = false;
}
void Player::ScaleWindowExt(double xn, double xd, double yn, double yd) {
  if (xd == 0 || yd == 0) return;
  // Going through the setter means that a numerator of 0 is refused too, leaving the old extent in
  // place.
  SetWindowExt({st_.win_ext.x * xn / xd, st_.win_ext.y * yn / yd});
}
void Player::ScaleViewportExt(double xn, double xd, double yn, double yd) {
  if (xd == 0 || yd == 0) return;
  SetViewportExt({st_.vp_ext.x * xn / xd, st_.vp_ext.y * yn / yd});
}

void Player::SetWorldTransform(const Xform& x) {
  // A singular or non-finite matrix is ignored and the previous one stays, which also covers the
  // products formed in ModifyWorldTransform.
  if (!std::isfinite(x.Det()) || x.Det() == 0) return;
  st_.world = x;
  to_pixels_valid_ = false;
}

void Player::ModifyWorldTransform(const Xform& x, int mode) {
  switch (mode) {
    case 1: st_.world = Xform{}; break;
    // Mode 2 applies x before the current transform, mode 3 after it. With a current scale of 2
    // and x a shift by 10, the coordinate 1 goes to 22 in mode 2 and to 12 in mode 3.
    case 2: SetWorldTransform(x.Then(st_.world)); break;
    case 3: SetWorldTransform(st_.world.Then(x)); break;
    case 4: SetWorldTransform(x); break;
    default: return;
  }
  to_pixels_valid_ = false;
}

// Chains world transform, page mapping, base and an optional mirror. The result is a reference to
// the cached matrix, whose contents change once the mapping is altered and this is called again.
const Xform& Player::ToPixels() {
  if (to_pixels_valid_) return to_pixels_;
  double sx = 1, sy = 1;
  switch (st_.map_mode) {
    case MM_TEXT: break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
      sx = st_.vp_ext.x / st_.win_ext.x;
      sy = st_.vp_ext.y / st_.win_ext.y;
      // Scales of 0.5 and -0.2, for example, become 0.2 and -0.2.
      if (st_.map_mode == MM_ISOTROPIC) {
        // Both axes take the smaller scale, each keeping its direction.
        const double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
      break;
    default:
      // Metric modes: fixed units, y upwards.
      sx = MetricUnit(st_.map_mode) * device_per_mm_.x;
      sy = -MetricUnit(st_.map_mode) * device_per_mm_.y;
      break;
  }
  // The offsets make the window origin land on the viewport origin. With window origin 100,
  // viewport origin 20 and scale 0.5 the offset is -30, so 100 maps to 20 and 120 to 30.
  const Xform page{sx, 0, 0, sy, st_.vp_org.x - st_.win_org.x * sx, st_.vp_org.y - st_.win_org.y * sy};
  to_pixels_ = st_.world.Then(page).Then(base_);
  // The mirror x' = width - x comes after the base transform, so picture_width_ has to be in
  // target pixels.
  if (st_.layout & LAYOUT_RTL) to_pixels_ = to_pixels_.Then(Xform{-1, 0, 0, 1, picture_width_, 0});
  to_pixels_valid_ = true;
  return to_pixels_;
}

void Player::SetLayout(uint32_t layout) {
  st_.layout = layout;
  to_pixels_valid_ = false;
}

// ---- state stack ----

void Player::SaveDC() {
  // The copy shares its clip region with the current state; that is sound because clip changes
  // install a new region instead of editing the old one.
  if (saved_.size() < kMaxSaved) saved_.push_back(st_);
}

void Player::RestoreDC(int level) {
  const int64_t n = static_cast<int64_t>(saved_.size());
  // A negative level counts back from the newest state, a positive one from the oldest, starting
  // at 1. With three saved, -1 restores the third and keeps two; 1 restores the first and keeps
  // none. Level 0 gives -1 and is ignored.
  const int64_t keep = level < 0 ? n + level : int64_t{level} - 1;  // states left on the stack
  if (keep < 0 || keep >= n) return;
  // Copied before the resize, which discards this entry along with the newer ones.
  st_ = saved_[static_cast<size_t>(keep)];
  saved_.resize(static_cast<size_t>(keep));
  to_pixels_valid_ = false;
}

// ---- objects ----

std::shared_ptr<const Brush> Player::StockBrush(int index) {
  switch (index) {
    case 0:
    case 18: return MakeBrush(BS_SOLID, 0xFFFFFF);  // white, and the DC brush
    case 1: return MakeBrush(BS_SOLID, 0xC0C0C0);
    case 2: return MakeBrush(BS_SOLID, 0x808080);
    case 3: return MakeBrush(BS_SOLID, 0x404040);
    case 4: return MakeBrush(BS_SOLID, 0);
    case 5: return MakeBrush(BS_NULL, 0);
    default: return nullptr;
  }
}

bool Player::SelectStock(int index) {
  // A null brush only means that the index is not a brush, so the pens, fonts and palette are
  // tried next.
  if (auto b = StockBrush(index)) {
    st_.brush = std::move(b);
    return true;
  }
  switch (index) {
    case 6: st_.pen = MakePen(PS_SOLID, 0xFFFFFF); return true;
    case 7:
    case 19: st_.pen = MakePen(PS_SOLID, 0); return true;  // black, and the DC pen
    case 8: st_.pen = MakePen(PS_NULL, 0); return true;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17: st_.font = std::make_shared<Font>(); return true;
    case 15: st_.palette.reset(); return true;
    default: return false;
  }
}

// ---- clipping ----

Region Player::SpansToRegion(const Polygons& polys, int rule) const {
  // ScanPolygons reports spans from top to bottom and left to right, so a row is complete as soon
  // as a span with another y arrives.
  Region out;
  std::vector<int> runs;
  int row = 0;
  ScanPolygons(polys, rule, keep_, [&](int y, int a, int b) {
    if (y != row && !runs.empty()) out.AppendRow(row, runs), runs.clear();
    row = y;
    runs.push_back(a);
    runs.push_back(b);
  });
  // No later span follows the last row to trigger its append.
  if (!runs.empty()) out.AppendRow(row, runs);
  return out;
}

Region Player::LogicalToRegion(const std::vector<Rect>& rects) {
  const Xform& m = ToPixels();
  Polygons polys;
  for (const Rect& r : rects) {
    const double l = r.left, t = r.top, rt = r.right, b = r.bottom;
    // All four corners are mapped, since a rotating or shearing transform turns the rectangle into
    // a parallelogram.
    polys.push_back({m.Apply({l, t}), m.Apply({rt, t}), m.Apply({rt, b}), m.Apply({l, b})});
  }
  // Rectangles with ordered sides turn the same way after the shared matrix, so under the winding
  // rule overlaps add up instead of cancelling.
  return SpansToRegion(polys, kWinding);
}

Region Player::DeviceToRegion(const std::vector<Rect>& rects) const {
  // One region per rectangle, united pairwise: a long list costs n log n.
  std::vector<Region> parts;
  for (const Rect& r : rects) {
    // These rectangles are already in device units, so the world and page mapping are left out.
    const PointD a = base_.Apply({static_cast<double>(r.left), static_cast<double>(r.top)});
    const PointD b = base_.Apply({static_cast<double>(r.right), static_cast<double>(r.bottom)});
    // Pixel rectangle [round(a), round(b)), clamped to the kept pixels.
    auto px = [](double v) { return std::floor(std::clamp(v, -1e9, 1e9) + 0.5); };
    // The minimum and maximum order the corners in case the base transform mirrors. With a base
    // scale of 0.5, sides 3 and 10 map to 1.5 and 5, round to 2 and 5, and give pixels 2 to 4.
    const double l = std::max<double>(std::min(px(a.x), px(b.x)), keep_.left);
    const double rt = std::min<double>(std::max(px(a.x), px(b.x)) - 1, keep_.right);
    const double t = std::max<double>(std::min(px(a.y), px(b.y)), keep_.top);
    const double bt = std::min<double>(std::max(px(a.y), px(b.y)) - 1, keep_.bottom);
    if (l > rt || t > bt) continue;
    parts.emplace_back(Rect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(rt), static_cast<int>(bt)));
  }
  if (parts.empty()) return Region();
  // Each pass doubles the distance between partners. Five parts merge as 0+1 and 2+3, then 0+2,
  // then 0+4, which leaves the union in parts[0].
  for (size_t step = 1; step < parts.size(); step *= 2)
    for (size_t i = 0; i + step < parts.size(); i += 2 * step)
      parts[i] = parts[i].Combine(parts[i + step], Region::kOr);
  return parts[0];
}

void Player::ResetClip() { st_.clip = std::make_shared<const Region>(keep_); }

void Player::CombineClip(const Region& r, int mode) {
  if (mode < Region::kAnd || mode > Region::kCopy) return;
  // The final intersection is needed because modes such as kCopy can bring in pixels outside
  // keep_, and PaintRun writes through a raw pointer, relying on the clip for its limits.
  st_.clip = std::make_shared<const Region>(st_.clip->Combine(r, mode).Combine(Region(keep_), Region::kAnd));
}

void Player::IntersectClipRect(PointD a, PointD b) {
  const Rect r(static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::min(a.y, b.y)),
               static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::max(a.y, b.y)));
  // The rectangle is mapped now, so later mapping changes do not move the clip.
  CombineClip(LogicalToRegion({r}), Region::kAnd);
}

void Player::ExcludeClipRect(PointD a, PointD b) {
  const Rect r(static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::min(a.y, b.y)),
               static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::max(a.y, b.y)));
  CombineClip(LogicalToRegion({r}), Region::kDiff);
}

void Player::OffsetClip(PointD d) {
  // An offset is a distance, so only the linear part of the mapping applies.
  const PointD v = ToPixels().ApplyVector(d);
  // Keeps the conversion to int and the moved region's coordinates from overflowing; a larger
  // offset leaves the clip as it was.
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || std::fabs(v.x) > 1e8 || std::fabs(v.y) > 1e8) return;
  Region moved = *st_.clip;
  moved.Offset(static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)));
  // Pixels moved out of keep_ are lost for good: a full clip over columns 0 to 99, moved by 10 and
  // then by -10, ends as 0 to 89.
  st_.clip = std::make_shared<const Region>(moved.Combine(Region(keep_), Region::kAnd));
}

void Player::SelectClipDevice(const std::vector<Rect>& rects, int mode) {
  // An empty list in copy mode lifts the clipping; in other modes it is combined as an empty
  // region.
  if (rects.empty() && mode == Region::kCopy) {
    ResetClip();
    return;
  }
  CombineClip(DeviceToRegion(rects), mode);
}

void Player::SelectClipLogical(const LogicalRegion* region) {
  // Null lifts the clipping, whereas a region without rectangles clips everything away.
  if (!region) {
    ResetClip();
    return;
  }
  CombineClip(LogicalToRegion(region->rects), Region::kCopy);
}

// ---- paths ----

void Player::BeginPath() {
  in_path_ = true;
  path_widened_ = false;
  path_.clear();
  path_points_ = 0;
  figure_open_ = false;
}

void Player::EndPath() { in_path_ = false; }

void Player::AbortPath() {
  in_path_ = false;
  path_widened_ = false;
  path_.clear();
}

void Player::CloseFigure() {
  // Only a figure grown by ContinueFigure is open here; AddToPath clears the flag, so a finished
  // shape is not closed by accident.
  if (in_path_ && figure_open_ && !path_.empty()) path_.back().closed = true;
  figure_open_ = false;
}

Polygons Player::PathPolygons() const {
  Polygons polys;
  // The closed flag can be dropped, because ScanPolygons joins the last point to the first anyway.
  for (const Figure& f : path_) polys.push_back(f.pts);
  return polys;
}

// A path is used once, as the recording system uses it; drawing during an
// unfinished path ends it first.
void Player::FillPath() {
  in_path_ = false;
  Fill(PathPolygons(), PathRule());
  AbortPath();
}

void Player::StrokePath() {
  in_path_ = false;
  Stroke(path_);
  AbortPath();
}

void Player::StrokeAndFillPath() {
  in_path_ = false;
  // Filled first so that the pen lies on top; the path is discarded only after both have read it.
  Fill(PathPolygons(), PathRule());
  Stroke(path_);
  AbortPath();
}

void Player::SelectClipPath(int mode) {
  in_path_ = false;
  // The path is scanned over keep_ rather than the current clip, so that modes which enlarge the
  // clip get the whole shape.
  CombineClip(SpansToRegion(PathPolygons(), PathRule()), mode);
  AbortPath();
}

void Player::AddToPath(Figure&& fig) {
  figure_open_ = false;
  // The count never exceeds the limit, so the subtraction cannot wrap. A figure that does not fit
  // is left out whole.
  if (fig.pts.empty() || fig.pts.size() > kMaxPathPoints - path_points_) return;
  path_points_ += fig.pts.size();
  path_.push_back(std::move(fig));
}

void Player::ContinueFigure(const std::vector<PointD>& pts) {
  // The extra point is the start of a new figure; it is counted even when the figure is already
  // open, so the count may run high but not low.
  if (pts.size() + 1 > kMaxPathPoints - path_points_) return;
  path_points_ += pts.size() + 1;
  if (!figure_open_ || path_.empty()) {
    // The points passed in are already pixels, while the current position is logical and is mapped
    // here. The caller must therefore move st_.cur only after this call.
    path_.push_back(Figure{{ToPixels().Apply(st_.cur)}, false});
    figure_open_ = true;
  }
  path_.back().pts.insert(path_.back().pts.end(), pts.begin(), pts.end());
}

void Player::Finish() {
  if (!target_.pixels || keep_.Empty()) return;
  for (int y = keep_.top; y <= keep_.bottom; ++y) {
    unsigned* p = target_.PixelAt(keep_.left, y);
    // Clears the top byte, leaving the 24 colour bits of each kept pixel.
    for (int x = keep_.left; x <= keep_.right; ++x, ++p) *p &= 0xFFFFFF;
  }
}

}  // namespace rasteron::metafile
