#include "imaging/png/png.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "imaging/base/exception.h"
#include "imaging/colconv.h"
#include "imaging/detail/formats.h"
#include "imaging/detail/refuse.h"
#include "imaging/detail/target_rows.h"
#include "imaging/png/png_filter.h"
#include "imaging/zlib/crc32.h"
#include "imaging/zlib/inflate.h"

namespace rasteron {

namespace png {

std::string Header::Fault() const {
  auto n = [](uint32_t v) { return std::to_string(v); };
  if (compression != 0) return "compression method " + n(compression);
  if (filter != 0) return "filter method " + n(filter);
  if (interlace > 1) return "interlace method " + n(interlace);
  if (width < 1 || width > kMaxChunkLength) return "width " + n(width);
  if (height < 1 || height > kMaxChunkLength) return "height " + n(height);
  bool depth_ok;
  switch (type) {
    case 0: depth_ok = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 3: depth_ok = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2:
    case 4:
    case 6: depth_ok = depth == 8 || depth == 16; break;
    default: return "colour type " + n(type);
  }
  if (!depth_ok) return "depth " + n(depth) + " for colour type " + n(type);
  return {};
}

void Header::Parse(const uint8_t* d) {
  width = GetBE32(d);
  height = GetBE32(d + 4);
  depth = d[8];
  type = d[9];
  compression = d[10];
  filter = d[11];
  interlace = d[12];
}

uint32_t ReadBE32(TStream* stream) {
  uint8_t b[4];
  stream->ReadBuffer(b, 4);
  return GetBE32(b);
}

uint32_t ReadChunkHeader(TStream* stream, char type[4]) {
  uint8_t h[8];
  stream->ReadBuffer(h, 8);
  std::memcpy(type, h + 4, 4);
  const uint32_t length = GetBE32(h);
  // Beyond this a length is no length at all; it would also let a skip run backwards.
  if (length > kMaxChunkLength) Refuse("%s chunk length %u", ChunkName(type).c_str(), length);
  return length;
}

uint32_t FindPNGChunk(TStream* stream, const char* type) {
  try {
    for (;;) {
      char t[4];
      const uint32_t length = ReadChunkHeader(stream, t);
      if (std::memcmp(t, type, 4) == 0) return length;
      stream->Seek(int64_t{length} + 4, soCurrent);  // data and CRC, untested
    }
  } catch (EReadError& e) {
    AddReason(e, "file ends before %s", ChunkName(type).c_str());
    throw;
  }
}

std::string ChunkName(const char type[4]) {
  std::string name(type, 4);
  for (char& c : name)
    if (c < 0x20 || c > 0x7E) c = '?';
  return name;
}

void WritePNGChunk(TStream* stream, const char* type, const void* data, uint32_t length) {
  uint8_t h[8];
  PutBE32(h, length);
  std::memcpy(h + 4, type, 4);
  stream->WriteBuffer(h, 8);
  if (length) stream->WriteBuffer(data, length);
  uint8_t c[4];
  const uint32_t crc = Crc32(0, type, 4);
  PutBE32(c, length ? Crc32(crc, data, length) : crc);
  stream->WriteBuffer(c, 4);
}

}  // namespace png

using namespace png;

namespace {

// Rows of more bytes than this are refused before anything is allocated.
constexpr int64_t kMaxRowBytes = int64_t{1} << 30;
constexpr int64_t kInputSize = 1 << 16;

int64_t ReadUpTo(TStream* s, uint8_t* dst, int64_t n) {
  int64_t got = 0;
  while (got < n) {
    const int64_t k = s->Read(dst + got, n - got);
    if (k <= 0) break;
    got += k;
  }
  return got;
}

bool IsType(const char* t, const char* want) { return std::memcmp(t, want, 4) == 0; }

// The CRC of the next n bytes of the stream, chained on crc.
uint32_t CrcOfNext(TStream* s, int64_t n, uint32_t crc) {
  uint8_t b[4096];
  while (n > 0) {
    const int64_t k = std::min<int64_t>(n, sizeof b);
    s->ReadBuffer(b, k);
    crc = Crc32(crc, b, k);
    n -= k;
  }
  return crc;
}

// Reads the rest of a chunk of `length` bytes whose type is `type` into data
// (length bytes) and tests its CRC.
void ReadChunkData(TStream* s, const char* type, uint8_t* data, uint32_t length) {
  try {
    s->ReadBuffer(data, length);
    if (ReadBE32(s) != Crc32(Crc32(0, type, 4), data, length)) Refuse("bad %s CRC", ChunkName(type).c_str());
  } catch (EReadError& e) {
    AddReason(e, "file ends in %s", ChunkName(type).c_str());
    throw;
  }
}

// Finds IHDR and reads it with the whole of its data; false when it is too
// short or its CRC does not match, with *why (when non-null) saying which.
bool ReadIHDR(TStream* s, Header& h, const char** why = nullptr) {
  const uint32_t length = FindPNGChunk(s, "IHDR");
  const char* fault = nullptr;
  if (length < 13) {
    fault = "short IHDR";
  } else {
    uint8_t d[13];
    try {
      s->ReadBuffer(d, 13);
      const uint32_t crc = CrcOfNext(s, length - 13, Crc32(Crc32(0, "IHDR", 4), d, 13));
      if (ReadBE32(s) != crc) fault = "bad IHDR CRC";
    } catch (EReadError& e) {
      AddReason(e, "file ends in IHDR");
      throw;
    }
    if (!fault) h.Parse(d);
  }
  if (why) *why = fault;
  return !fault;
}

void Describe(GFXFileDesc* desc, const Header& h) {
  desc->width = static_cast<int>(std::min<uint32_t>(h.width, INT_MAX));
  desc->height = static_cast<int>(std::min<uint32_t>(h.height, INT_MAX));
  desc->color = (h.type & 2) != 0;
  desc->indexed = (h.type & 1) != 0;
  desc->bits = static_cast<uint8_t>(std::min(h.BitsPerPixel(), 255));
  desc->sample_bits = h.type == 3 ? 8 : h.depth;
}

// The colour a bKGD or grey/colour tRNS names: a palette index, or samples of
// two bytes each (the high byte at depth 16, else the low byte).
unsigned NamedColour(const uint8_t* d, const Header& h, const unsigned* lut) {
  if (h.type == 3) return lut[d[0]];
  const int hi = h.depth == 16 ? 0 : 1;
  if (h.type & 2) return unsigned{d[hi]} << 16 | unsigned{d[2 + hi]} << 8 | d[4 + hi];
  return lut[d[hi]];
}

// The inflater's input: the data of consecutive IDAT chunks, each CRC-tested
// when the next one is reached. Input ends at the first chunk that is not
// IDAT, or at the end of the file; the inflater then raises if it needed more.
class IdatInflater : public Inflater {
public:
  IdatInflater(TStream* stream, uint32_t length)
      : stream_(stream),
        left_(length),
        crc_(Crc32(0, "IDAT", 4)),
        pos_(stream->Position()),
        buf_(new uint8_t[kInputSize]) {}

  // Where reading has got to in the file, for progress.
  int64_t Position() const { return pos_; }
  // Input ended at a chunk that is not IDAT (rather than at the end of the file).
  bool EndedAtOtherChunk() const { return other_chunk_; }
  // That chunk's type.
  const char* OtherChunk() const { return other_type_; }

  // After the zlib trailer: the rest of the current chunk is read into its CRC,
  // which is tested. Nothing after that chunk is read.
  void EndChunk() {
    if (crc_tested_) return;
    if (truncated_) throw EReadError("Stream read error", "file ends in IDAT");
    try {
      while (left_ > 0) {
        const int64_t k = std::min(left_, kInputSize);
        stream_->ReadBuffer(buf_.get(), k);
        crc_ = Crc32(crc_, buf_.get(), k);
        left_ -= k;
      }
      if (ReadBE32(stream_) != crc_) Refuse("bad IDAT CRC");
    } catch (EReadError& e) {
      AddReason(e, "file ends in IDAT");
      throw;
    }
    crc_tested_ = true;
  }

protected:
  bool Refill() override {
    while (!done_) {
      if (left_ == 0) {
        NextChunk();
        continue;
      }
      const int64_t got = stream_->Read(buf_.get(), std::min(left_, kInputSize));
      if (got <= 0) {
        done_ = truncated_ = true;
        break;
      }
      crc_ = Crc32(crc_, buf_.get(), got);
      left_ -= got;
      pos_ += got;
      SetInput(buf_.get(), got);
      return true;
    }
    return false;
  }

private:
  // Tests the CRC of the used-up chunk and moves on to the next one.
  void NextChunk() {
    uint8_t t[12];
    if (ReadUpTo(stream_, t, 4) < 4) {
      done_ = truncated_ = true;
      return;
    }
    pos_ += 4;
    if (GetBE32(t) != crc_) Refuse("bad IDAT CRC");
    crc_tested_ = true;
    if (ReadUpTo(stream_, t + 4, 8) < 8) {
      done_ = true;  // no chunk follows; the compressed data must have ended
      return;
    }
    pos_ += 8;
    if (!IsType(reinterpret_cast<const char*>(t + 8), "IDAT")) {
      done_ = other_chunk_ = true;
      std::memcpy(other_type_, t + 8, 4);
      return;
    }
    const uint32_t length = GetBE32(t + 4);
    if (length > kMaxChunkLength) Refuse("IDAT chunk length %u", length);
    left_ = length;  // an empty chunk is passed over at the next call
    crc_ = Crc32(0, "IDAT", 4);
    crc_tested_ = false;
  }

  TStream* stream_;
  int64_t left_;  // data bytes of the current chunk not yet read
  uint32_t crc_;  // of the current chunk so far
  int64_t pos_;
  std::unique_ptr<uint8_t[]> buf_;
  bool done_ = false, truncated_ = false, other_chunk_ = false, crc_tested_ = false;
  char other_type_[4] = {};
};

// What becomes of transparency: dropped by the format's load; laid over
// white for icons, which draw their PNG images as a window shows them.
struct Transparency {
  bool over_white = false;
  bool keyed = false;  // a grey or colour tRNS names the transparent colour
  unsigned key = 0;
};

// c over white with alpha a, rounded.
unsigned OverWhite(unsigned c, unsigned a) {
  auto mix = [a](unsigned v) { return (v * a + 255 * (255 - a) + 127) / 255; };
  return mix(c >> 16 & 255) << 16 | mix(c >> 8 & 255) << 8 | mix(c & 255);
}

// Stores pixels i0 .. i0 + n - 1 of an unfiltered row, one every `step`
// pixels of dst.
void StoreRow(const Header& h, const unsigned* lut, const uint8_t* row, int64_t i0, int64_t n, unsigned* dst,
              int64_t step, const Transparency& t) {
  const int depth = h.depth;
  if (t.over_white && (h.type & 4)) {
    // Grey or colour with alpha: the high byte of each sample.
    const int s = depth / 8, bpp = h.BytesPerPixel(), alpha = (h.HasRGB() ? 3 : 1) * s;
    const uint8_t* p = row + i0 * bpp;
    for (int64_t i = 0; i < n; ++i, p += bpp, dst += step)
      *dst = OverWhite(h.HasRGB() ? unsigned{p[0]} << 16 | unsigned{p[s]} << 8 | p[2 * s] : lut[p[0]], p[alpha]);
    return;
  }
  if (t.keyed) {
    StoreRow(h, lut, row, i0, n, dst, step, Transparency{});
    for (int64_t i = 0; i < n; ++i, dst += step)
      if (*dst == t.key) *dst = 0xFFFFFF;
    return;
  }
  if (depth < 8) {
    const unsigned mask = (1u << depth) - 1;
    for (int64_t i = i0; i < i0 + n; ++i, dst += step) {
      const int64_t bit = i * depth;
      *dst = lut[(row[bit >> 3] >> (8 - depth - (bit & 7))) & mask];
    }
    return;
  }
  const int bpp = h.BytesPerPixel();
  const uint8_t* p = row + i0 * bpp;
  if (depth == 8 && step == 1) {
    switch (h.type) {
      case 2: BGR24RGB32s(p, dst, static_cast<int>(n)); return;
      case 6: BGR32RGB32s(reinterpret_cast<const unsigned*>(p), dst, static_cast<int>(n)); return;
      case 0:
      case 3: LUTsd(p, dst, static_cast<int>(n), lut); return;
      default: break;
    }
  }
  const int s = depth / 8;  // bytes per sample; the high one comes first
  if (h.HasRGB()) {
    for (int64_t i = 0; i < n; ++i, p += bpp, dst += step) *dst = unsigned{p[0]} << 16 | unsigned{p[s]} << 8 | p[2 * s];
  } else {
    for (int64_t i = 0; i < n; ++i, p += bpp, dst += step) *dst = lut[p[0]];
  }
}

// Inflates, unfilters and stores the image data that starts with an IDAT
// chunk of `length` bytes.
bool DecodeImage(Buffer& buf, TStream* stream, const Header& h, TargetRows& target, const unsigned* lut,
                 uint32_t length, const Transparency& t) {
  const Rect& keep = target.Keep();
  IdatInflater in(stream, length);
  const int64_t full = h.RowBytes(h.width);
  if (full > kMaxRowBytes) throw EOutOfMemory("Out of memory");
  // Two rows, each starting on a 16-byte boundary so that 32-bit pixels can be read in place.
  const int64_t stride = (full + 15) & ~int64_t{15};
  std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[2 * stride]);
  if (!rows) throw EOutOfMemory("Out of memory");
  uint8_t* cur = rows.get();
  uint8_t* prior = cur + stride;

  const int64_t width = h.width, height = h.height;
  const int bpp = h.BytesPerPixel();
  // Rows below the target's clip are not stored; without interlace they are not even decoded.
  const int64_t last = keep.Empty() ? -1 : keep.bottom;
  const int64_t total = GFXFile::PrStep ? stream->Size() : 0;
  try {
    in.ReadZlibHeader();
    const int passes = h.interlace ? 7 : 1;
    for (int k = 0; k < passes; ++k) {
      const Pass& p = h.interlace ? kAdam7[k] : kSinglePass;
      const int64_t pw = PassWidth(width, p);
      if (pw == 0) continue;
      const int64_t n = h.RowBytes(pw);
      std::memset(prior, 0, n);
      // The pass's pixels inside the clip's columns: i0 .. i1.
      const int64_t i0 = keep.left > p.first_col ? (keep.left - p.first_col + p.col_step - 1) / p.col_step : 0;
      const int64_t i1 =
          keep.right >= p.first_col ? std::min<int64_t>(pw - 1, (keep.right - p.first_col) / p.col_step) : -1;
      for (int64_t y = p.first_row; y < height; y += p.row_step) {
        if (!h.interlace && y > last) return true;
        const int filter = in.NextByte();
        if (filter > 4) Refuse("row filter %d in row %lld", filter, static_cast<long long>(y));
        in.Read(cur, n);
        if (y <= last) {
          PNGUnfilterRow(filter, cur, prior, bpp, n);
          if (y >= keep.top && i1 >= i0) {
            StoreRow(h, lut, cur, i0, i1 - i0 + 1,
                     buf.PixelAt(static_cast<int>(p.first_col + i0 * p.col_step), static_cast<int>(y)), p.col_step, t);
            target.Stored();
          }
          std::swap(cur, prior);
        }
        if (GFXFile::PrStep && !GFXFile::Progress(in.Position(), total)) return false;
      }
    }
    in.Finish();
    in.EndChunk();
  } catch (const EReadError&) {
    // The compressed data ran into another chunk: the file is damaged, not short.
    if (in.EndedAtOtherChunk()) Refuse("image data ends at a %s chunk", ChunkName(in.OtherChunk()).c_str());
    throw;
  }
  return true;
}

}  // namespace

PNGFile::PNGFile()
    : GFXFile("Portable Network Graphics", "*.PNG", Depth(1) | Depth(2) | Depth(4) | Depth(8) | Depth(24), 0, true, 0) {
}

GFXFile* NewPNGFile() {
  static PNGFile file;
  return &file;
}

int PNGFile::TestStream(TInputStream* stream, GFXFileDesc* desc) {
  if (!stream) return 0;
  const int64_t start = stream->Position();
  int result = 0;
  try {
    uint8_t sig[8];
    stream->ReadBuffer(sig, 8);
    if (std::memcmp(sig, kSignature, 8) == 0) {
      result = -1;
      if (desc) {
        desc->Clear();
        Header h;
        if (ReadIHDR(stream, h)) {
          Describe(desc, h);
          if (h.Accepted()) result = 1;
        }
      }
    }
  } catch (const Exception&) {
    // A short or damaged file ends the test with what it had found.
  }
  stream->SetPosition(start);
  if (result != 0 && desc) desc->images = result == 1 ? 1 : 0;
  return result;
}

namespace {

bool LoadPNG(Buffer& buf, TStream* stream, GFXtra32* xtra, GFXFileDesc* desc, bool over_white) {
  uint8_t sig[8];
  if (ReadUpTo(stream, sig, 8) < 8) throw EReadError("Stream read error", "file ends in the signature");
  if (std::memcmp(sig, kSignature, 8) != 0) Refuse("no PNG signature");
  Header h;
  const char* why = nullptr;
  if (!ReadIHDR(stream, h, &why)) Refuse("%s", why);
  const std::string fault = h.Fault();
  if (!fault.empty()) Refuse("%s", fault.c_str());
  if (desc) {
    desc->Clear();
    Describe(desc, h);
    desc->images = 1;
  }
  // Interlaced passes store scattered pixels.
  TargetRows target(buf, static_cast<int>(h.width), static_cast<int>(h.height),
                    h.interlace ? TargetRows::kAnyOrder : TargetRows::kTopDown);

  // Palette entries, or grey levels for grey images; entries a file does not name stay black.
  unsigned lut[256] = {};
  if (h.type == 3) {
    const uint32_t length = FindPNGChunk(stream, "PLTE");
    if (length % 3 != 0 || length > 768) Refuse("PLTE of %u bytes", length);
    uint8_t pal[768];
    uint32_t crc;
    try {
      stream->ReadBuffer(pal, length);
      if (desc && desc->palette) {
        std::memcpy(desc->palette, pal, length);
        std::memset(desc->palette + length, 0, 768 - size_t{length});
      }
      BGR24RGB32s(pal, lut, static_cast<int>(length / 3));
      crc = ReadBE32(stream);
    } catch (EReadError& e) {
      AddReason(e, "file ends in PLTE");
      throw;
    }
    if (crc != Crc32(Crc32(0, "PLTE", 4), pal, length)) Refuse("bad PLTE CRC");
  } else if (!(h.type & 2)) {
    const int levels = 1 << std::min<int>(h.depth, 8);
    const unsigned scale = 255 / (levels - 1);
    for (int i = 0; i < levels; ++i) lut[i] = static_cast<unsigned>(i) * scale * 0x010101u;
  }

  bool transparent = false;
  Transparency t;
  t.over_white = over_white;
  for (;;) {
    char type[4];
    uint32_t length;
    try {
      length = ReadChunkHeader(stream, type);
    } catch (EReadError& e) {
      AddReason(e, "file ends before IDAT");
      throw;
    }
    if (IsType(type, "bKGD") && xtra && !transparent) {
      if (length > 6) Refuse("bKGD of %u bytes", length);
      uint8_t d[6] = {};
      ReadChunkData(stream, type, d, length);
      xtra->back_color = NamedColour(d, h, lut);
    } else if (IsType(type, "tRNS")) {
      if (h.type == 3) {
        if (length > 256) Refuse("tRNS of %u bytes", length);
        uint8_t alpha[256];
        ReadChunkData(stream, type, alpha, length);
        if (over_white)
          for (uint32_t i = 0; i < length; ++i) lut[i] = OverWhite(lut[i], alpha[i]);
        // Only a fully transparent entry counts, and only the first one.
        const uint8_t* zero = std::find(alpha, alpha + length, 0);
        if (zero != alpha + length) {
          transparent = true;
          if (desc) desc->transparent = true;
          if (xtra) xtra->back_color = lut[zero - alpha];
        }
      } else {
        if (length > 6) Refuse("tRNS of %u bytes", length);
        uint8_t d[6] = {};
        ReadChunkData(stream, type, d, length);
        transparent = true;
        if (desc) desc->transparent = true;
        if (xtra) xtra->back_color = NamedColour(d, h, lut);
        t.keyed = over_white;
        t.key = NamedColour(d, h, lut);
      }
    } else if (IsType(type, "IDAT")) {
      if (desc && h.interlace) desc->interlaced = true;
      return DecodeImage(buf, stream, h, target, lut, length, t);
    } else {
      stream->Seek(int64_t{length} + 4, soCurrent);
    }
  }
}

}  // namespace

bool PNGFile::LoadStream(Buffer& buf, TInputStream* stream, int, GFXtra32* xtra, GFXFileDesc* desc) {
  return LoadPNG(buf, stream, xtra, desc, false);
}

bool PNGDecodeOverWhite(Buffer& buf, TStream* stream) { return LoadPNG(buf, stream, nullptr, nullptr, true); }

}  // namespace rasteron
