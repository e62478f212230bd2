// PCX reader and writer.
#include "imaging/pcx/pcx.h"

#include <cstring>
#include <string>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/colconv.h"
#include "imaging/detail/byte_order.h"
#include "imaging/detail/formats.h"
#include "imaging/detail/refuse.h"

namespace rasteron {

// Reads and writes PCX images one scan line at a time. Parse turns the 128-byte header into a
// verdict that TestStream reports and LoadStream insists on before it touches the target. Loading
// then builds a colour table, decodes each line with PCXDecode and stores its visible part as
// 32-bit pixels. Saving runs the other way: header, lines coded by PCXEncode, then a palette
// trailer for 8-bit images. Loading such an image seeks to the end of the stream for that trailer,
// so nothing may follow the image there.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "24-bit rows read the colour bytes of pixels in memory");

namespace {

constexpr int kHeaderSize = 128;
constexpr int kTrailerSize = 769;  // the byte 12 and 256 palette entries

using byte_order::Get16;
using byte_order::Put16;

struct Header {
  int bpp, planes, bpl, info;
  unsigned xmin, ymin;
  int width, height;   // 0 when the window is inverted
  int result;          // as TestStream: 1 readable, -1 a variant not read
  std::string reason;  // for -1: why not
};

// Needs all 128 bytes. Byte 0 is not tested here; both callers compare it with 10 themselves.
Header Parse(const unsigned char* hd) {
  Header h;
  h.bpp = hd[3];
  h.planes = hd[65];
  h.bpl = static_cast<int>(Get16(hd + 66));
  h.info = static_cast<int>(Get16(hd + 68));
  h.xmin = Get16(hd + 4);
  h.ymin = Get16(hd + 6);
  const unsigned xmax = Get16(hd + 8), ymax = Get16(hd + 10);
  // An inverted window would give a size from wrapped arithmetic.
  const bool window = xmax >= h.xmin && ymax >= h.ymin;
  // Both corners belong to the image, hence the + 1: xmin 10 and xmax 19 give width 10. The
  // largest result is 65536.
  h.width = window ? static_cast<int>(xmax - h.xmin + 1) : 0;
  h.height = window ? static_cast<int>(ymax - h.ymin + 1) : 0;
  const bool depth = (h.bpp == 8 && (h.planes == 1 || h.planes == 3)) || (h.bpp == 1 && h.planes >= 1 && h.planes <= 4);
  // A scan line shorter than the width needs would leave pixels without data.
  const int need = h.bpp == 1 ? (h.width + 7) / 8 : h.width;
  // The first test that fails supplies the reason. At 1 bit, width 9 needs (9 + 7) / 8 = 2 bytes a
  // line, so bpl 1 is refused.
  h.result = -1;
  if (hd[2] != 1) h.reason = "encoding " + std::to_string(hd[2]);
  else if (!depth) h.reason = std::to_string(h.bpp) + " bits in " + std::to_string(h.planes) + " planes";
  else if (!window) h.reason = "inverted window";
  else if (h.bpl < need) h.reason = std::to_string(h.bpl) + " bytes a line for width " + std::to_string(h.width);
  else h.result = 1;
  return h;
}

// Also runs for headers with result -1, where images is 0 and the size may be 0.
void Describe(const Header& h, GFXFileDesc* desc) {
  desc->Clear();
  desc->width = h.width;
  desc->height = h.height;
  // One-bit planes together form a palette index, however many there are; only three 8-bit planes
  // hold colours directly.
  desc->indexed = h.bpp == 1 || h.planes == 1;
  desc->color = !(desc->indexed && h.info == 2);
  desc->bits = static_cast<uint8_t>(h.planes * h.bpp);
  desc->sample_bits = 8;
  desc->images = h.result == 1 ? 1 : 0;
}

}  // namespace

PCXFile::PCXFile() : GFXFile("PC PaintBrush PCX", "*.PCX", Depth(1) | Depth(4) | Depth(8) | Depth(24), 0, false, 0) {}

GFXFile* NewPCXFile() {
  static PCXFile file;
  return &file;
}

int PCXFile::TestStream(TInputStream* stream, GFXFileDesc* desc) {
  const int64_t start = stream->Position();
  unsigned char hd[kHeaderSize];
  const int64_t got = stream->ReadUpTo(hd, kHeaderSize);
  // Goes back before any return, so the caller finds the stream where it was even when the header
  // is short.
  stream->Seek(start, soBeginning);
  if (got < kHeaderSize || hd[0] != 10) return 0;
  const Header h = Parse(hd);
  if (desc) Describe(h, desc);
  return h.result;
}

bool PCXFile::LoadStream(Buffer& buf, TInputStream* stream, int, GFXtra32* xtra, GFXFileDesc* desc) {
  const int64_t start = stream->Position();
  unsigned char hd[kHeaderSize];
  stream->ReadBuffer(hd, kHeaderSize);
  const Header h = Parse(hd);
  if (hd[0] != 10) Refuse("manufacturer byte %d", hd[0]);
  if (h.result != 1) Refuse("%s", h.reason.c_str());
  if (desc) Describe(h, desc);

  unsigned lut[256] = {};
  if (h.bpp == 8 && h.planes == 1) {
    // The palette's place is known only from the end of the stream. At least 128 + 769 = 897 bytes
    // are required, so the trailer cannot overlap the header.
    const int64_t end = stream->Seek(0, soEnd);
    if (end - start < kHeaderSize + kTrailerSize) throw EReadError("Stream read error", "no room for the palette");
    stream->Seek(end - kTrailerSize, soBeginning);
    unsigned char trailer[kTrailerSize];
    stream->ReadBuffer(trailer, kTrailerSize);
    if (trailer[0] != 12) Refuse("palette marker %d", trailer[0]);
    if (desc && desc->palette) std::memcpy(desc->palette, trailer + 1, 768);
    BGR24RGB32s(trailer + 1, lut, 256);
    // Back from the trailer to the first scan line, which follows the header.
    stream->Seek(start + kHeaderSize, soBeginning);
  } else if (h.bpp == 1) {
    if (desc && desc->palette) {
      std::memcpy(desc->palette, hd + 16, 48);
      std::memset(desc->palette + 48, 0, 768 - 48);
    }
    // Sixteen entries suffice, as four one-bit planes give indices 0 to 15.
    BGR24RGB32s(hd + 16, lut, 16);
  }

  const Rect keep = PrepareTarget(buf, h.width, h.height);
  // Rows below the kept area are not decoded. Those above it must be, because coded lines vary in
  // length and the start of a later one is unknown.
  const int rows = keep.bottom + 1;
  const int columns = keep.right - keep.left + 1;
  // A scan line holds its planes one after another and is decoded in one go, so a run may cross
  // from one plane into the next.
  const int line_bytes = h.bpl * h.planes;
  std::vector<unsigned char> line(static_cast<size_t>(line_bytes));
  // 1-bit indices are assembled for columns 0..keep.right: planes start at column 0.
  std::vector<unsigned char> index(h.bpp == 1 ? static_cast<size_t>(keep.right + 1) : 0);
  StreamBuf in(stream, 2048);
  bool stopped = false;
  for (int r = 0; r < rows; ++r) {
    try {
      PCXDecode(in, line.data(), line_bytes);
    } catch (EReadError& e) {
      AddReason(e, "file ends in row %d", r);
      throw;
    }
    if (r >= keep.top) {
      unsigned* dst = buf.PixelAt(keep.left, r);
      if (h.bpp == 1) {
        // Plane i contributes the value 1 << i, so plane 0 is the lowest bit. Zeroing first keeps
        // the previous row's bits out of the index.
        std::memset(index.data(), 0, index.size());
        for (int i = 0; i < h.planes; ++i)
          SetBitsb(line.data() + static_cast<size_t>(i) * h.bpl, index.data(), keep.right + 1, 1 << i);
        LUTsd(index.data() + keep.left, dst, columns, lut);
      } else if (h.planes == 1) {
        LUTsd(line.data() + keep.left, dst, columns, lut);
      } else {
        // Planes lie h.bpl bytes apart, not the width, since lines may be padded.
        const unsigned char* red = line.data() + keep.left;
        RGB32(red, red + h.bpl, red + 2 * h.bpl, dst, columns);
      }
    }
    // A cancelled load keeps the rows stored so far and returns false.
    if (PrStep && !Progress(r, rows)) {
      stopped = true;
      break;
    }
  }
  if (xtra) {
    xtra->hot_x = static_cast<int16_t>(h.xmin);
    xtra->hot_y = static_cast<int16_t>(h.ymin);
  }
  return !stopped;
}

// Saves the clip area of buf. Every Refuse comes before the first write, so a refused save leaves
// the stream untouched.
bool PCXFile::SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* save_params, GFXtra32* xtra) {
  const int width = buf.pixels ? buf.Width() : 0;
  const int height = buf.pixels ? buf.Height() : 0;
  const int bits = save_params->bits;
  const int hot_x = xtra ? xtra->hot_x : 0;
  const int hot_y = xtra ? xtra->hot_y : 0;
  // The window's 16-bit corners must give the size back from the hot spot on.
  if (width < 1 || height < 1 || hot_x < 0 || hot_y < 0 || hot_x + width - 1 > 0xFFFF || hot_y + height - 1 > 0xFFFF)
    Refuse("size %dx%d at %d,%d", width, height, hot_x, hot_y);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) Refuse("writes no %d-bit files", bits);

  unsigned char hd[kHeaderSize] = {10, 5, 1};
  Put16(hd + 4, static_cast<unsigned>(hot_x));
  Put16(hd + 6, static_cast<unsigned>(hot_y));
  Put16(hd + 8, static_cast<unsigned>(hot_x + width - 1));
  Put16(hd + 10, static_cast<unsigned>(hot_y + height - 1));
  Put16(hd + 12, 100);
  Put16(hd + 14, 100);
  Put16(hd + 68, 1);
  const unsigned char* palette = save_params->palette;
  int planes, bpl;
  if (bits > 4) {
    hd[3] = 8;
    planes = bits == 8 ? 1 : 3;
    bpl = width;  // odd widths stay odd
    if (bits == 8 && palette) std::memcpy(hd + 16, palette, 48);
  } else {
    hd[3] = 1;
    planes = bits;
    bpl = (width + 7) / 8;
    // At most 16 colours, so the copy stays within bytes 16 to 63 of the header.
    const int colors = save_params->colors < 0 ? 0 : save_params->colors > 16 ? 16 : save_params->colors;
    if (palette) std::memcpy(hd + 16, palette, static_cast<size_t>(colors) * 3);
  }
  if (bpl > 0xFFFF) Refuse("%d bytes a plane", bpl);  // 65536 bytes a plane do not fit the field
  hd[65] = static_cast<unsigned char>(planes);
  Put16(hd + 66, static_cast<unsigned>(bpl));
  stream->WriteBuffer(hd, kHeaderSize);

  std::vector<unsigned char> plane(bits <= 4 ? static_cast<size_t>(bpl) : 0);
  // Worst case: each byte is a lone value of 0xC0 or more and takes two. All planes of a row are
  // gathered here before writing.
  std::vector<unsigned char> out(2 * static_cast<size_t>(bpl) * planes);
  for (int y = 0; y < height; ++y) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(buf.PixelAt(buf.clip.left, buf.clip.top + y));
    int n = 0;
    if (bits <= 4) {
      for (int i = 0; i < planes; ++i) {
        GetBitsb(bytes, plane.data(), width, 1 << i);
        n += PCXEncode(plane.data(), bpl, 1, out.data() + n);
      }
    } else if (bits == 8) {
      // Here the row is read as packed index bytes, one per pixel; the 24-bit branch steps through
      // 4-byte pixels.
      n = PCXEncode(bytes, width, 1, out.data());
    } else {
      // 0x00RRGGBB lies in memory as blue, green, red, top: planes red, green, blue.
      for (int c = 2; c >= 0; --c) n += PCXEncode(bytes + c, width, 4, out.data() + n);
    }
    stream->WriteBuffer(out.data(), n);
    if (PrStep && !Progress(y, height)) return false;
  }
  // Written even without a palette, with entries of zero, because LoadStream refuses an 8-bit file
  // that lacks the marker 12.
  if (bits == 8) {
    unsigned char trailer[kTrailerSize] = {12};
    if (palette) std::memcpy(trailer + 1, palette, 768);
    stream->WriteBuffer(trailer, kTrailerSize);
  }
  return true;
}

}  // namespace rasteron
