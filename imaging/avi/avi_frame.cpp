// Frames of an AVI video stream: uncompressed bitmaps through the bitmap
// decoder, run-length coded frames on an index picture that delta frames
// change, and Motion JPEG through the JPEG reader (one image per frame, or
// one per field of interlaced video).
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "imaging/avi/avi.h"
#include "imaging/base/exception.h"
#include "imaging/bmp/bmp_dib.h"
#include "imaging/colconv.h"
#include "imaging/detail/pixel_rows.h"
#include "imaging/detail/refuse.h"
#include "imaging/jpeg/jpeg_decoder.h"

namespace rasteron {

using namespace codec_rows;

namespace {

// A codec's four characters as text, or its number when they are not printable.
std::string CodecName(uint32_t compression) {
  std::string name;
  for (int k = 0; k < 4; ++k) {
    const char c = static_cast<char>(compression >> (8 * k));
    if (c < 0x20 || c > 0x7E) return std::to_string(compression);
    name += c;
  }
  return name;
}

std::vector<unsigned char> ReadChunk(TStream* s, const AviChunk& c) {
  if (c.offset < 0 || c.offset + c.size > s->Size())
    throw EReadError("Stream read error", "chunk at " + std::to_string(c.offset) + " past the end");
  std::vector<unsigned char> d(c.size);
  s->SetPosition(c.offset);
  s->ReadBuffer(d.data(), c.size);
  return d;
}

// The colour table as of frame `index` (256 entries blue, green, red, 0): the
// stream format's, then the palette changes that come before the frame.
// Entries nobody sets are black.
void TableAt(const AviVideo& v, int index, TStream* s, unsigned char table[1024]) {
  std::memset(table, 0, 1024);
  const unsigned char* f = v.format.data();
  const int64_t header = Get32(f);
  const uint32_t used = Get32(f + 32);
  const int64_t entries = std::min<int64_t>(used ? used : 1u << std::min(v.bits, 8), 256);
  const int64_t have = std::max<int64_t>(0, (static_cast<int64_t>(v.format.size()) - header) / 4);
  std::memcpy(table, f + std::min<int64_t>(header, v.format.size()), static_cast<size_t>(4 * std::min(entries, have)));
  for (int i = 0; i < 256; ++i) table[4 * i + 3] = 0;
  int64_t bytes = 0;  // more than the file holds: an index naming one chunk again and again
  for (const AviPaletteChange& p : v.palette_changes) {
    if (p.from > index) break;
    if ((bytes += p.chunk.size) > s->Size()) Refuse("palette changes of more bytes than the file");
    const std::vector<unsigned char> d = ReadChunk(s, p.chunk);
    // Records of first entry, count (0: 256), flags and the entries red, green, blue, flags.
    for (size_t at = 0; at + 4 <= d.size();) {
      const int first = d[at], count = d[at + 1] ? d[at + 1] : 256;
      if (first + count > 256) Refuse("palette change to entry %d", first + count);
      if (at + 4 + 4 * size_t(count) > d.size()) Refuse("palette change past its chunk");
      for (int k = 0; k < count; ++k) {
        const unsigned char* e = &d[at + 4 + 4 * k];
        unsigned char* t = table + 4 * (first + k);
        t[0] = e[2], t[1] = e[1], t[2] = e[0];
      }
      at += 4 + 4 * size_t(count);
    }
  }
}

// The last frame at or before index that has data (a chunk of size 0 repeats
// the frame before it); -1 when there is none.
int LastWithData(const AviVideo& v, int index) {
  while (index >= 0 && v.frames[index].size == 0) --index;
  return index;
}

// The bitmap decoder's header block for uncompressed frames: the 40-byte
// header, then the masks or a full colour table (as of frame index when s is
// given, else black).
std::vector<unsigned char> RawBlock(const AviVideo& v, TStream* s, int index) {
  std::vector<unsigned char> block(kBmpInfoHeader + 1024, 0);
  std::memcpy(block.data(), v.format.data(), kBmpInfoHeader);
  Put32(block.data(), kBmpInfoHeader);
  if (v.compression == BI_BITFIELDS) {
    if (v.format.size() < kBmpInfoHeader + 12) Refuse("no masks in the stream format");
    std::memcpy(block.data() + kBmpInfoHeader, v.format.data() + kBmpInfoHeader, 12);
    block.resize(kBmpInfoHeader + 12);
  } else if (v.bits <= 8) {
    Put32(block.data() + 16, BI_RGB);
    Put32(block.data() + 32, 0);  // a full table
    if (s) TableAt(v, index, s, block.data() + kBmpInfoHeader);
    block.resize(kBmpInfoHeader + (size_t{4} << v.bits));
  } else {
    Put32(block.data() + 16, BI_RGB);
    block.resize(kBmpInfoHeader);
  }
  return block;
}

bool DecodeRaw(Buffer& buf, TStream* s, const AviVideo& v, int index) {
  const std::vector<unsigned char> block = RawBlock(v, s, index);
  const int j = LastWithData(v, index);
  if (j < 0) {
    ParseDibHeader(block.data(), static_cast<int64_t>(block.size()));
    GFXFile::PrepareTarget(buf, v.width, v.height);
    return true;
  }
  const std::vector<unsigned char> data = ReadChunk(s, v.frames[j]);
  TCustomMemoryStream rows(data.data(), static_cast<int64_t>(data.size()));
  return DecodeDib(buf, block.data(), static_cast<int64_t>(block.size()), &rows, nullptr);
}

bool DecodeRle(Buffer& buf, TStream* s, const AviVideo& v, int index) {
  const bool rle4 = v.codec == AviCodec::kRLE4;
  // Run-length data is stored bottom-up.
  if (static_cast<int32_t>(Get32(v.format.data() + 8)) < 0) Refuse("top-down run-length frames");
  unsigned char table[1024];
  TableAt(v, index, s, table);
  unsigned lut[256];
  for (int i = 0; i < 256; ++i)
    lut[i] = table[4 * i] | unsigned{table[4 * i + 1]} << 8 | unsigned{table[4 * i + 2]} << 16;

  // From the last frame that stands alone up to the one asked for. Those
  // chunks lie apart in the file; more data than the file holds is an index
  // that names chunks again and again.
  int first = index;
  while (first > 0 && !v.frames[first].key) --first;
  int64_t bytes = 0;
  for (int f = first; f <= index; ++f) bytes += v.frames[f].size;
  if (bytes > s->Size()) Refuse("frames %d to %d of more bytes than the file", first, index);
  const Rect keep = GFXFile::PrepareTarget(buf, v.width, v.height);
  const int64_t pixels = int64_t{v.width} * v.height;
  std::unique_ptr<unsigned char[]> canvas(new (std::nothrow) unsigned char[static_cast<size_t>(pixels)]);
  if (!canvas) throw EOutOfMemory("Out of memory");
  std::memset(canvas.get(), 0, static_cast<size_t>(pixels));

  for (int f = first; f <= index; ++f) {
    if (v.frames[f].size == 0) continue;
    const std::vector<unsigned char> data = ReadChunk(s, v.frames[f]);
    ApplyAviRle(data.data(), static_cast<int64_t>(data.size()), rle4, canvas.get(), v.width, v.height);
  }

  if (keep.Empty()) return true;
  const int cols = keep.right - keep.left + 1, rows = keep.bottom - keep.top + 1;
  for (int y = keep.top; y <= keep.bottom; ++y) {
    const unsigned char* row = canvas.get() + int64_t{v.height - 1 - y} * v.width;
    LUTsd(row + keep.left, buf.PixelAt(keep.left, y), cols, lut);
    if (GFXFile::PrStep && !GFXFile::Progress(y - keep.top + 1, rows)) return false;
  }
  return true;
}

// Where the JPEG image that starts at `from` ends (just after its EOI marker),
// found by walking its segments and entropy-coded data; -1 when it does not end.
int64_t JpegEnd(const unsigned char* d, int64_t size, int64_t from) {
  int64_t i = from + 2;  // after SOI
  while (i + 2 <= size) {
    if (d[i] != 0xFF) return -1;
    const int m = d[i + 1];
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (m == 0xD9) return i + 2;
    if (i + 4 > size) return -1;
    const int64_t length = d[i + 2] << 8 | d[i + 3];
    i += 2 + length;
    if (m != 0xDA) continue;
    // Entropy-coded data runs to the next marker that is neither a stuffed 0 nor a restart.
    while (i + 1 < size && !(d[i] == 0xFF && d[i + 1] != 0 && (d[i + 1] < 0xD0 || d[i + 1] > 0xD7))) ++i;
  }
  return -1;
}

// The second image of a frame whose two fields are stored as two JPEG images:
// its start, or -1.
int64_t SecondField(const unsigned char* d, int64_t size) {
  int64_t i = JpegEnd(d, size, 0);
  if (i < 0) return -1;
  for (; i + 1 < size; ++i)
    if (d[i] == 0xFF && d[i + 1] == 0xD8) return i;
  return -1;
}

// Which field holds the top row: the AVI1 segment's polarity 2 says the
// second one; otherwise the first.
bool SecondFieldOnTop(const unsigned char* d, int64_t size) {
  for (int64_t i = 2; i + 9 <= size && d[i] == 0xFF && d[i + 1] != 0xDA;) {
    const int64_t length = d[i + 2] << 8 | d[i + 3];
    if (d[i + 1] == 0xE0 && length >= 7 && std::memcmp(d + i + 4, "AVI1", 4) == 0) return d[i + 8] == 2;
    i += 2 + length;
  }
  return false;
}

bool DecodeMjpeg(Buffer& buf, TStream* s, const AviVideo& v, int index) {
  JPEGHooks hooks;
  hooks.step = [](int64_t done, int64_t total) { return GFXFile::Progress(done, total); };
  const int j = LastWithData(v, index);
  if (j < 0) {
    GFXFile::PrepareTarget(buf, v.width, v.height);
    return true;
  }
  const std::vector<unsigned char> data = ReadChunk(s, v.frames[j]);
  const int64_t size = static_cast<int64_t>(data.size());
  TCustomMemoryStream first(data.data(), size);
  JPEGInfo info;
  if (JPEGTest(&first, &info) == 0) Refuse("frame %d is not JPEG", j);
  const Rect keep = GFXFile::PrepareTarget(buf, v.width, v.height);

  // Interlaced video: two images of half the frame's height, one per field.
  const int64_t second =
      info.height < v.height && 2 * info.height >= v.height - 1 ? SecondField(data.data(), size) : -1;
  if (second < 0) return JPEGDecode(&first, buf, hooks);
  const bool swap = SecondFieldOnTop(data.data(), size);
  TCustomMemoryStream next(data.data() + second, size - second);
  Buffer fields[2];
  if (!JPEGDecode(&first, fields[swap ? 1 : 0], hooks) || !JPEGDecode(&next, fields[swap ? 0 : 1], hooks)) return false;
  if (keep.Empty()) return true;
  for (int y = keep.top; y <= keep.bottom; ++y) {
    const Buffer& f = fields[y & 1];
    const int fy = y / 2;
    if (fy > f.clip.bottom) continue;
    const int cols = std::min(keep.right, f.clip.right) - keep.left + 1;
    if (cols > 0) std::memcpy(buf.PixelAt(keep.left, y), f.PixelAt(keep.left, fy), size_t(cols) * 4);
  }
  return true;
}

}  // namespace

void ApplyAviRle(const unsigned char* d, int64_t size, bool rle4, unsigned char* canvas, int width, int height) {
  int64_t x = 0, y = 0;  // y counts rows from the bottom
  // Places n indices, a and b alternating; a row that is full goes on in the row above.
  auto put = [&](int64_t n, unsigned a, unsigned b) {
    int phase = 0;
    while (n > 0 && y < height) {
      if (x >= width) {
        y += x / width;
        x %= width;
        continue;
      }
      const int64_t take = std::min<int64_t>(n, width - x);
      unsigned char* p = canvas + y * width + x;
      if (a == b) std::memset(p, static_cast<int>(a), static_cast<size_t>(take));
      else
        for (int64_t k = 0; k < take; ++k) p[k] = static_cast<unsigned char>(((k + phase) & 1) ? b : a);
      phase = static_cast<int>((phase + take) & 1);
      x += take;
      n -= take;
    }
  };
  int64_t i = 0;
  while (i + 2 <= size && y < height) {
    const int n = d[i], c = d[i + 1];
    i += 2;
    if (n > 0) {
      if (rle4) put(n, c >> 4, c & 15);
      else put(n, c, c);
    } else if (c == 0) {  // end of line: the rest of the row is kept
      x = 0;
      ++y;
    } else if (c == 1) {  // end of frame
      break;
    } else if (c == 2) {  // delta: right and up, the pixels passed over kept
      if (i + 2 > size) break;
      x += d[i];
      y += d[i + 1];
      i += 2;
    } else {  // c literal indices, in a group of even length
      const int64_t bytes = rle4 ? (c + 1) / 2 : c;
      const int64_t avail = std::min(bytes, size - i);
      for (int64_t k = 0; k < avail; ++k) {
        if (rle4) {
          put(1, d[i + k] >> 4, d[i + k] >> 4);
          if (2 * k + 1 < c) put(1, d[i + k] & 15, d[i + k] & 15);
        } else {
          put(1, d[i + k], d[i + k]);
        }
      }
      i += bytes + (bytes & 1);
    }
  }
}

std::string AviFault(const AviVideo& v) {
  if (v.frames.empty()) return "no frames";
  if (v.frames.size() > INT_MAX) return std::to_string(v.frames.size()) + " frames";
  switch (v.codec) {
    case AviCodec::kRaw:
      // The bitmap decoder's own checks on the header with the stream's row order and masks.
      try {
        if (v.bits > 32) return std::to_string(v.bits) + " bits per pixel";
        const std::vector<unsigned char> block = RawBlock(v, nullptr, 0);
        ParseDibHeader(block.data(), static_cast<int64_t>(block.size()));
        return {};
      } catch (const EInvalidImage& e) {
        return e.Reason();
      }
    case AviCodec::kRLE8:
    case AviCodec::kRLE4:
      return static_cast<int32_t>(Get32(v.format.data() + 8)) > 0 ? "" : "top-down run-length frames";
    case AviCodec::kMJPEG: return {};
    default: return "codec " + CodecName(v.compression) + " at " + std::to_string(v.bits) + " bits";
  }
}

bool DecodeAviFrame(Buffer& buf, TStream* stream, const AviVideo& v, int index) {
  if (index < 0 || index >= static_cast<int64_t>(v.frames.size())) Refuse("frame %d of %zu", index, v.frames.size());
  switch (v.codec) {
    case AviCodec::kRaw: return DecodeRaw(buf, stream, v, index);
    case AviCodec::kRLE8:
    case AviCodec::kRLE4: return DecodeRle(buf, stream, v, index);
    case AviCodec::kMJPEG: return DecodeMjpeg(buf, stream, v, index);
    default: Refuse("codec %s", CodecName(v.compression).c_str());
  }
}

}  // namespace rasteron
