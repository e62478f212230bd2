// The AVI container: RIFF 'AVI ' with its header list, the stream lists,
// the movie lists (also in the 'AVIX' extensions of large files) and the
// indexes. Every size read from the file is bounded by the file before
// anything is allocated or read by it.
#include <algorithm>
#include <cstring>
#include <string>

#include "imaging/avi/avi.h"
#include "imaging/base/exception.h"
#include "imaging/bmp/bmp_dib.h"
#include "imaging/detail/pixel_rows.h"
#include "imaging/detail/refuse.h"

namespace rasteron {

using namespace codec_rows;

namespace {

constexpr uint32_t FourCC(const char* s) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

constexpr uint32_t kAvi = FourCC("AVI "), kAvix = FourCC("AVIX"), kRiff = FourCC("RIFF"), kList = FourCC("LIST");
constexpr uint32_t kKeyFrame = 0x10;      // index flag
constexpr uint32_t kIndexList = 0x01;     // index flag: the entry is a list
constexpr uint32_t kNotKey = 0x80000000;  // OpenDML entry size bit
constexpr int64_t kMaxFormat = 1 << 20;   // stream formats beyond this are damage

// A chunk's header: its id and the range of its data.
struct Chunk {
  uint32_t id = 0;
  int64_t data = 0, size = 0;
  int64_t end = 0;   // data + size, clamped to the enclosing list
  int64_t next = 0;  // where the next chunk starts (data padded to even)
};

class Reader {
public:
  explicit Reader(TStream* s) : s_(s), start_(s->Position()), end_(s->Size()) {}

  int64_t Start() const { return start_; }
  int64_t End() const { return end_; }

  // The chunk at pos inside [pos, limit); false when no whole header fits.
  bool ChunkAt(int64_t pos, int64_t limit, Chunk& c) {
    if (pos + 8 > limit) return false;
    unsigned char h[8];
    Read(pos, h, 8);
    c.id = Get32(h);
    c.data = pos + 8;
    c.size = Get32(h + 4);
    c.end = std::min(c.data + c.size, limit);
    c.next = c.data + c.size + (c.size & 1);
    return true;
  }

  uint32_t Word(int64_t pos) {
    unsigned char b[4];
    Read(pos, b, 4);
    return Get32(b);
  }

  void Read(int64_t pos, void* dst, int64_t n) {
    if (pos < start_ || n < 0 || pos + n > end_)
      throw EReadError("Stream read error", std::to_string(n) + " bytes at " + std::to_string(pos) + " past the end");
    s_->SetPosition(pos);
    s_->ReadBuffer(dst, n);
  }

private:
  TStream* s_;
  int64_t start_, end_;
};

// Chunk ids of stream n: the two digits, then the kind.
bool IsStreamChunk(uint32_t id, int n, const char* kind) {
  const char d[2] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  return (id & 0xFF) == uint8_t(d[0]) && (id >> 8 & 0xFF) == uint8_t(d[1]) && (id >> 16 & 0xFF) == uint8_t(kind[0]) &&
         (id >> 24) == uint8_t(kind[1]);
}
bool IsFrameChunk(uint32_t id, int n) { return IsStreamChunk(id, n, "dc") || IsStreamChunk(id, n, "db"); }
bool IsPaletteChunk(uint32_t id, int n) { return IsStreamChunk(id, n, "pc"); }

AviCodec CodecOf(uint32_t compression, int bits) {
  switch (compression) {
    case BI_RGB:
    case BI_BITFIELDS:
    case FourCC("DIB "):
    case FourCC("RGB "):
    case FourCC("RAW "): return AviCodec::kRaw;
    case BI_RLE8: return bits == 8 ? AviCodec::kRLE8 : AviCodec::kNone;
    case BI_RLE4: return bits == 4 ? AviCodec::kRLE4 : AviCodec::kNone;
    case FourCC("RLE8"): return bits == 8 ? AviCodec::kRLE8 : AviCodec::kNone;
    case FourCC("RLE4"): return bits == 4 ? AviCodec::kRLE4 : AviCodec::kNone;
    case FourCC("RLE "):
    case FourCC("mrle"): return bits == 8 ? AviCodec::kRLE8 : bits == 4 ? AviCodec::kRLE4 : AviCodec::kNone;
    case FourCC("MJPG"):
    case FourCC("mjpg"):
    case FourCC("AVRn"):
    case FourCC("AVDJ"):
    case FourCC("dmb1"):
    case FourCC("JPEG"):
    case FourCC("jpeg"): return AviCodec::kMJPEG;
    default: return AviCodec::kNone;
  }
}

struct Layout {
  int streams = 0;    // stream lists seen
  int64_t indx = -1;  // the video stream's OpenDML index chunk (its data), or -1
  int64_t indx_end = 0;
  int64_t idx1 = -1, idx1_end = 0;
  struct Movi {
    int64_t list = 0;  // where the list's type code lies: the base of relative offsets
    int64_t end = 0;
  };
  std::vector<Movi> movies;
};

void ReadStreamList(Reader& r, int64_t pos, int64_t end, AviVideo& v, Layout& l) {
  const int number = l.streams++;
  if (v.stream >= 0) return;
  bool video = false;
  int64_t indx = -1, indx_end = 0;
  std::vector<unsigned char> format;
  Chunk c;
  for (; r.ChunkAt(pos, end, c); pos = c.next) {
    if (c.id == FourCC("strh") && c.end - c.data >= 4) {
      video = r.Word(c.data) == FourCC("vids");
    } else if (c.id == FourCC("strf")) {
      if (c.end - c.data > kMaxFormat) Refuse("stream format of %lld bytes", static_cast<long long>(c.end - c.data));
      format.resize(static_cast<size_t>(c.end - c.data));
      r.Read(c.data, format.data(), c.end - c.data);
    } else if (c.id == FourCC("indx")) {
      indx = c.data;
      indx_end = c.end;
    }
  }
  if (!video) return;
  v.stream = number;
  v.format = std::move(format);
  l.indx = indx;
  l.indx_end = indx_end;
}

void ReadHeaderList(Reader& r, int64_t pos, int64_t end, AviVideo& v, Layout& l) {
  Chunk c;
  for (; r.ChunkAt(pos, end, c); pos = c.next)
    if (c.id == kList && c.end - c.data >= 4 && r.Word(c.data) == FourCC("strl"))
      ReadStreamList(r, c.data + 4, c.end, v, l);
}

// The chunks of a RIFF form: the header list (first form only), movie lists, idx1.
void ReadForm(Reader& r, int64_t pos, int64_t end, bool first, AviVideo& v, Layout& l) {
  Chunk c;
  for (; r.ChunkAt(pos, end, c); pos = c.next) {
    if (c.id == kList && c.end - c.data >= 4) {
      const uint32_t type = r.Word(c.data);
      if (type == FourCC("hdrl") && first) ReadHeaderList(r, c.data + 4, c.end, v, l);
      else if (type == FourCC("movi")) l.movies.push_back({c.data, c.end});
    } else if (c.id == FourCC("idx1") && first) {
      l.idx1 = c.data;
      l.idx1_end = c.end;
    }
  }
}

// One OpenDML index of chunks: header at pos (after the chunk header), entries after it.
bool ReadChunkIndex(Reader& r, int64_t pos, int64_t end, const AviVideo& v, std::vector<AviChunk>& frames) {
  if (end - pos < 24) return false;
  unsigned char h[24];
  r.Read(pos, h, 24);
  const int longs = Get16(h), subtype = h[2], type = h[3];
  const int64_t count = Get32(h + 4);
  const uint32_t id = Get32(h + 8);
  const int64_t base = static_cast<int64_t>(Get32(h + 12) | uint64_t{Get32(h + 16)} << 32);
  if (longs != 2 || subtype != 0 || type != 1 || count > (end - pos - 24) / 8) return false;
  if (IsPaletteChunk(id, v.stream)) return true;
  if (!IsFrameChunk(id, v.stream) || base < 0 || base > r.End()) return false;
  // Every frame has a chunk header of 8 bytes in the file: more entries than
  // that are indexes repeated by damage.
  if (static_cast<int64_t>(frames.size()) + count > r.End() / 8) return false;
  std::vector<unsigned char> e(static_cast<size_t>(count * 8));
  r.Read(pos + 24, e.data(), count * 8);
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t size = Get32(&e[8 * i + 4]);
    frames.push_back({r.Start() + base + Get32(&e[8 * i]), size & ~kNotKey, !(size & kNotKey)});
  }
  return true;
}

// The OpenDML index: an index of indexes (or, rarely, of chunks itself).
bool ReadOpenDmlIndex(Reader& r, const Layout& l, const AviVideo& v, std::vector<AviChunk>& frames) {
  if (l.indx_end - l.indx < 24) return false;
  unsigned char h[24];
  r.Read(l.indx, h, 24);
  const int longs = Get16(h), subtype = h[2], type = h[3];
  if (type == 1) return ReadChunkIndex(r, l.indx, l.indx_end, v, frames);
  const int64_t count = Get32(h + 4);
  if (type != 0 || longs != 4 || subtype != 0 || count > (l.indx_end - l.indx - 24) / 16) return false;
  std::vector<unsigned char> e(static_cast<size_t>(count * 16));
  r.Read(l.indx + 24, e.data(), count * 16);
  for (int64_t i = 0; i < count; ++i) {
    const uint64_t at = Get32(&e[16 * i]) | uint64_t{Get32(&e[16 * i + 4])} << 32;
    if (at > static_cast<uint64_t>(r.End())) return false;
    Chunk c;
    if (!r.ChunkAt(r.Start() + static_cast<int64_t>(at), r.End(), c)) return false;
    if (!ReadChunkIndex(r, c.data, c.end, v, frames)) return false;
  }
  return !frames.empty();
}

// idx1: entries id, flags, offset, size; offsets count from the first movie
// list's type code or, in some writers, from the start of the file.
bool ReadOldIndex(Reader& r, const Layout& l, AviVideo& v) {
  if (l.idx1 < 0 || l.movies.empty()) return false;
  const int64_t count = (l.idx1_end - l.idx1) / 16;
  int64_t base = -1;
  std::vector<unsigned char> e;
  constexpr int64_t kBlock = 4096;
  for (int64_t first = 0; first < count; first += kBlock) {
    const int64_t n = std::min(kBlock, count - first);
    e.resize(static_cast<size_t>(n * 16));
    r.Read(l.idx1 + first * 16, e.data(), n * 16);
    for (int64_t i = 0; i < n; ++i) {
      const unsigned char* p = &e[16 * i];
      const uint32_t id = Get32(p), flags = Get32(p + 4);
      const bool frame = IsFrameChunk(id, v.stream), palette = IsPaletteChunk(id, v.stream);
      if ((!frame && !palette) || (flags & kIndexList)) continue;
      const int64_t offset = Get32(p + 8);
      if (base < 0) {
        // The first entry of the stream tells which base its offsets have.
        for (int64_t b : {l.movies[0].list, r.Start()}) {
          Chunk c;
          if (r.ChunkAt(b + offset, r.End(), c) && c.id == id) {
            base = b;
            break;
          }
        }
        if (base < 0) return false;
      }
      const AviChunk chunk{base + offset + 8, Get32(p + 12), (flags & kKeyFrame) != 0};
      if (frame) v.frames.push_back(chunk);
      else v.palette_changes.push_back({static_cast<int64_t>(v.frames.size()), chunk});
    }
  }
  return !v.frames.empty();
}

// The chunks of the stream found in a movie list (and the 'rec ' lists in it,
// which do not nest). Without an index no frame is known to stand alone but
// the first.
void ScanMovie(Reader& r, int64_t pos, int64_t end, AviVideo& v, bool in_rec = false) {
  Chunk c;
  for (; r.ChunkAt(pos, end, c); pos = c.next) {
    if (c.id == kList) {
      if (!in_rec && c.end - c.data >= 4 && r.Word(c.data) == FourCC("rec ")) ScanMovie(r, c.data + 4, c.end, v, true);
      continue;
    }
    // A chunk cut off by the end of its list (or of the file) is not a frame.
    if (c.data + c.size > end) break;
    const AviChunk chunk{c.data, static_cast<uint32_t>(c.size), v.frames.empty()};
    if (IsFrameChunk(c.id, v.stream)) v.frames.push_back(chunk);
    else if (IsPaletteChunk(c.id, v.stream))
      v.palette_changes.push_back({static_cast<int64_t>(v.frames.size()), chunk});
  }
}

}  // namespace

bool ReadAvi(TStream* stream, AviVideo& v) {
  v = AviVideo{};
  Reader r(stream);
  const int64_t start = r.Start();
  if (r.End() - start < 12) return false;
  unsigned char h[12];
  r.Read(start, h, 12);
  if (Get32(h) != kRiff || Get32(h + 8) != kAvi) return false;

  Layout l;
  // The first form, then the extension forms that follow it.
  int64_t pos = start;
  for (bool first = true;; first = false) {
    Chunk form;
    if (!r.ChunkAt(pos, r.End(), form) || form.id != kRiff || form.end - form.data < 4) break;
    const uint32_t type = r.Word(form.data);
    if (type != (first ? kAvi : kAvix)) break;
    // A form size of 0 (a writer that never came back to it) runs to the end of the file.
    const int64_t end = form.end == form.data ? r.End() : form.end;
    ReadForm(r, form.data + 4, end, first, v, l);
    pos = form.end == form.data ? r.End() : form.next;
  }
  if (v.stream < 0) return true;

  // The format: a bitmap header of 40 bytes or more.
  if (v.format.size() < kBmpInfoHeader) Refuse("stream format of %zu bytes", v.format.size());
  if (Get32(v.format.data()) < kBmpInfoHeader) Refuse("bitmap header size %u", Get32(v.format.data()));
  const unsigned char* f = v.format.data();
  const int32_t width = static_cast<int32_t>(Get32(f + 4)), height = static_cast<int32_t>(Get32(f + 8));
  if (width <= 0) Refuse("width %d", width);
  if (height == 0 || height == INT32_MIN) Refuse("height %d", height);
  v.width = width;
  v.height = height < 0 ? -height : height;
  v.bits = Get16(f + 14);
  v.compression = Get32(f + 16);
  v.codec = CodecOf(v.compression, v.bits);

  std::vector<AviChunk> odml;
  if (l.indx >= 0) {
    try {
      if (ReadOpenDmlIndex(r, l, v, odml)) v.frames = std::move(odml);
    } catch (const EReadError&) {
      // A damaged OpenDML index: the other index or the movie lists still tell the frames.
    }
  }
  if (v.frames.empty()) {
    v.palette_changes.clear();
    // idx1 covers the first movie list; the lists of extension forms are scanned.
    size_t from = 1;
    if (!ReadOldIndex(r, l, v)) {
      v.frames.clear();
      v.palette_changes.clear();
      from = 0;
    }
    for (size_t i = from; i < l.movies.size(); ++i) ScanMovie(r, l.movies[i].list + 4, l.movies[i].end, v);
  }
  return true;
}

}  // namespace rasteron
