// Plain metafiles: the placeable and standard headers, the picture size and
// the records played.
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

using codec_rows::Get16;
using codec_rows::Get32;

// WriteWmf begins its files with the same number; a file that begins otherwise is read from its
// standard header at once.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
// 22 bytes: key (4), a word ReadHeader passes over, box (8), units per inch (2), four bytes passed
// over, checksum (2).
constexpr size_t kPlaceableSize = 22;
// The nine words that the standard header must also give as its own length.
constexpr size_t kHeaderSize = 18;

// Filled by ReadHeader. Without the placeable header the box and inch stay 0, and FrameOf takes
// the size from the records instead.
struct WmfHeader {
  bool placeable = false;
  int bbox[4] = {};  // left, top, right, bottom
  int inch = 0;
  size_t records = 0;  // offset of the first record
};

// Refuses a header that is not whole.
void ReadHeader(const std::vector<unsigned char>& d, WmfHeader& h) {
  size_t off = 0;
  if (d.size() >= 4 && Get32(d.data()) == kPlaceableKey) {
    if (d.size() < kPlaceableSize) Refuse("placeable header cut short");
    h.placeable = true;
    // Box words are signed, as a picture may lie left of or above the origin: 0xFFFF is -1, not
    // 65535.
    for (int i = 0; i < 4; ++i) h.bbox[i] = static_cast<int16_t>(Get16(d.data() + 6 + 2 * i));
    // Zero is let through here; FrameOf replaces it before dividing.
    h.inch = Get16(d.data() + 14);
    off = kPlaceableSize;
  }
  // WalkRecords subtracts h.records from the data size unsigned, so it relies on this check: with
  // a placeable header at least 22 + 18 = 40 bytes are needed.
  if (d.size() < off + kHeaderSize) Refuse("WMF header cut short");
  const unsigned char* m = d.data() + off;
  const unsigned type = Get16(m), words = Get16(m + 2), version = Get16(m + 4);
  if ((type != 1 && type != 2) || words != 9 || (version != 0x0100 && version != 0x0300))
    Refuse("WMF header type %u, %u words, version 0x%04X", type, words, version);
  h.records = off + kHeaderSize;
}

// The records: calls fn(function, record) for each up to the end record, or
// until fn answers false.
template <class Fn>
Records WalkRecords(const std::vector<unsigned char>& d, const WmfHeader& h, Fn&& fn) {
  size_t off = h.records;
  // off never passes the end of the data, so the subtraction cannot wrap. Six bytes are the least
  // a record holds: its size and its function.
  while (d.size() - off >= 6) {
    // Sizes count 16-bit words. The product is 64-bit because doubling a size of 0x80000000 or
    // more would wrap in 32 bits and pass for a small record.
    const uint64_t bytes = uint64_t{Get32(d.data() + off)} * 2;
    const unsigned function = Get16(d.data() + off + 4);
    // Without this a size of 0 would leave off where it is and the loop would not end.
    if (bytes < 6) return Records::kBroken;
    // Tested before fn is called, so every Record handed out lies wholly inside the data.
    if (bytes > d.size() - off) return Records::kTruncated;
    if (function == 0) return Records::kWhole;  // end of the metafile
    // A walk stopped by fn also answers kWhole, so the answer says something about the file only
    // when fn lets the walk run on.
    if (!fn(function, Record(d.data() + off, static_cast<size_t>(bytes)))) return Records::kWhole;
    off += static_cast<size_t>(bytes);
  }
  // One to five bytes left after the last record also end the walk here.
  return Records::kWhole;  // data ending on a record boundary: the end record is missing, nothing else
}

// The picture's logical rectangle and size. Without the placeable header the
// window the records set gives the rectangle, one unit a pixel.
struct Frame {
  // The rectangle is in logical units, width and height in pixels at 96 per inch. Width and height
  // stay 0 together when the picture has no usable size.
  double left = 0, top = 0, w = 0, h = 0;
  double units_per_inch = 96;
  int width = 0, height = 0;
};

// ExamineWmf and PlayWmf both call this on the same data, so the scale used for drawing fits the
// size reported.
Frame FrameOf(const std::vector<unsigned char>& d, const WmfHeader& h) {
  Frame f;
  if (h.placeable) {
    // The box may be stored mirrored, so the lesser edge is the origin and the extent is made
    // positive: left 500, right 100 gives left 100, w 400.
    f.left = std::min(h.bbox[0], h.bbox[2]);
    f.top = std::min(h.bbox[1], h.bbox[3]);
    f.w = std::abs(h.bbox[2] - h.bbox[0]);
    f.h = std::abs(h.bbox[3] - h.bbox[1]);
    f.units_per_inch = h.inch ? h.inch : 1440;  // a damaged unit: the common one
  } else {
    // Index 0 is x and index 1 is y; the records store y first, hence the crossed offsets below.
    double org[2] = {0, 0}, ext[2] = {0, 0};
    WalkRecords(d, h, [&](unsigned fn, const Record& r) {
      try {
        if (fn == 0x020B) org[1] = r.I16(6), org[0] = r.I16(8);
        if (fn == 0x020C) ext[1] = r.I16(6), ext[0] = r.I16(8);
      } catch (const BadRecord&) {
      }
      // An extent record with x of 0, or one cut off before its x, does not stop the walk. The
      // origin used is the last one set before it stops; later origins are not seen.
      return ext[0] == 0;  // up to the first window extent
    });
    // A negative extent runs back from the origin: origin 100 with extent -100 covers 0 to 100, so
    // left is 0 and w is 100.
    f.left = std::min(org[0], org[0] + ext[0]);
    f.top = std::min(org[1], org[1] + ext[1]);
    f.w = std::fabs(ext[0]);
    f.h = std::fabs(ext[1]);
  }
  // Rounds to the nearest pixel: 2000 units at 1440 per inch are 133.33 pixels, so 133. At the
  // default 96 units per inch a unit is a pixel.
  const double w = std::floor(f.w * 96 / f.units_per_inch + 0.5), hh = std::floor(f.h * 96 / f.units_per_inch + 0.5);
  // If either side rounds to 0 both stay 0. TestStream then answers -1 and LoadStream refuses the
  // picture.
  if (w >= 1 && hh >= 1) {
    f.width = static_cast<int>(w);
    f.height = static_cast<int>(hh);
  }
  return f;
}

// Reads a point stored y first, as most single points in these records are. Offsets count from the
// record's start, so 6 is the first word after size and function.
PointD YX(const Record& r, size_t off) {
  return {static_cast<double>(r.I16(off + 2)), static_cast<double>(r.I16(off))};
}

// Point arrays store x first, the reverse of YX; mixing the two up would swap the axes.
std::vector<PointD> Points(const Record& r, size_t off, size_t n) {
  const unsigned char* p = r.Bytes(off, n * 4);
  std::vector<PointD> pts(n);
  for (size_t i = 0; i < n; ++i)
    pts[i] = {static_cast<double>(static_cast<int16_t>(Get16(p + 4 * i))),
              static_cast<double>(static_cast<int16_t>(Get16(p + 4 * i + 2)))};
  return pts;
}

// Bottom, right, top, left as the box records store them.
void Box(const Record& r, size_t off, PointD& a, PointD& b) {
  // The corners are passed on as stored, not sorted: a is left and top, b is right and bottom,
  // even in a mirrored box.
  b = {static_cast<double>(r.I16(off + 2)), static_cast<double>(r.I16(off))};
  a = {static_cast<double>(r.I16(off + 6)), static_cast<double>(r.I16(off + 4))};
}

// Turns each record into calls on the Player. One instance must serve the whole walk, since
// records name objects by their index in a table that earlier records filled.
class WmfPlayer {
public:
  explicit WmfPlayer(Player& dc) : dc_(dc) {}
  void Play(unsigned fn, const Record& r);

private:
  void Create(unsigned fn, const Record& r);
  void Select(size_t index);
  void Blt(unsigned fn, const Record& r);
  void Text(unsigned fn, const Record& r);
  bool Bitmap16(const Record& r, size_t off, Buffer& out);

  // Held by reference, so the Player must outlive this object. It keeps the drawing state between
  // records; only the created objects are kept here.
  Player& dc_;
  ObjectTable objects_;
};

// Adds exactly one object for a record that can be read. Add comes last, so a BadRecord thrown
// midway has added nothing and Play can fill the slot itself without shifting the indices.
void WmfPlayer::Create(unsigned fn, const Record& r) {
  Object o;
  switch (fn) {
    case 0x02FA: {  // CREATEPENINDIRECT
      auto p = std::make_shared<Pen>();
      // One word holds three settings: the low four bits are the style, bits 8 to 11 the cap, bits
      // 12 to 15 the join. 0x2102 gives style 2, cap 1, join 2, each then limited to a known
      // value.
      p->style = r.U16(6) & 0xF;
      if (p->style > PS_INSIDEFRAME) p->style = PS_SOLID;
      p->cap = std::min<int>((r.U16(6) >> 8) & 0xF, kCapFlat);
      p->join = std::min<int>((r.U16(6) >> 12) & 0xF, kJoinMiter);
      p->width = r.I16(8);
      p->cosmetic = p->width <= 0;
      p->color = dc_.Color(r.U32(12));
      o.pen = p;
      break;
    }
    case 0x02FC: {  // CREATEBRUSHINDIRECT
      auto b = std::make_shared<Brush>();
      const unsigned style = r.U16(6);
      // Other styles cannot be drawn from this record alone, so they fall back to a solid brush of
      // the record's colour.
      b->style = style == BS_NULL || style == BS_HATCHED ? static_cast<int>(style) : BS_SOLID;
      b->color = dc_.Color(r.U32(8));
      b->hatch = std::min<int>(r.U16(12), 5);
      o.brush = b;
      break;
    }
    case 0x02FB: {  // CREATEFONTINDIRECT
      auto f = std::make_shared<Font>();
      f->height = r.I16(6);
      f->width = r.I16(8);
      f->escapement = r.I16(10);
      f->orientation = r.I16(12);
      f->weight = r.I16(14);
      f->italic = r.U8(16) != 0;
      f->underline = r.U8(17) != 0;
      f->strikeout = r.U8(18) != 0;
      f->charset = r.U8(19);
      // The face name may be stored short of its 32 bytes, so the length comes from the record: 30
      // bytes leave a name field of 6.
      const size_t n = r.Size() > 24 ? std::min<size_t>(r.Size() - 24, 32) : 0;
      f->face = AnsiToUtf8(r.Bytes(24, n), n);
      o.font = f;
      break;
    }
    case 0x00F7: {  // CREATEPALETTE
      const size_t n = r.U16(8);
      const unsigned char* e = r.Bytes(10, n * 4);
      auto p = std::make_shared<Palette>();
      // Entries are four bytes, red first, and the fourth is dropped: 255, 128, 0 becomes
      // 0xFF8000.
      for (size_t i = 0; i < n; ++i) p->colors.push_back(e[4 * i] << 16 | e[4 * i + 1] << 8 | e[4 * i + 2]);
      o.palette = p;
      break;
    }
    case 0x0142: {  // DIBCREATEPATTERNBRUSH
      auto pat = std::make_shared<Buffer>();
      const int usage = r.U16(8);
      // Reading the usage word at 8 first needs a record of ten bytes, which keeps Size() - 10
      // from wrapping. If the bitmap cannot be decoded, o stays empty and gets the substitute
      // brush below.
      if (DecodePackedDib(r.Bytes(10, r.Size() - 10), r.Size() - 10, usage, dc_.CurrentPalette(), *pat)) {
        auto b = std::make_shared<Brush>();
        b->style = BS_DIBPATTERNPT;
        b->pattern = pat;
        o.brush = b;
      }
      break;
    }
    case 0x06FF: {  // CREATEREGION: scans of rectangles sharing top and bottom
      auto reg = std::make_shared<LogicalRegion>();
      const size_t scans = static_cast<uint16_t>(r.I16(16));
      size_t at = 28;
      for (size_t s = 0; s < scans; ++s) {
        // A scan is a count, top, bottom, that many x values and one closing word. Each pair of x
        // values is the left and right of one rectangle; an odd last value is ignored.
        const size_t count = r.U16(at);
        const int top = r.I16(at + 2), bottom = r.I16(at + 4);
        for (size_t k = 0; k + 1 < count; k += 2)
          reg->rects.emplace_back(r.I16(at + 6 + 2 * k), top, r.I16(at + 8 + 2 * k), bottom);
        // With a count of 2 the scan takes 2 * (2 + 4) = 12 bytes: three words, two x values and
        // the closing word.
        at += 2 * (count + 4);
      }
      o.region = reg;
      break;
    }
    default: break;
  }
  if (o.Empty()) {
    // An object this player cannot use still takes its slot, so that the
    // indices of later objects stay right.
    o.brush = Player::StockBrush(5);
  }
  objects_.Add(std::move(o));
}

// An index with no object changes nothing. Palettes are not selected here but by their own record
// in Play.
void WmfPlayer::Select(size_t index) {
  const Object* o = objects_.Get(index);
  if (!o) return;
  dc_.SelectPen(o->pen);
  dc_.SelectBrush(o->brush);
  dc_.SelectFont(o->font);
  // Tested because Play passes null to SelectClipLogical when a clip record names no region;
  // selecting a pen, brush or font must not do that.
  if (o->region) dc_.SelectClipLogical(o->region.get());
}

// A device-dependent bitmap: monochrome, or 24 or 32 bits of one plane, made
// into a top-down DIB for the bitmap decoder.
bool WmfPlayer::Bitmap16(const Record& r, size_t off, Buffer& out) {
  // The word at off is passed over; width, height, bytes per row, planes and bits follow, and the
  // pixels start at off + 10.
  const int w = r.I16(off + 2), h = r.I16(off + 4), width_bytes = r.I16(off + 6);
  const int planes = r.U8(off + 8), bits = r.U8(off + 9);
  if (w < 1 || h < 1 || planes != 1 || (bits != 1 && bits != 24 && bits != 32)) return false;
  // A row must hold all its pixels, or the copy below would leave gaps: 10 pixels of 24 bits need
  // 30 bytes.
  if (width_bytes < (int64_t{w} * bits + 7) / 8) return false;
  const unsigned char* src = r.Bytes(off + 10, size_t(width_bytes) * h);
  // DIB rows are padded to four bytes, while the source may use another padding: 10 pixels of 24
  // bits take 32 bytes here.
  const size_t row = (size_t(w) * bits + 31) / 32 * 4;
  std::vector<unsigned char> header(40 + (bits == 1 ? 8 : 0), 0), data(row * h, 0);
  codec_rows::Put32(header.data(), 40);
  codec_rows::Put32(header.data() + 4, static_cast<uint32_t>(w));
  // A negative height marks the DIB as top-down, so the rows can be copied in their stored order.
  codec_rows::Put32(header.data() + 8, static_cast<uint32_t>(-h));
  codec_rows::Put16(header.data() + 12, 1);
  codec_rows::Put16(header.data() + 14, static_cast<unsigned>(bits));
  if (bits == 1) codec_rows::Put32(header.data() + 44, 0xFFFFFF);  // 0 black, 1 white
  // Copies the shorter of the two row lengths: of a 30-byte source row all is copied and the last
  // two bytes stay 0, while extra padding in a longer row is dropped.
  for (int y = 0; y < h; ++y)
    std::copy_n(src + size_t(width_bytes) * y, std::min(row, size_t(width_bytes)), data.data() + row * y);
  return DecodeRecordDib(header.data(), header.size(), data.data(), data.size(), 0, nullptr, out);
}

// Each case reads its last fixed field before it takes the bitmap's length from r.Size(), so a
// record too short for the fields is given up before that subtraction could wrap.
void WmfPlayer::Blt(unsigned fn, const Record& r) {
  // Read for every form, though SETDIBTODEV has other fields at this place and does not use it.
  const uint32_t rop = r.U32(6);
  // The forms without a bitmap carry one reserved word more than their
  // function number's count of fixed words.
  const bool no_bitmap = r.Size() == 2 * ((fn >> 8) + 3);
  Buffer src;
  switch (fn) {
    case 0x061D:  // PATBLT
      dc_.StretchBlt({double(r.I16(16)), double(r.I16(14))}, {double(r.I16(12)), double(r.I16(10))}, nullptr, 0, 0, 0,
                     0, rop);
      return;
    case 0x0940:
    case 0x0922: {  // DIBBITBLT, BITBLT
      // The reserved word sits after the source position and moves only the fields behind it. For
      // 0x0940 the form is (9 + 3) * 2 = 24 bytes long, and the height is at 16 instead of 14.
      const size_t o = no_bitmap ? 2 : 0;
      const PointD dest{double(r.I16(20 + o)), double(r.I16(18 + o))};
      const PointD size{double(r.I16(16 + o)), double(r.I16(14 + o))};
      const double sx = r.I16(12), sy = r.I16(10);
      if (no_bitmap) {
        dc_.StretchBlt(dest, size, nullptr, 0, 0, 0, 0, rop);
        return;
      }
      const bool ok = fn == 0x0940
                          ? DecodePackedDib(r.Bytes(22, r.Size() - 22), r.Size() - 22, 0, dc_.CurrentPalette(), src)
                          : Bitmap16(r, 22, src);
      // These records have one size for both sides, so the destination size serves as the source
      // size too.
      if (ok) dc_.StretchBlt(dest, size, &src, sx, sy, size.x, size.y, rop);
      return;
    }
    case 0x0B41:
    case 0x0B23: {  // DIBSTRETCHBLT, STRETCHBLT
      // As above, with the source size also in front of the reserved word: for 0x0B41 the form
      // without a bitmap is (11 + 3) * 2 = 28 bytes.
      const size_t o = no_bitmap ? 2 : 0;
      const PointD dest{double(r.I16(24 + o)), double(r.I16(22 + o))};
      const PointD size{double(r.I16(20 + o)), double(r.I16(18 + o))};
      const double sx = r.I16(16), sy = r.I16(14), sw = r.I16(12), sh = r.I16(10);
      if (no_bitmap) {
        dc_.StretchBlt(dest, size, nullptr, 0, 0, 0, 0, rop);
        return;
      }
      const bool ok = fn == 0x0B41
                          ? DecodePackedDib(r.Bytes(26, r.Size() - 26), r.Size() - 26, 0, dc_.CurrentPalette(), src)
                          : Bitmap16(r, 26, src);
      if (ok) dc_.StretchBlt(dest, size, &src, sx, sy, sw, sh, rop);
      return;
    }
    case 0x0F43: {  // STRETCHDIB
      const int usage = r.U16(10);
      // The same order in which WriteWmf stores them, height before width and y before x.
      const double sh = r.I16(12), sw = r.I16(14), sy = r.I16(16), sx = r.I16(18);
      const PointD size{double(r.I16(22)), double(r.I16(20))};
      const PointD dest{double(r.I16(26)), double(r.I16(24))};
      DibInfo info;
      if (!DecodePackedDib(r.Bytes(28, r.Size() - 28), r.Size() - 28, usage, dc_.CurrentPalette(), src, &info)) return;
      // Bottom-up bitmaps count source rows from their bottom.
      dc_.StretchBlt(dest, size, &src, sx, info.top_down ? sy : info.height - sy - sh, sw, sh, rop);
      return;
    }
    case 0x0D33: {  // SETDIBTODEV
      const int usage = r.U16(6);
      const double sy = r.I16(12), sx = r.I16(14), h = r.I16(16), w = r.I16(18);
      const PointD dest{double(r.I16(22)), double(r.I16(20))};
      DibInfo info;
      if (!DecodePackedDib(r.Bytes(24, r.Size() - 24), r.Size() - 24, usage, dc_.CurrentPalette(), src, &info)) return;
      // This record carries no raster operation, so it is a plain copy, with source and
      // destination of one size.
      dc_.DeviceBlt(dest, {w, h}, &src, sx, info.top_down ? sy : info.height - sy - h, w, h, SRCCOPY);
      return;
    }
    default: return;
  }
}

void WmfPlayer::Text(unsigned fn, const Record& r) {
  if (fn == 0x0521) {  // TEXTOUT: count, string (padded to words), y, x
    // The cast makes the count unsigned; a value above 32767 would otherwise turn into a huge
    // size.
    const size_t n = static_cast<uint16_t>(r.I16(6));
    // Five characters take six bytes, so y is at 14 and x at 16.
    const size_t padded = (n + 1) & ~size_t{1};
    const std::string text = AnsiToUtf8(r.Bytes(8, n), n);
    const PointD ref{double(r.I16(10 + padded)), double(r.I16(8 + padded))};
    dc_.TextOut(ref, text, {}, 0, nullptr);
    return;
  }
  // EXTTEXTOUT: y, x, count, options, [rectangle], string (padded), [advances]
  const PointD ref{double(r.I16(8)), double(r.I16(6))};
  const size_t n = static_cast<uint16_t>(r.I16(10));
  const int options = r.U16(12);
  size_t at = 14;
  PointD rect[2];
  // The rectangle is stored only when one of these options is set; taking it for granted would
  // shift the string by eight bytes.
  const bool has_rect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
  if (has_rect) {
    rect[0] = {double(r.I16(14)), double(r.I16(16))};
    rect[1] = {double(r.I16(18)), double(r.I16(20))};
    at += 8;
  }
  const std::string text = n ? AnsiToUtf8(r.Bytes(at, n), n) : std::string();
  // Skips the string with its padding byte: five characters from 14 put the advances at 20, or at
  // 28 after a rectangle.
  at += (n + 1) & ~size_t{1};
  std::vector<double> dx;
  // Advances are optional. Unless the record holds one for each character, dx stays empty and the
  // text is still drawn.
  if (n && r.Has(at, 2 * n))
    for (size_t i = 0; i < n; ++i) dx.push_back(r.I16(at + 2 * i));
  dc_.TextOut(ref, text, dx, options, has_rect ? rect : nullptr);
}

// A BadRecord from a drawing or state record passes to PlayWmf, which skips that record. Creation
// records are caught here instead, because skipping one would shift the index of every object
// after it.
void WmfPlayer::Play(unsigned fn, const Record& r) {
  PointD a, b;
  switch (fn) {
    case 0x02FA:
    case 0x02FC:
    case 0x02FB:
    case 0x00F7:
    case 0x0142:
    case 0x06FF:
    // Create has no case for 0x01F9, so that record just takes its slot with the substitute brush.
    case 0x01F9: try { Create(fn, r);
      } catch (const BadRecord&) {
        Object o;
        o.brush = Player::StockBrush(5);
        objects_.Add(std::move(o));  // the slot is taken all the same
      }
      break;
    case 0x012D: Select(r.U16(6)); break;
    case 0x01F0: objects_.Delete(r.U16(6)); break;
    case 0x0234:  // SELECTPALETTE
      if (const Object* o = objects_.Get(r.U16(6))) dc_.SelectPalette(o->palette);
      break;
    case 0x012C: {  // SELECTCLIPREGION
      const Object* o = objects_.Get(r.U16(6));
      dc_.SelectClipLogical(o ? o->region.get() : nullptr);
      break;
    }

    case 0x001E: dc_.SaveDC(); break;
    // Signed, as for RestoreDC, where -1 means the state saved last.
    case 0x0127: dc_.RestoreDC(r.I16(6)); break;
    case 0x0102: dc_.SetBkMode(r.U16(6)); break;
    case 0x0103: dc_.SetMapMode(r.U16(6)); break;
    case 0x0104: dc_.SetRop2(r.U16(6)); break;
    case 0x0106: dc_.SetPolyFillMode(r.U16(6)); break;
    case 0x0201: dc_.SetBkColor(r.U32(6)); break;
    case 0x0209: dc_.SetTextColor(r.U32(6)); break;
    case 0x012E: dc_.SetTextAlign(r.U16(6)); break;
    case 0x0108: dc_.SetTextCharExtra(r.I16(6)); break;
    case 0x020A: dc_.SetTextJustification(r.I16(8), r.I16(6)); break;  // count, then extra
    case 0x020B: dc_.SetWindowOrg(YX(r, 6)); break;
    case 0x020C: dc_.SetWindowExt(YX(r, 6)); break;
    case 0x020D: dc_.SetViewportOrg(YX(r, 6)); break;
    case 0x020E: dc_.SetViewportExt(YX(r, 6)); break;
    case 0x020F: dc_.OffsetWindowOrg(YX(r, 6)); break;
    case 0x0211: dc_.OffsetViewportOrg(YX(r, 6)); break;
    // The record stores the GDI arguments in reverse, y denominator first, so they are read from
    // the back.
    case 0x0410: dc_.ScaleWindowExt(r.I16(12), r.I16(10), r.I16(8), r.I16(6)); break;
    case 0x0412: dc_.ScaleViewportExt(r.I16(12), r.I16(10), r.I16(8), r.I16(6)); break;

    case 0x0214: dc_.MoveTo(YX(r, 6)); break;
    case 0x0213: dc_.LineTo(YX(r, 6)); break;
    case 0x0324: dc_.Polygon(Points(r, 8, static_cast<uint16_t>(r.I16(6)))); break;
    case 0x0325: dc_.Polyline(Points(r, 8, static_cast<uint16_t>(r.I16(6)))); break;
    case 0x0538: {  // POLYPOLYGON: counts, then all the points
      const size_t polys = r.U16(6);
      // Points start behind all the counts. With two polygons of 3 and 4 points they start at 12
      // and 24. A count that leaves the record throws before anything is drawn.
      size_t at = 8 + 2 * polys;
      std::vector<std::vector<PointD>> list;
      for (size_t i = 0; i < polys; ++i) {
        const size_t n = r.U16(8 + 2 * i);
        list.push_back(Points(r, at, n));
        at += 4 * n;
      }
      dc_.PolyPolygon(list);
      break;
    }
    // The comma makes Box fill a and b before they are passed on; the other box records depend on
    // the same order.
    case 0x041B: Box(r, 6, a, b), dc_.Rectangle(a, b); break;
    case 0x0418: Box(r, 6, a, b), dc_.Ellipse(a, b); break;
    case 0x061C: Box(r, 10, a, b), dc_.RoundRect(a, b, YX(r, 6)); break;
    case 0x0817:
    case 0x0830:
    case 0x081A: {
      Box(r, 14, a, b);
      const Player::ArcKind kind = fn == 0x0817 ? Player::kArc : fn == 0x0830 ? Player::kChord : Player::kPie;
      // Stored back to front: the end point at 6, the start point at 10, then the box at 14.
      dc_.Arc(a, b, YX(r, 10), YX(r, 6), kind);
      break;
    }
    case 0x041F: dc_.SetPixel(YX(r, 10), r.U32(6)); break;

    case 0x0416: Box(r, 6, a, b), dc_.IntersectClipRect(a, b); break;
    case 0x0415: Box(r, 6, a, b), dc_.ExcludeClipRect(a, b); break;
    case 0x0220: dc_.OffsetClip(YX(r, 6)); break;
    case 0x0228: {  // FILLREGION: region, brush
      const Object* reg = objects_.Get(r.U16(6));
      const Object* br = objects_.Get(r.U16(8));
      // Indices come from the file and may name an empty slot or an object of another kind, so
      // both parts are tested.
      if (reg && reg->region && br && br->brush) dc_.FillRegion(dc_.LogicalToRegion(reg->region->rects), *br->brush);
      break;
    }
    case 0x012B: {  // PAINTREGION
      const Object* reg = objects_.Get(r.U16(6));
      if (reg && reg->region) dc_.FillRegion(dc_.LogicalToRegion(reg->region->rects), dc_.CurrentBrush());
      break;
    }
    case 0x012A: {  // INVERTREGION
      const Object* reg = objects_.Get(r.U16(6));
      if (reg && reg->region) dc_.InvertRegion(dc_.LogicalToRegion(reg->region->rects));
      break;
    }

    case 0x061D:
    case 0x0940:
    case 0x0922:
    case 0x0B41:
    case 0x0B23:
    case 0x0F43:
    case 0x0D33: Blt(fn, r); break;
    case 0x0521:
    case 0x0A32: Text(fn, r); break;
    default: break;  // records this player does not draw
  }
}

}  // namespace

// A bad header is refused, but damaged records are only reported in info.records, so the caller
// can still learn the size.
Info ExamineWmf(const std::vector<unsigned char>& data) {
  WmfHeader h;
  ReadHeader(data, h);
  Info info;
  info.kind = Kind::kWmf;
  const Frame f = FrameOf(data, h);
  info.width = f.width;
  info.height = f.height;
  // Answers true for every record, so the walk goes on to the end and its result speaks for the
  // whole file.
  info.records = WalkRecords(data, h, [&](unsigned fn, const Record&) {
    if (fn == 0x00F7) info.palette = true;
    return true;
  });
  return info;
}

// info must come from ExamineWmf on the same data with a width and height of at least 1. That also
// means f.w and f.h are above 0, so the divisions below are sound.
void PlayWmf(const std::vector<unsigned char>& data, Buffer& target, const Rect& keep, const Info& info) {
  WmfHeader h;
  ReadHeader(data, h);
  const Frame f = FrameOf(data, h);
  // The picture's logical rectangle fills the image; the player starts with
  // the window and the viewport on it, as a caller playing a metafile into
  // a picture of its own size sets them.
  const double kx = info.width / f.w, ky = info.height / f.h;
  // Moves the rectangle's corner to pixel (0, 0). A box from 100, 2880 units wide at 1440 per
  // inch, is 192 pixels: kx is 1/15, and 100 maps to 100/15 - 100/15 = 0.
  const Xform base{kx, 0, 0, ky, -f.left * kx, -f.top * ky};
  const double per_mm = f.units_per_inch / 25.4;
  Player dc(target, keep, base, {per_mm, per_mm}, info.width);
  // Set before the extents, which GDI heeds only in the isotropic and anisotropic modes.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowOrg({f.left, f.top});
  dc.SetWindowExt({f.w, f.h});
  // With the viewport equal to the window, logical units pass through unchanged and base alone
  // scales to pixels. A file that sets only its own window then still fills the picture.
  dc.SetViewportOrg({f.left, f.top});
  dc.SetViewportExt({f.w, f.h});
  WmfPlayer player(dc);
  const Records records = WalkRecords(data, h, [&](unsigned fn, const Record& r) {
    try {
      player.Play(fn, r);
    } catch (const BadRecord&) {
      // A record whose fields leave it is skipped.
    }
    return true;
  });
  // Done before the walk's result is looked at, so what was drawn ahead of a damaged record is
  // finished first.
  dc.Finish();
  RaiseFor(records);
}

}  // namespace rasteron::metafile
