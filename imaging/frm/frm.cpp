#include "imaging/frm/frm.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/base/streambuf.h"
#include "imaging/detail/formats.h"
#include "imaging/detail/refuse.h"
#include "imaging/detail/target_rows.h"

namespace rasteron {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "version 4 rows are the pixels as they lie in memory");

// The pixel converters are the codec's own: rows are expanded in place from
// the tail of the target row, which needs each pixel read before its slot is
// written, and version 1 drops bit 15 where the shared 5-5-5 row converter keeps it.
namespace {

constexpr int kPixelSize[5] = {2, 2, 4, 3, 4};
constexpr int kBits[5] = {16, 16, 32, 24, 32};
constexpr int kSampleBits[5] = {4, 5, 8, 8, 8};
constexpr int kTrailerSize[5] = {8, 8, 12, 10, 12};

inline unsigned Word(const unsigned char* p) { return p[0] | unsigned{p[1]} << 8; }
inline unsigned Long(const unsigned char* p) { return Word(p) | Word(p + 2) << 16; }
inline void PutWord(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutLong(unsigned char* p, unsigned v) {
  PutWord(p, v);
  PutWord(p + 2, v >> 16);
}

// 4-bit red in bits 0-3, green 4-7, blue 8-11, each widened to 8 bits.
inline unsigned Colour12(unsigned w) { return (w & 0xF) * 17 << 16 | (w >> 4 & 0xF) * 17 << 8 | (w >> 8 & 0xF) * 17; }

// Version 0: a 12-bit colour, or from 0x4000 up a marked entry that the
// program keeps in the red and green bytes with a flag in the top byte.
inline unsigned Pix12(unsigned w) {
  if (w < 0x4000) return Colour12(w);
  return ((w & 0x80) ? 0x20000000u : 0x10000000u) | ((w >> 8) - 0x40) << 16 | (w & 0x7F) << 8;
}

// Version 1: 5-5-5; bit 15 carries nothing.
inline unsigned Colour15(unsigned w) {
  const unsigned r = w >> 10 & 31, g = w >> 5 & 31, b = w & 31;
  return (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
}

inline unsigned RGBBytes(const unsigned char* p) { return unsigned{p[0]} << 16 | unsigned{p[1]} << 8 | p[2]; }

// Reads n pixels of the version's layout from the file and turns them into
// pixels at dst. The packed bytes go to the tail of dst's own memory and are
// expanded forward: pixel i is read before any write can reach it.
void ReadPixels(StreamBuf& in, int version, unsigned* dst, int n) {
  auto* bytes = reinterpret_cast<unsigned char*>(dst);
  switch (version) {
    case 0:
    case 1: {
      const unsigned char* src = bytes + 2 * static_cast<size_t>(n);
      in.Read(bytes + 2 * static_cast<size_t>(n), 2 * n);
      if (version == 0)
        for (int i = 0; i < n; ++i) dst[i] = Pix12(Word(src + 2 * i));
      else
        for (int i = 0; i < n; ++i) dst[i] = Colour15(Word(src + 2 * i));
      break;
    }
    case 2:
      in.Read(bytes, 4 * n);
      for (int i = 0; i < n; ++i) {
        const unsigned char* p = bytes + 4 * static_cast<size_t>(i);
        dst[i] = unsigned{p[3]} << 24 | RGBBytes(p);
      }
      break;
    case 3: {
      const unsigned char* src = bytes + n;
      in.Read(bytes + n, 3 * n);
      for (int i = 0; i < n; ++i) dst[i] = RGBBytes(src + 3 * static_cast<size_t>(i));
      break;
    }
    default: in.Read(bytes, 4 * n); break;
  }
}

void DecodeTrailer(int version, const unsigned char* t, GFXtra32& xtra) {
  xtra.hot_x = static_cast<int16_t>(Word(t));
  xtra.hot_y = static_cast<int16_t>(Word(t + 2));
  switch (version) {
    case 0:
      xtra.draw_color = Colour12(Word(t + 4));
      xtra.back_color = Colour12(Word(t + 6));
      break;
    case 1:
      xtra.draw_color = Colour15(Word(t + 4));
      xtra.back_color = Colour15(Word(t + 6));
      break;
    case 2:
      xtra.draw_color = unsigned{t[7]} << 24 | RGBBytes(t + 4);
      xtra.back_color = unsigned{t[11]} << 24 | RGBBytes(t + 8);
      break;
    case 3:
      xtra.draw_color = RGBBytes(t + 4);
      xtra.back_color = RGBBytes(t + 7);
      break;
    default:
      xtra.draw_color = Long(t + 4);
      xtra.back_color = Long(t + 8);
      break;
  }
}

void Describe(GFXFileDesc* desc, const unsigned char* h, int64_t got, int result) {
  if (!desc) return;
  desc->Clear();
  if (got >= 8) {
    desc->width = static_cast<int>(Word(h + 4));
    desc->height = static_cast<int>(Word(h + 6));
  }
  desc->color = true;
  if (result == 1) {
    desc->bits = static_cast<uint8_t>(kBits[h[3]]);
    desc->sample_bits = static_cast<uint8_t>(kSampleBits[h[3]]);
    desc->images = 1;
  }
}

// The trailer lies behind every row, kept or not; when it is cut short the record stays.
void ReadTrailer(GFXFile::TInputStream* stream, int version, int64_t data_end, GFXtra32& xtra) {
  unsigned char t[12];
  stream->SetPosition(data_end);
  if (stream->ReadUpTo(t, kTrailerSize[version]) == kTrailerSize[version]) DecodeTrailer(version, t, xtra);
}

}  // namespace

FRMFile::FRMFile() : GFXFile("Dorvain Frame", "*.FRM", Depth(24) | Depth(32), 0, false, 0) {}

GFXFile* NewFRMFile() {
  static FRMFile file;
  return &file;
}

int FRMFile::TestStream(TInputStream* stream, GFXFileDesc* desc) {
  const int64_t start = stream->Position();
  unsigned char h[8];
  const int64_t got = stream->ReadUpTo(h, 8);
  stream->SetPosition(start);
  if (got < 4 || std::memcmp(h, "FRM", 3) != 0) return 0;
  const int result = h[3] < 5 ? 1 : -1;
  Describe(desc, h, got, result);
  return result;
}

bool FRMFile::LoadStream(Buffer& buf, TInputStream* stream, int, GFXtra32* xtra, GFXFileDesc* desc) {
  unsigned char h[8];
  const int64_t got = stream->ReadUpTo(h, 8);
  if (got < 4) throw EReadError("Stream read error", "file ends in the header");
  if (std::memcmp(h, "FRM", 3) != 0) Refuse("no FRM signature");
  if (h[3] >= 5) Refuse("version %d", h[3]);
  if (got < 8) throw EReadError("Stream read error", "file ends in the header");
  Describe(desc, h, 8, 1);
  const int version = h[3];
  const int width = static_cast<int>(Word(h + 4)), height = static_cast<int>(Word(h + 6));
  const int64_t data_end = 8 + int64_t{width} * kPixelSize[version] * height;
  if (width == 0 || height == 0) {
    // What an empty buffer saves: it loads as one, and a target with pixels is left as it is.
    if (xtra) ReadTrailer(stream, version, data_end, *xtra);
    return true;
  }
  TargetRows target(buf, width, height, TargetRows::kTopDown);
  const Rect keep = target.Keep();

  const int pixel = kPixelSize[version];
  const int64_t row_bytes = int64_t{width} * pixel;
  if (!keep.Empty()) {
    const int64_t total = PrStep ? stream->Size() : 0;
    const int n = keep.right - keep.left + 1;
    const int before = keep.left * pixel;
    const int after = static_cast<int>(row_bytes) - before - n * pixel;
    int64_t pos = 8 + keep.top * row_bytes;  // rows above the target's clip are not read
    stream->SetPosition(pos);
    StreamBuf in(stream, 1 << 16);
    for (int y = keep.top; y <= keep.bottom; ++y) {
      // A row cut short is not counted, so it is cleared with the rows not read.
      try {
        in.Skip(before);
        ReadPixels(in, version, buf.PixelAt(keep.left, y), n);
      } catch (EReadError& e) {
        AddReason(e, "file ends in row %d", y);
        throw;
      }
      target.Stored();
      // The last row's tail is only read past when it is there: rows below
      // the clip and a missing trailer are not an error.
      if (y < keep.bottom) in.Skip(after);
      pos += row_bytes;
      if (PrStep && !Progress(pos, total)) return false;
    }
  }
  if (xtra) ReadTrailer(stream, version, data_end, *xtra);
  return true;
}

bool FRMFile::SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* save_params, GFXtra32* xtra) {
  const int version = save_params && save_params->bits == 24 ? 3 : 4;
  const int width = buf.pixels ? buf.Width() : 0, height = buf.pixels ? buf.Height() : 0;
  // The header holds 16-bit sizes; a larger image cannot be described.
  if (width > 65535 || height > 65535) Refuse("size %dx%d", width, height);

  unsigned char h[8] = {'F', 'R', 'M', static_cast<unsigned char>(version)};
  PutWord(h + 4, static_cast<unsigned>(width));
  PutWord(h + 6, static_cast<unsigned>(height));
  stream->WriteBuffer(h, 8);

  if (height > 0) {
    const size_t row_bytes = static_cast<size_t>(width) * (version == 3 ? 3 : 4);
    // Rows are gathered into blocks so small rows do not cost a write each.
    std::vector<unsigned char> block(std::max<size_t>(row_bytes, 1 << 16));
    size_t used = 0;
    for (int i = 0; i < height; ++i) {
      if (used + row_bytes > block.size()) {
        stream->WriteBuffer(block.data(), static_cast<int64_t>(used));
        used = 0;
      }
      const unsigned* row = buf.PixelAt(buf.clip.left, buf.clip.top + i);
      unsigned char* out = block.data() + used;
      if (version == 4) {
        std::memcpy(out, row, row_bytes);
      } else {
        for (int x = 0; x < width; ++x, out += 3) {
          out[0] = static_cast<unsigned char>(row[x] >> 16);
          out[1] = static_cast<unsigned char>(row[x] >> 8);
          out[2] = static_cast<unsigned char>(row[x]);
        }
      }
      used += row_bytes;
      if (PrStep && !Progress(i, height)) return false;
    }
    stream->WriteBuffer(block.data(), static_cast<int64_t>(used));
  }

  if (xtra) {
    unsigned char t[12];
    PutWord(t, static_cast<uint16_t>(xtra->hot_x));
    PutWord(t + 2, static_cast<uint16_t>(xtra->hot_y));
    if (version == 3) {
      const unsigned c[2] = {xtra->draw_color, xtra->back_color};
      for (int k = 0; k < 2; ++k) {
        t[4 + 3 * k] = static_cast<unsigned char>(c[k] >> 16);
        t[5 + 3 * k] = static_cast<unsigned char>(c[k] >> 8);
        t[6 + 3 * k] = static_cast<unsigned char>(c[k]);
      }
    } else {
      PutLong(t + 4, xtra->draw_color);
      PutLong(t + 8, xtra->back_color);
    }
    stream->WriteBuffer(t, kTrailerSize[version]);
  }
  return true;
}

}  // namespace rasteron
