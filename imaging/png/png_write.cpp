// The PNG writer: palette images of 1, 2, 4 and 8 bits from the index image
// the front end makes, and 24-bit colour, optionally interlaced.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/base/exception.h"
#include "imaging/colconv.h"
#include "imaging/detail/refuse.h"
#include "imaging/png/png.h"
#include "imaging/png/png_filter.h"
#include "imaging/zlib/crc32.h"
#include "imaging/zlib/deflate.h"

namespace rasteron {

using namespace png;

namespace {

// The memory is not cleared. The nothrow form returns null on failure, which is turned into the
// library's own exception here.
std::unique_ptr<uint8_t[]> Allocate(int64_t bytes) {
  std::unique_ptr<uint8_t[]> p(new (std::nothrow) uint8_t[bytes]);
  if (!p) throw EOutOfMemory("Out of memory");
  return p;
}

}  // namespace

namespace png {

// A chunk is open from construction on, so Close must be called once the last byte is written.
IdatStream::IdatStream(TStream* out, int64_t limit) : out_(out), limit_(limit) { Begin(); }

// Splits the data over as many chunks as it needs: with a limit of 10 and an empty chunk, 25 bytes
// go out as 10, 10 and 5.
int64_t IdatStream::Write(const void* data, int64_t count) {
  auto* p = static_cast<const uint8_t*>(data);
  int64_t left = count;
  while (left > 0) {
    // A full chunk is closed only when more data arrives, so data that ends exactly at the limit
    // leaves no empty chunk behind it.
    if (used_ == limit_) {
      Close();
      Begin();
    }
    const int64_t k = std::min(left, limit_ - used_);
    out_->WriteBuffer(p, k);
    crc_ = Crc32(crc_, p, k);
    used_ += k;
    p += k;
    left -= k;
  }
  return count;
}

int64_t IdatStream::Read(void*, int64_t) { return 0; }

// Only a query of the current position is accepted. The answer is the underlying stream's
// position, which includes the chunk framing.
int64_t IdatStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset != 0 || origin != soCurrent) throw EStreamError("Stream seek error");
  return out_->Position();
}

// The length stands ahead of the data but is known only now, so it is patched in at start_ and the
// position put back. The output must therefore be seekable.
void IdatStream::Close() {
  uint8_t b[4];
  PutBE32(b, crc_);
  out_->WriteBuffer(b, 4);
  const int64_t end = out_->Position();
  out_->SetPosition(start_);
  PutBE32(b, static_cast<uint32_t>(used_));
  out_->WriteBuffer(b, 4);
  out_->SetPosition(end);
}

// Writes a zero length as placeholder. The CRC starts with the chunk type because PNG's CRC covers
// type and data but not the length, which is why Close can patch it later.
void IdatStream::Begin() {
  start_ = out_->Position();
  static const uint8_t head[8] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
  out_->WriteBuffer(head, 8);
  crc_ = Crc32(0, "IDAT", 4);
  used_ = 0;
}

}  // namespace png

// Returns false when a progress callback stops the save; the stream then holds an unfinished file,
// with its last IDAT still open.
bool PNGFile::SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* save_params, GFXtra32* xtra) {
  const int bits = save_params ? save_params->bits : 24;
  const bool palette = bits >= 1 && bits <= 8;
  // Among 1 to 8 only powers of two pass: 4 & 3 is 0, but 6 & 5 is 4.
  if (palette ? (bits & (bits - 1)) != 0 : bits != 24) Refuse("writes no %d-bit files", bits);
  const int depth = palette ? bits : 8;
  const int64_t width = buf.pixels ? buf.Width() : 0, height = buf.pixels ? buf.Height() : 0;
  if (width > kMaxChunkLength || height > kMaxChunkLength)
    Refuse("size %lldx%lld", static_cast<long long>(width), static_cast<long long>(height));
  const bool interlaced = save_params && save_params->interlaced;

  stream->WriteBuffer(kSignature, 8);
  uint8_t ihdr[13];
  PutBE32(ihdr, static_cast<uint32_t>(width));
  PutBE32(ihdr + 4, static_cast<uint32_t>(height));
  ihdr[8] = static_cast<uint8_t>(depth);
  ihdr[9] = palette ? 3 : 2;
  ihdr[10] = ihdr[11] = 0;
  ihdr[12] = interlaced ? 1 : 0;
  WritePNGChunk(stream, "IHDR", ihdr, 13);
  // The length is explicit because a zero byte separates keyword and text: 8 + 1 + 8 = 17.
  WritePNGChunk(stream, "tEXt", "Software\0Dorvain'", 17);

  // Null save_params means 24 bits, so they are never null here.
  if (palette) {
    // A PLTE may not hold more entries than the depth can index.
    const int colors = std::clamp<int>(save_params->colors, 0, 1 << depth);
    // Without a supplied palette the entries stay black.
    uint8_t pal[768] = {};
    if (save_params->palette) std::memcpy(pal, save_params->palette, static_cast<size_t>(colors) * 3);
    WritePNGChunk(stream, "PLTE", pal, static_cast<uint32_t>(colors) * 3);
  }
  // Background, then the transparent colour: a palette index (the front end
  // puts the transparent colour first), or 16-bit samples of a colour.
  uint8_t named[6] = {};
  // Samples are big-endian 16-bit with a zero high byte: 0xFF8000 gives 0, FF, 0, 80, 0, 0. The
  // top byte holds the palette index.
  if (xtra) {
    const unsigned c = xtra->back_color;
    named[1] = static_cast<uint8_t>(c >> 16);
    named[3] = static_cast<uint8_t>(c >> 8);
    named[5] = static_cast<uint8_t>(c);
    const uint8_t index = static_cast<uint8_t>(c >> 24);
    WritePNGChunk(stream, "bKGD", palette ? &index : named, palette ? 1 : 6);
  }
  if (save_params && save_params->transparent) {
    const uint8_t zero = 0;
    if (palette) WritePNGChunk(stream, "tRNS", &zero, 1);
    else if (xtra)  // without the record there is no colour to name
      WritePNGChunk(stream, "tRNS", named, 6);
  }

  if (width > 0 && height > 0) {
    const int bpp = palette ? 1 : 3;
    // Packed rows round up to whole bytes: 10 pixels of 1 bit take 2. No pass is wider than this,
    // so the buffers serve them all.
    const int64_t full = palette ? (width * depth + 7) / 8 : width * 3;
    // Raw rows (current and prior), the filtered row after its filter byte, and
    // the gathered indices of an interlaced palette row.
    auto cur = Allocate(full), prior = Allocate(full), out = Allocate(full + 1);
    std::unique_ptr<uint8_t[]> gathered;
    if (palette && interlaced) gathered = Allocate(width);
    IdatStream idat(stream);
    auto deflater = std::make_unique<Deflater>(&idat);  // large: not on the stack
    deflater->WriteZlibHeader();

    const int left = buf.clip.left, top = buf.clip.top;
    const int passes = interlaced ? 7 : 1;
    for (int k = 0; k < passes; ++k) {
      const Pass& p = interlaced ? kAdam7[k] : kSinglePass;
      const int64_t pw = PassWidth(width, p);
      if (pw == 0) {
        // A pass without pixels writes nothing, but it is still a step.
        if (interlaced && PrStep && !PrStep(14 * k)) return false;
        continue;
      }
      const int64_t n = palette ? (pw * depth + 7) / 8 : pw * 3;
      // Each pass is filtered as an image of its own, so its first row must see zeros above it,
      // not the previous pass's last row.
      std::memset(prior.get(), 0, n);
      for (int64_t y = p.first_row; y < height; y += p.row_step) {
        uint8_t* row = cur.get();
        if (palette) {
          const uint8_t* src = IndexRow(buf, top + static_cast<int>(y)) + p.first_col;
          // The packers take adjacent indices, so the pass's columns are collected first:
          // first_col 4 and col_step 8 pick 4, 12, 20 and so on.
          if (p.col_step > 1) {
            for (int64_t i = 0; i < pw; ++i) gathered[i] = src[i * p.col_step];
            src = gathered.get();
          }
          const int count = static_cast<int>(pw);
          switch (depth) {
            case 1: GetBitsb(src, row, count, 1); break;
            case 2: GetQBytes(src, row, count); break;
            case 4: GetHBytes(src, row, count); break;
            default: std::memcpy(row, src, count); break;
          }
        } else {
          const unsigned* src = buf.PixelAt(left + p.first_col, top + static_cast<int>(y));
          if (p.col_step == 1) {
            RGB32BGR24s(src, reinterpret_cast<char*>(row), static_cast<int>(pw));
          } else {
            for (int64_t i = 0; i < pw; ++i) {
              const unsigned c = src[i * p.col_step];
              row[3 * i] = static_cast<uint8_t>(c >> 16);
              row[3 * i + 1] = static_cast<uint8_t>(c >> 8);
              row[3 * i + 2] = static_cast<uint8_t>(c);
            }
          }
        }
        const int filter = PNGChooseFilter(row, prior.get(), bpp, n);
        out[0] = static_cast<uint8_t>(filter);
        PNGApplyFilter(filter, row, prior.get(), bpp, n, out.get() + 1);
        deflater->Write(out.get(), n + 1);
        // The unfiltered row becomes the prior one; filtering went to out, so it is still intact.
        std::swap(cur, prior);
        if (!interlaced && PrStep && !Progress(y, height)) return false;
      }
      if (interlaced && PrStep && !PrStep(14 * k)) return false;
    }
    // Finish and the trailer must precede Close, which fixes the chunk's CRC and length.
    deflater->Finish();
    deflater->WriteZlibTrailer();
    idat.Close();
  }
  WritePNGChunk(stream, "IEND", nullptr, 0);
  return true;
}

}  // namespace rasteron
