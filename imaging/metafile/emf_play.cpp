// Enhanced metafiles: the header, the picture size and the records played.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "imaging/base/exception.h"
#include "imaging/detail/refuse.h"
#include "imaging/metafile/metafile.h"
#include "imaging/metafile/metafile_dib.h"
#include "imaging/metafile/metafile_player.h"

namespace rasteron::metafile {

namespace {

// Reads an enhanced metafile in two passes over the same bytes: ExamineEmf measures the picture
// and checks the chain of records, and PlayEmf draws it into a buffer using the size found there.
// Both go through ReadHeader, FrameOf and WalkRecords, which hands each record to a callback. When
// playing, the callback is EmfPlayer::Play, which turns a record's type and fields into calls on a
// Player. Drawing state lives in that Player and created objects in EmfPlayer's table, so records
// must be played in file order: an object has to be created before a later record can select it by
// index.
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr size_t kMinHeader = 88;               // up to the reference device's millimetres
constexpr uint32_t kEof = 14;

// Field values as they stand in the file, in the units of the header. The size member is the
// length of the header record itself, while bytes is the length the header claims for the whole
// metafile and may disagree with the data.
struct EmfHeader {
  int32_t bounds[4] = {}, frame[4] = {};
  uint32_t bytes = 0, pal_entries = 0;
  int32_t dev[2] = {}, mm[2] = {}, um[2] = {};
  bool has_um = false;
  size_t size = 0;
};

// Refuses a header that is not whole.
void ReadHeader(const std::vector<unsigned char>& d, EmfHeader& h) {
  // This check comes before any field is read: the fixed fields end at byte 88, so the reads below
  // stay inside the data.
  if (d.size() < kMinHeader) Refuse("EMF of %zu bytes", d.size());
  const Record r(d.data(), d.size());
  if (r.U32(0) != 1 || r.U32(40) != kEmfSignature) Refuse("no EMF signature");
  h.size = r.U32(4);
  // The header's own length decides further down whether the micrometre fields exist, so it must
  // cover the fixed part and fit in the data.
  if (h.size < kMinHeader || h.size > d.size()) Refuse("EMF header of %zu bytes", h.size);
  for (int i = 0; i < 4; ++i) h.bounds[i] = r.I32(8 + 4 * i), h.frame[i] = r.I32(24 + 4 * i);
  h.bytes = r.U32(48);
  h.pal_entries = r.U32(68);
  h.dev[0] = r.I32(72), h.dev[1] = r.I32(76);
  h.mm[0] = r.I32(80), h.mm[1] = r.I32(84);
  // The extensions: pixel format (to 100) and micrometres (to 108).
  if (h.size >= 108) {
    // The micrometres count only when both are positive; otherwise FrameOf falls back to the
    // millimetres.
    h.um[0] = r.I32(100), h.um[1] = r.I32(104);
    h.has_um = h.um[0] > 0 && h.um[1] > 0;
  }
}

// Where the picture lies in the recording's device space, and its size.
struct Frame {
  // Kept as doubles because the frame's edges are 32-bit values whose difference may not fit an
  // int.
  double left = 0, top = 0, w = 0, h = 0;  // hundredths of a millimetre
  // Hundredths of a millimetre per device unit, as a ratio of whole numbers
  // so that a frame that fits the device exactly maps it exactly.
  double hmm_num[2] = {2540, 2540}, hmm_den[2] = {96, 96};
  double Hmm(int axis) const { return hmm_num[axis] / hmm_den[axis]; }
  // Pixels at 96 per inch; both stay 0 when either rounded side falls outside 1 .. INT_MAX.
  int width = 0, height = 0;
};

// Works in hundredths of a millimetre throughout. The scale per device unit is settled first,
// because the fallback to the drawn bounds needs it. Without a usable device size the default of
// 2540/96 stays, which is 96 units to the inch.
Frame FrameOf(const EmfHeader& h) {
  Frame f;
  // The reference device's size per pixel; the micrometres are the finer measure.
  if (h.dev[0] > 0 && h.dev[1] > 0) {
    if (h.has_um) {
      // Ten micrometres make one hundredth of a millimetre, hence the 10 in the denominator:
      // 320000 micrometres over 1280 units give 320000 / 12800 = 25 hundredths per unit.
      for (int i = 0; i < 2; ++i) f.hmm_num[i] = h.um[i], f.hmm_den[i] = 10.0 * h.dev[i];
    } else if (h.mm[0] > 0 && h.mm[1] > 0) {
      for (int i = 0; i < 2; ++i) f.hmm_num[i] = 100.0 * h.mm[i], f.hmm_den[i] = h.dev[i];
    }
  }
  // The edges may come in either order, so the smaller one is the origin and the size is the
  // absolute difference.
  f.left = std::min(h.frame[0], h.frame[2]);
  f.top = std::min(h.frame[1], h.frame[3]);
  f.w = std::fabs(static_cast<double>(h.frame[2]) - h.frame[0]);
  f.h = std::fabs(static_cast<double>(h.frame[3]) - h.frame[1]);
  if (f.w == 0 || f.h == 0) {
    // No frame: the bounds of what was drawn, in device pixels, inclusive.
    f.left = std::min(h.bounds[0], h.bounds[2]) * f.Hmm(0);
    f.top = std::min(h.bounds[1], h.bounds[3]) * f.Hmm(1);
    // Inclusive bounds need the + 1: 0 .. 95 is 96 units, at the default scale 2540 hundredths and
    // so 96 pixels. It also keeps the size above zero when both edges are equal, which PlayEmf
    // relies on when it divides by it.
    f.w = (std::fabs(static_cast<double>(h.bounds[2]) - h.bounds[0]) + 1) * f.Hmm(0);
    f.h = (std::fabs(static_cast<double>(h.bounds[3]) - h.bounds[1]) + 1) * f.Hmm(1);
  }
  // The frame at 96 pixels per inch, rounded.
  const double w = std::floor(f.w * 96 / 2540 + 0.5), hh = std::floor(f.h * 96 / 2540 + 0.5);
  if (w >= 1 && w <= INT_MAX && hh >= 1 && hh <= INT_MAX) {
    f.width = static_cast<int>(w);
    f.height = static_cast<int>(hh);
  }
  return f;
}

// The records of the data: calls fn(type, record) for each until the end of
// file record.
template <class Fn>
Records WalkRecords(const std::vector<unsigned char>& d, const EmfHeader& h, Fn&& fn) {
  size_t end = d.size();
  // A claimed length shorter than the data cuts off what trails the metafile. One smaller than the
  // header is ignored, and the walk then runs to the end of the data.
  if (h.bytes >= h.size && h.bytes < end) end = h.bytes;
  size_t off = 0;
  // The walk starts at offset 0, so the header record reaches fn as well; EmfPlayer::Play lets it
  // fall to its default case. off cannot pass end, since each size is checked against end - off,
  // so the unsigned subtraction does not wrap.
  while (end - off >= 8) {
    const uint32_t type = codec_rows::Get32(d.data() + off);
    const uint32_t size = codec_rows::Get32(d.data() + off + 4);
    // A size includes the 8 bytes of type and size. Anything smaller is no valid step, and a size
    // of 0 would keep the loop at the same record for good.
    if (size < 8) return Records::kBroken;
    if (size > end - off) return Records::kTruncated;
    fn(type, Record(d.data() + off, size));
    off += size;
    // The end record is handed to fn before the walk stops; bytes after it are not looked at.
    if (type == kEof) return Records::kWhole;
  }
  // Data that ends without an end record is whole only when the header said so.
  return h.bytes <= d.size() ? Records::kWhole : Records::kTruncated;
}

// Reads n points of two signed coordinates, 16 bits each when small and 32 bits otherwise. The
// byte range is requested before the vector is allocated, so a count the record cannot hold is
// turned away before it costs memory.
std::vector<PointD> Points(const Record& r, size_t off, size_t n, bool small) {
  const unsigned char* p = r.Bytes(off, n * (small ? 4 : 8));
  std::vector<PointD> pts(n);
  for (size_t i = 0; i < n; ++i) {
    if (small) {
      // The cast through int16_t restores the sign: 0xFFFF becomes -1, not 65535.
      pts[i] = {static_cast<double>(static_cast<int16_t>(codec_rows::Get16(p + 4 * i))),
                static_cast<double>(static_cast<int16_t>(codec_rows::Get16(p + 4 * i + 2)))};
    } else {
      pts[i] = {static_cast<double>(static_cast<int32_t>(codec_rows::Get32(p + 8 * i))),
                static_cast<double>(static_cast<int32_t>(codec_rows::Get32(p + 8 * i + 4)))};
    }
  }
  return pts;
}

PointD Pt(const Record& r, size_t off) {
  return {static_cast<double>(r.I32(off)), static_cast<double>(r.I32(off + 4))};
}

// Rectangles of a region's data (RGNDATA: a 32-byte header, then the rectangles).
std::vector<Rect> RegionRects(const Record& r, size_t off, size_t cb) {
  std::vector<Rect> rects;
  if (cb < 32) return rects;
  const size_t count = r.U32(off + 8);
  // The lesser of the stated count and what the given byte count has room for: with cb = 64 at
  // most (64 - 32) / 16 = 2 rectangles are read, even if the header says 5.
  const size_t have = std::min<size_t>(count, (cb - 32) / 16);
  // Called for its range check alone; the result is not needed, as the loop reads the fields one
  // by one.
  r.Bytes(off + 32, have * 16);
  for (size_t i = 0; i < have; ++i) {
    const size_t o = off + 32 + 16 * i;
    rects.emplace_back(r.I32(o), r.I32(o + 4), r.I32(o + 8), r.I32(o + 12));
  }
  return rects;
}

// Translates records into Player calls. It holds the Player by reference, so that must outlive it,
// and owns the table of objects the metafile creates. A handler that meets a field outside its
// record leaves by BadRecord, which PlayEmf catches for each record.
class EmfPlayer {
public:
  EmfPlayer(Player& dc) : dc_(dc) {}
  void Play(uint32_t type, const Record& r);

private:
  void PolyRecord(uint32_t type, const Record& r, bool small);
  void PolyPoly(uint32_t type, const Record& r, bool small);
  void SelectObject(uint32_t index);
  bool Dib(const Record& r, size_t off_bmi, size_t off_cb_bmi, size_t off_bits, size_t off_cb_bits, int usage,
           Buffer& out, DibInfo* info, int rows = 0);
  void BitBlt(const Record& r, bool stretch);
  void StretchDIBits(const Record& r);
  void SetDIBitsToDevice(const Record& r);
  void ExtTextOut(const Record& r, bool wide);
  void SmallTextOut(const Record& r);
  std::shared_ptr<const Brush> BrushAt(uint32_t index);
  std::shared_ptr<Palette> EditablePalette(uint32_t index);

  Player& dc_;
  ObjectTable objects_;
};

// Both point sizes share one layout: the count at 24 and the points from 28. Each pair of case
// labels is the 32-bit record type followed by its 16-bit twin.
void EmfPlayer::PolyRecord(uint32_t type, const Record& r, bool small) {
  const size_t n = r.U32(24);
  const std::vector<PointD> pts = Points(r, 28, n, small);
  switch (type) {
    case 2:
    case 85: dc_.PolyBezier(pts); break;
    case 3:
    case 86: dc_.Polygon(pts); break;
    case 4:
    case 87: dc_.Polyline(pts); break;
    case 5:
    case 88: dc_.PolyBezierTo(pts); break;
    case 6:
    case 89: dc_.PolylineTo(pts); break;
    case 56:
    case 92: {
      // One type byte per point follows the points: with 3 small points they start at 28 + 3 * 4 =
      // 40.
      const unsigned char* t = r.Bytes(28 + n * (small ? 4 : 8), n);
      dc_.PolyDraw(pts, std::vector<uint8_t>(t, t + n));
      break;
    }
  }
}

// The layout is the number of figures, the total number of points, one count per figure and then
// the points of all figures in a row. The figures are collected before anything is drawn, so a bad
// count drops the whole record and not just its tail.
void EmfPlayer::PolyPoly(uint32_t type, const Record& r, bool small) {
  const size_t polys = r.U32(24), total = r.U32(28);
  const unsigned char* counts = r.Bytes(32, polys * 4);
  const std::vector<PointD> pts = Points(r, 32 + polys * 4, total, small);
  std::vector<std::vector<PointD>> list;
  size_t at = 0;
  for (size_t i = 0; i < polys; ++i) {
    const size_t c = codec_rows::Get32(counts + 4 * i);
    // Compared with what is left, not by adding to at, so a huge count cannot wrap past the test.
    // Without it the iterators below would run beyond pts.
    if (c > total - at) throw BadRecord{};
    list.emplace_back(pts.begin() + static_cast<ptrdiff_t>(at), pts.begin() + static_cast<ptrdiff_t>(at + c));
    at += c;
  }
  if (type == 8 || type == 91) dc_.PolyPolygon(list);
  else dc_.PolyPolyline(list);
}

// An index with the top bit set names a stock object by its low 31 bits, so 0x80000005 is stock
// object 5; other indices refer to the table. An index without an entry changes nothing.
void EmfPlayer::SelectObject(uint32_t index) {
  if (index & 0x80000000u) {
    dc_.SelectStock(static_cast<int>(index & 0x7FFFFFFF));
    return;
  }
  const Object* o = objects_.Get(index);
  if (!o) return;
  // The create records fill one member of an Object each, so at most one of these three is set.
  // The Player's select calls have to accept the unset ones.
  dc_.SelectPen(o->pen);
  dc_.SelectBrush(o->brush);
  dc_.SelectFont(o->font);
}

// Gives null for an index without an entry and for an object that is not a brush, so callers must
// test the result.
std::shared_ptr<const Brush> EmfPlayer::BrushAt(uint32_t index) {
  if (index & 0x80000000u) return Player::StockBrush(static_cast<int>(index & 0x7FFFFFFF));
  const Object* o = objects_.Get(index);
  return o ? o->brush : nullptr;
}

// Replaces the table's palette with a copy and returns that copy for the caller to change. Whoever
// still holds the earlier pointer keeps the earlier colours. Gives null when the index holds no
// palette.
std::shared_ptr<Palette> EmfPlayer::EditablePalette(uint32_t index) {
  const Object* o = objects_.Get(index);
  if (!o || !o->palette) return nullptr;
  auto copy = std::make_shared<Palette>(*o->palette);
  Object n;
  n.palette = copy;
  objects_.Put(index, n);
  return copy;
}

// The four off_ arguments are the places in the record of the fields that locate the bitmap, not
// the locations themselves. False means there is no bitmap or it could not be decoded. The
// Player's palette at this moment is passed along, so a palette selected later does not affect the
// result.
bool EmfPlayer::Dib(const Record& r, size_t off_bmi, size_t off_cb_bmi, size_t off_bits, size_t off_cb_bits, int usage,
                    Buffer& out, DibInfo* info, int rows) {
  const size_t ob = r.U32(off_bmi), cb = r.U32(off_cb_bmi), obits = r.U32(off_bits), cbits = r.U32(off_cb_bits);
  if (!cb) return false;
  const unsigned char* bmi = r.Bytes(ob, cb);
  const unsigned char* bits = r.Bytes(obits, cbits);
  return DecodeRecordDib(bmi, cb, bits, cbits, usage, dc_.CurrentPalette(), out, info, rows);
}

// Both block transfers share the fields up to byte 100; the stretching one adds its own source
// size there. Without it the source is as large as the destination.
void EmfPlayer::BitBlt(const Record& r, bool stretch) {
  const PointD dest = Pt(r, 24), size = Pt(r, 32);
  const uint32_t rop = r.U32(40);
  const double sx = r.I32(44), sy = r.I32(48);
  Xform xf{r.F32(52), r.F32(56), r.F32(60), r.F32(64), r.F32(68), r.F32(72)};
  if (xf.m11 == 0 && xf.m22 == 0) xf = Xform{};  // an empty transform stands for none
  const uint32_t cb_bmi = r.U32(88);
  if (!cb_bmi) {
    // A transfer without a bitmap still goes to the Player, since some raster operations, such as
    // a pattern fill, need no source.
    dc_.StretchBlt(dest, size, nullptr, 0, 0, 0, 0, rop);
    return;
  }
  Buffer src;
  if (!Dib(r, 84, 88, 92, 96, static_cast<int>(r.U32(80)), src, nullptr)) return;
  // The source rectangle is given in the source's logical units. Its corner takes the whole
  // transform, its size just the two scales: with a pure scale of 2, a corner at 10 and a width of
  // 50 become 20 and 100.
  const PointD s = xf.Apply({sx, sy});
  const double sw = (stretch ? r.I32(100) : size.x) * xf.m11, sh = (stretch ? r.I32(104) : size.y) * xf.m22;
  dc_.StretchBlt(dest, size, &src, s.x, s.y, sw, sh, rop);
}

void EmfPlayer::StretchDIBits(const Record& r) {
  const PointD dest = Pt(r, 24), size = Pt(r, 72);
  const double sx = r.I32(32), sy = r.I32(36), sw = r.I32(40), sh = r.I32(44);
  const uint32_t rop = r.U32(68);
  if (!r.U32(52)) {
    dc_.StretchBlt(dest, size, nullptr, 0, 0, 0, 0, rop);  // no bitmap: only operations without a source draw
    return;
  }
  Buffer src;
  DibInfo info;
  if (!Dib(r, 48, 52, 56, 60, static_cast<int>(r.U32(64)), src, &info)) return;
  // Bottom-up bitmaps count source rows from their bottom.
  const double top = info.top_down ? sy : info.height - sy - sh;
  dc_.StretchBlt(dest, size, &src, sx, top, sw, sh, rop);
}

void EmfPlayer::SetDIBitsToDevice(const Record& r) {
  const PointD dest = Pt(r, 24);
  const double sx = r.I32(32), sy = r.I32(36), sw = r.I32(40), sh = r.I32(44);
  // Held in 64 bits because both fields are unsigned 32-bit values, and sums or differences with
  // them must not wrap.
  const int64_t start = r.U32(68), scans = r.U32(72);
  // The count is passed on as an int, so larger ones are left out. Zero has to stop here too: it
  // is the default of Dib's rows argument and would look like no count at all.
  if (scans < 1 || scans > INT_MAX) return;
  Buffer src;
  DibInfo info;
  if (!Dib(r, 48, 52, 56, 60, static_cast<int>(r.U32(64)), src, &info, static_cast<int>(scans))) return;
  // The bits hold scans rows from scan start on; source rows count from the
  // bitmap's bottom unless it is top-down.
  const double top = info.top_down ? sy - start : double(start) + scans - sy - sh;
  dc_.DeviceBlt(dest, {sw, sh}, &src, sx, top, sw, sh, SRCCOPY);
}

void EmfPlayer::ExtTextOut(const Record& r, bool wide) {
  const PointD ref = Pt(r, 36);
  const size_t n = r.U32(44), off = r.U32(48);
  const int options = static_cast<int>(r.U32(52));
  const PointD rect[2] = {Pt(r, 56), Pt(r, 64)};
  const size_t off_dx = r.U32(72);
  // An empty string still matters when the opaque option asks for its rectangle to be filled.
  if (n == 0 && !(options & ETO_OPAQUE)) return;
  std::string text;
  if (n) {
    // The count is in characters of the record's own kind: bytes, or UTF-16 units of two bytes
    // each.
    const unsigned char* s = r.Bytes(off, wide ? 2 * n : n);
    text = wide ? Utf16ToUtf8(s, n) : AnsiToUtf8(s, n);
  }
  std::vector<double> dx;
  // Advances: one per character (two with vertical ones, option 0x2000).
  const size_t per = (options & 0x2000) ? 2 : 1;
  // Advances that do not fit the record are dropped and the text is drawn without them, whereas
  // characters that do not fit cost the whole record. With pairs the stride is 8 bytes and just
  // the first value of each pair is kept.
  if (off_dx && n && r.Has(off_dx, n * per * 4)) {
    for (size_t i = 0; i < n; ++i) dx.push_back(r.I32(off_dx + i * per * 4));
  }
  dc_.TextOut(ref, text, dx, options, (options & (ETO_OPAQUE | ETO_CLIPPED)) ? rect : nullptr);
}

// Text without advances: the reference point, count and options first, a
// rectangle unless the options say there is none, then the characters, 8-bit
// (the low bytes of UTF-16 units) when the options say so.
void EmfPlayer::SmallTextOut(const Record& r) {
  constexpr uint32_t kNoRect = 0x100, kSmallChars = 0x200;
  const PointD ref = Pt(r, 8);
  const size_t n = r.U32(16);
  const uint32_t options = r.U32(20);
  const bool has_rect = !(options & kNoRect);
  const PointD rect[2] = {has_rect ? Pt(r, 36) : PointD{}, has_rect ? Pt(r, 44) : PointD{}};
  // The characters begin where the rectangle would be when there is none, otherwise after its 16
  // bytes: 36 + 16 = 52.
  const size_t off = has_rect ? 52 : 36;
  if (n == 0 && !(options & ETO_OPAQUE)) return;
  std::string text;
  if (options & kSmallChars) {
    const unsigned char* s = r.Bytes(off, n);
    std::vector<unsigned char> units(2 * n, 0);
    // Each byte becomes the low half of a little-endian unit whose high half is already 0, so 0x41
    // turns into the bytes 41 00.
    for (size_t i = 0; i < n; ++i) units[2 * i] = s[i];
    text = Utf16ToUtf8(units.data(), n);
  } else {
    text = Utf16ToUtf8(r.Bytes(off, 2 * n), n);
  }
  // Other option bits, among them the two that describe this record's layout, are kept from the
  // Player.
  const int shown = static_cast<int>(options & (ETO_OPAQUE | ETO_CLIPPED));
  dc_.TextOut(ref, text, {}, has_rect ? shown : 0, has_rect && shown ? rect : nullptr);
}

// Fields are found at fixed byte offsets that count from the start of the record, so 8 is the
// first byte after type and size. Create records put their object at the index in that first
// field. Types without a case are ignored.
void EmfPlayer::Play(uint32_t type, const Record& r) {
  switch (type) {
    // ---- objects ----
    case 37: SelectObject(r.U32(8)); break;
    case 40:
      // Stock objects are not in the table, so deleting one is ignored.
      if (!(r.U32(8) & 0x80000000u)) objects_.Delete(r.U32(8));
      break;
    case 38: {  // CREATEPEN
      auto p = std::make_shared<Pen>();
      p->style = static_cast<int>(r.U32(12) & 0xF);
      p->width = r.I32(16);
      // A width of zero or less marks the pen as cosmetic; the width itself is kept as read.
      p->cosmetic = p->width <= 0;
      p->color = dc_.Color(r.U32(24));
      if (p->style > PS_INSIDEFRAME) p->style = PS_SOLID;
      Object o;
      o.pen = p;
      objects_.Put(r.U32(8), o);
      break;
    }
    case 95: {  // EXTCREATEPEN
      auto p = std::make_shared<Pen>();
      const uint32_t style = r.U32(28);
      p->style = static_cast<int>(style & 0xF);
      p->cosmetic = !(style & 0x10000);
      // The style word packs the line style in bits 0 to 3, the cap in 8 to 11, the join in 12 to
      // 15 and the geometric flag in bit 16: 0x12100 is a geometric solid pen with cap 1 and join
      // 2. Values past the last known cap or join are limited to it.
      p->cap = std::min<int>((style >> 8) & 0xF, kCapFlat);
      p->join = std::min<int>((style >> 12) & 0xF, kJoinMiter);
      p->width = r.U32(32);
      if (r.U32(36) == BS_NULL) p->style = PS_NULL;
      p->color = dc_.Color(r.U32(40));
      const size_t entries = r.U32(48);
      // Dashes are taken when all stated entries lie in the record, and then no more than 64 of
      // them; otherwise the list stays empty.
      if (p->style == PS_USERSTYLE && r.Has(52, entries * 4))
        for (size_t i = 0; i < entries && i < 64; ++i) p->user_dashes.push_back(r.U32(52 + 4 * i));
      Object o;
      o.pen = p;
      objects_.Put(r.U32(8), o);
      break;
    }
    case 39: {  // CREATEBRUSHINDIRECT
      auto b = std::make_shared<Brush>();
      const uint32_t style = r.U32(12);
      // Styles other than null and hatched are drawn as solid in the brush's colour.
      b->style = style == BS_NULL || style == BS_HATCHED ? static_cast<int>(style) : BS_SOLID;
      b->color = dc_.Color(r.U32(16));
      b->hatch = static_cast<int>(std::min<uint32_t>(r.U32(20), 5));
      Object o;
      o.brush = b;
      objects_.Put(r.U32(8), o);
      break;
    }
    case 93:
    case 94: {  // CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT
      auto pat = std::make_shared<Buffer>();
      // A bitmap that fails to decode leaves the table entry at this index as it was.
      if (!Dib(r, 16, 20, 24, 28, static_cast<int>(r.U32(12)), *pat, nullptr)) break;
      auto b = std::make_shared<Brush>();
      b->style = BS_DIBPATTERNPT;
      b->pattern = pat;
      b->mono = type == 93;
      Object o;
      o.brush = b;
      objects_.Put(r.U32(8), o);
      break;
    }
    case 82: {  // EXTCREATEFONTINDIRECTW
      auto f = std::make_shared<Font>();
      f->height = r.I32(12);
      f->width = r.I32(16);
      f->escapement = r.I32(20);
      f->orientation = r.I32(24);
      f->weight = r.I32(28);
      f->italic = r.U8(32) != 0;
      f->underline = r.U8(33) != 0;
      f->strikeout = r.U8(34) != 0;
      f->charset = r.U8(35);
      // The face name is a fixed field of 32 UTF-16 units, so all 64 bytes must be in the record.
      f->face = Utf16ToUtf8(r.Bytes(40, 64), 32);
      Object o;
      o.font = f;
      objects_.Put(r.U32(8), o);
      break;
    }
    case 49: {  // CREATEPALETTE
      const size_t n = r.U16(14);
      const unsigned char* e = r.Bytes(16, n * 4);
      auto p = std::make_shared<Palette>();
      // Entries are four bytes, red, green, blue and flags; the flags are dropped and the rest
      // packed as 0xRRGGBB.
      for (size_t i = 0; i < n; ++i) p->colors.push_back(e[4 * i] << 16 | e[4 * i + 1] << 8 | e[4 * i + 2]);
      Object o;
      o.palette = p;
      objects_.Put(r.U32(8), o);
      break;
    }
    case 50: {  // SETPALETTEENTRIES
      const size_t start = r.U32(12), n = r.U32(16);
      // Requested before EditablePalette, so a record that is too short leaves the table
      // untouched. Entries beyond the palette's end are ignored below; it does not grow here.
      const unsigned char* e = r.Bytes(20, n * 4);
      if (auto p = EditablePalette(r.U32(8)))
        for (size_t i = 0; i < n && start + i < p->colors.size(); ++i)
          p->colors[start + i] = e[4 * i] << 16 | e[4 * i + 1] << 8 | e[4 * i + 2];
      break;
    }
    case 51:  // RESIZEPALETTE
      // Added entries are 0, black, and the limit of 1024 keeps a wild count from claiming memory.
      if (auto p = EditablePalette(r.U32(8))) p->colors.resize(std::min<size_t>(r.U32(12), 1024));
      break;
    case 48: {  // SELECTPALETTE
      const uint32_t i = r.U32(8);
      if (i & 0x80000000u) {
        dc_.SelectStock(static_cast<int>(i & 0x7FFFFFFF));
      } else if (const Object* o = objects_.Get(i)) {
        dc_.SelectPalette(o->palette);
      }
      break;
    }

    // ---- mapping and modes ----
    case 9: dc_.SetWindowExt(Pt(r, 8)); break;
    case 10: dc_.SetWindowOrg(Pt(r, 8)); break;
    case 11: dc_.SetViewportExt(Pt(r, 8)); break;
    case 12: dc_.SetViewportOrg(Pt(r, 8)); break;
    // The origin is given in device units, so it goes through the base transform alone, without
    // the window, viewport or world mapping.
    case 13: dc_.SetBrushOrg(dc_.Base().Apply(Pt(r, 8))); break;
    case 17: dc_.SetMapMode(static_cast<int>(r.U32(8))); break;
    case 18: dc_.SetBkMode(static_cast<int>(r.U32(8))); break;
    case 19: dc_.SetPolyFillMode(static_cast<int>(r.U32(8))); break;
    case 20: dc_.SetRop2(static_cast<int>(r.U32(8))); break;
    case 22: dc_.SetTextAlign(static_cast<int>(r.U32(8))); break;
    case 24: dc_.SetTextColor(r.U32(8)); break;
    case 25: dc_.SetBkColor(r.U32(8)); break;
    case 31: dc_.ScaleViewportExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
    case 32: dc_.ScaleWindowExt(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
    case 33: dc_.SaveDC(); break;
    case 34: dc_.RestoreDC(r.I32(8)); break;
    case 35: dc_.SetWorldTransform({r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)}); break;
    case 36:
      dc_.ModifyWorldTransform({r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)},
                               static_cast<int>(r.U32(32)));
      break;
    case 57: dc_.SetArcDirection(static_cast<int>(r.U32(8))); break;
    case 58: dc_.SetMiterLimit(r.U32(8)); break;
    case 115: dc_.SetLayout(r.U32(8)); break;

    // ---- figures ----
    case 27: dc_.MoveTo(Pt(r, 8)); break;
    case 54: dc_.LineTo(Pt(r, 8)); break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 56: PolyRecord(type, r, false); break;
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
    case 92: PolyRecord(type, r, true); break;
    case 7:
    case 8: PolyPoly(type, r, false); break;
    case 90:
    case 91: PolyPoly(type, r, true); break;
    case 42: dc_.Ellipse(Pt(r, 8), Pt(r, 16)); break;
    case 43: dc_.Rectangle(Pt(r, 8), Pt(r, 16)); break;
    case 44: dc_.RoundRect(Pt(r, 8), Pt(r, 16), Pt(r, 24)); break;
    // The four arc records share a layout: two corners of the ellipse's box, then the points that
    // set the start and end directions.
    case 45: dc_.Arc(Pt(r, 8), Pt(r, 16), Pt(r, 24), Pt(r, 32), Player::kArc); break;
    case 46: dc_.Arc(Pt(r, 8), Pt(r, 16), Pt(r, 24), Pt(r, 32), Player::kChord); break;
    case 47: dc_.Arc(Pt(r, 8), Pt(r, 16), Pt(r, 24), Pt(r, 32), Player::kPie); break;
    case 55: dc_.Arc(Pt(r, 8), Pt(r, 16), Pt(r, 24), Pt(r, 32), Player::kArcTo); break;
    case 41: dc_.AngleArc(Pt(r, 8), r.U32(16), r.F32(20), r.F32(24)); break;
    case 15: dc_.SetPixel(Pt(r, 8), r.U32(16)); break;

    // ---- paths ----
    case 59: dc_.BeginPath(); break;
    case 60: dc_.EndPath(); break;
    case 61: dc_.CloseFigure(); break;
    case 62: dc_.FillPath(); break;
    case 63: dc_.StrokeAndFillPath(); break;
    case 64: dc_.StrokePath(); break;
    case 66: dc_.WidenPath(); break;
    case 67: dc_.SelectClipPath(static_cast<int>(r.U32(8))); break;
    case 68: dc_.AbortPath(); break;

    // ---- clipping and regions ----
    case 26: dc_.OffsetClip(Pt(r, 8)); break;
    case 29: dc_.ExcludeClipRect(Pt(r, 8), Pt(r, 16)); break;
    case 30: dc_.IntersectClipRect(Pt(r, 8), Pt(r, 16)); break;
    case 75: {  // EXTSELECTCLIPRGN
      const size_t cb = r.U32(8);
      const int mode = static_cast<int>(r.U32(12));
      // An empty region is passed on with its mode and not skipped, so the Player decides what the
      // mode means without a region.
      dc_.SelectClipDevice(cb ? RegionRects(r, 16, cb) : std::vector<Rect>{}, mode);
      break;
    }
    case 71: {  // FILLRGN
      // Region rectangles are in the recording's device units, hence the conversion. This record
      // carries a brush index at 28, so its region data starts at 32; the two records below have
      // none and start at 28.
      if (auto b = BrushAt(r.U32(28))) dc_.FillRegion(dc_.DeviceToRegion(RegionRects(r, 32, r.U32(24))), *b);
      break;
    }
    case 74:  // PAINTRGN
      dc_.FillRegion(dc_.DeviceToRegion(RegionRects(r, 28, r.U32(24))), dc_.CurrentBrush());
      break;
    case 73:  // INVERTRGN
      dc_.InvertRegion(dc_.DeviceToRegion(RegionRects(r, 28, r.U32(24))));
      break;

    // ---- bitmaps ----
    case 76: BitBlt(r, false); break;
    case 77: BitBlt(r, true); break;
    case 80: SetDIBitsToDevice(r); break;
    case 81: StretchDIBits(r); break;

    // ---- text ----
    case 83: ExtTextOut(r, false); break;
    case 84: ExtTextOut(r, true); break;
    case 108: SmallTextOut(r); break;

    default: break;  // records this player does not draw
  }
}

}  // namespace

// Draws nothing: the walk with an empty callback just finds out whether the records are whole,
// truncated or broken. A picture whose size is out of range comes back with a width and height of
// 0. PlayEmf expects this result for the same data.
Info ExamineEmf(const std::vector<unsigned char>& data) {
  EmfHeader h;
  ReadHeader(data, h);
  Info info;
  info.kind = Kind::kEmf;
  const Frame f = FrameOf(h);
  info.width = f.width;
  info.height = f.height;
  info.palette = h.pal_entries > 0;
  info.records = WalkRecords(data, h, [](uint32_t, const Record&) {});
  return info;
}

void PlayEmf(const std::vector<unsigned char>& data, Buffer& target, const Rect& keep, const Info& info) {
  EmfHeader h;
  ReadHeader(data, h);
  const Frame f = FrameOf(h);
  // Device units to the picture's pixels: through the frame, which the
  // picture's size fills.
  const double kx = info.width / f.w, ky = info.height / f.h;
  // Pixels per device unit, with each product formed before the division so that a matching frame
  // gives exactly 1: 2540 * 96 / (96 * 2540). The offsets move the frame's corner to pixel 0.
  const Xform base{f.hmm_num[0] * info.width / (f.hmm_den[0] * f.w),
                   0,
                   0,
                   f.hmm_num[1] * info.height / (f.hmm_den[1] * f.h),
                   -f.left * kx,
                   -f.top * ky};
  // The pair is device units per millimetre: at 25 hundredths per unit it is 100 / 25 = 4.
  Player dc(target, keep, base, {100 / f.Hmm(0), 100 / f.Hmm(1)}, info.width);
  EmfPlayer player(dc);
  const Records records = WalkRecords(data, h, [&](uint32_t type, const Record& r) {
    // Caught inside the callback so that one bad record does not end the walk. What it changed
    // before the exception stays changed.
    try {
      player.Play(type, r);
    } catch (const BadRecord&) {
      // A record whose fields leave it is skipped.
    }
  });
  // Comes before RaiseFor, so the drawing is finished off even when the walk ended early.
  dc.Finish();
  RaiseFor(records);
}

}  // namespace rasteron::metafile
