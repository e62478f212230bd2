// Saving: parameter completion and check, palette reduction and the index
// image, and writing through a temporary file.
#include <algorithm>
#include <cstring>

#include "imaging/base/exception.h"
#include "imaging/detail/refuse.h"
#include "imaging/gfxfile.h"
#include "imaging/quantize.h"

namespace rasteron {

namespace {

// Index (from 1) of the highest set bit; 0 for none.
int HighestBit(uint32_t v) { return v ? 32 - __builtin_clz(v) : 0; }

// Scans backwards, so only the last path component counts: "dir.v2/name" meets the slash first and
// has no extension, while "name." counts as having one.
bool HasExtension(const std::string& name) {
  for (size_t i = name.size(); i-- > 0;) {
    const char c = name[i];
    if (c == '.') return true;
    if (c == ':' || c == '\\' || c == '/') return false;
  }
  return false;
}

// ".BMP" from "*.BMP;*.RLE".
std::string FirstExtension(const GFXFile& f) {
  std::string ext = f.extensions.substr(0, f.extensions.find(';'));
  ext.erase(std::remove(ext.begin(), ext.end(), '*'), ext.end());
  return ext;
}

// Runs PrEnd from its destructor, so the hook fires on success, on a stop and on an exception
// alike. Save creates it right after PrStart, which keeps the two hooks paired.
struct EndGuard {
  ~EndGuard() {
    if (GFXFile::PrEnd) GFXFile::PrEnd();
  }
};

}  // namespace

void GFXFile::CompleteParams(GFXSaveParams& p) const {
  if (p.grey) {
    // With no grey depths this yields 0, which CheckParams then refuses.
    if (p.bits <= 0) p.bits = static_cast<int8_t>(HighestBit(grey_depths));
  } else if (p.bits == 0) {
    // Depths 0xFF give h = 8 and leave 0x7F after masking, so bits becomes -1; a format with 0x80
    // alone keeps 8.
    const int h = HighestBit(color_depths);
    p.bits = static_cast<int8_t>(h);
    // Several palette depths: the smallest one that holds the palette, decided on saving.
    if (h >= 1 && h <= 8 && (color_depths & 0xFF & ~(1u << (h - 1)))) p.bits = -1;
  }
  // A format with lossy 0 ends at 100 whatever was asked for. Save's palette step depends on that,
  // as it runs only at quality 100.
  if (p.quality == 0) p.quality = lossy > 0 ? 75 : 100;
  else if (lossy == 0 || p.quality > 100) p.quality = 100;
}

void GFXFile::CheckParams(const GFXSaveParams& p) const {
  bool valid = false;
  // A negative depth only needs some palette depth to exist; Save picks the actual one once the
  // colour count is known.
  if (p.bits < 0) valid = (color_depths & 0xFF) != 0;
  else if (p.bits > 0) valid = p.grey ? WritesGreyDepth(p.bits) : WritesColorDepth(p.bits);
  if (valid) return;
  if (p.bits == 0) Refuse(p.grey ? "%s writes no grey files" : "%s has no writer", description.c_str());
  if (p.bits < 0) Refuse("%s writes no palette files", description.c_str());
  Refuse("%s writes no %d-bit%s files", description.c_str(), p.bits, p.grey ? " grey" : "");
}

// Rounds the file's depth up to one that d.format writes. The format field itself stays null, so
// Save goes by the file name's extension unless the caller sets it.
GFXSaveParams& GFXSaveParams::operator=(const GFXFileDesc& d) {
  *this = GFXSaveParams{};
  int b = d.bits;
  grey = !d.color && !d.indexed;
  interlaced = d.interlaced;
  transparent = d.transparent;
  if (d.format) {
    const GFXFile& f = *d.format;
    if (grey) {
      if (f.grey_depths) {
        while (b <= 8 && !f.WritesGreyDepth(b)) ++b;
        // Grey without a fitting grey depth becomes 24-bit colour and continues in the colour
        // search below.
        if (b > 8) grey = false, b = 24;
      } else {
        grey = false;
        b = 24;
      }
    }
    if (!grey) {
      // A 2-bit image for a format writing 1, 4 and 8 bits gets 4; if no palette depth fits, the
      // search goes on from 24.
      if (b <= 8) {
        while (b <= 8 && !f.WritesColorDepth(b)) ++b;
        if (b > 8) b = 24;
      }
      // Ends at 33 when the format writes no deeper colour; Save's check refuses that.
      if (b > 8)
        while (b <= 32 && !f.WritesColorDepth(b)) ++b;
    }
    quality = f.lossy > 0 ? 75 : 100;
  }
  bits = static_cast<int8_t>(std::clamp(b, -128, 127));
  return *this;
}

bool GFXFile::Save(Buffer& buf, const std::string& file_name, GFXtra32* caller_xtra, GFXSaveParams* params) {
  GFXSaveParams p = params ? *params : GFXSaveParams{};
  std::string name = file_name;
  GFXFile* f = p.format;
  // A given format only completes a name without an extension. Otherwise an unrecognised extension
  // is kept and the first registered format's extension is added after it.
  if (f) {
    if (!HasExtension(name)) name += FirstExtension(*f);
  } else {
    f = GetDefaultFormat(name);
    if (!f) {
      f = Formats();
      if (!f) Refuse("no formats");
      name += FirstExtension(*f);
    }
  }
  f->CompleteParams(p);
  f->CheckParams(p);
  if (!buf.pixels && !f->SavesEmpty()) Refuse("no pixels");
  // The format object outlives this call, so it remembers the completed values but not the
  // caller's pointers.
  f->params = p;
  f->params.palette = nullptr;
  f->params.work = nullptr;

  // The codec gets a copy: the palette step below writes indices into it.
  GFXtra32 xtra_copy;
  GFXtra32* xtra = nullptr;
  if (caller_xtra) {
    xtra_copy = *caller_xtra;
    xtra = &xtra_copy;
  }

  TOutputStream stream(name);  // a create failure raises before any hook
  if (PrStart) PrStart();
  EndGuard end;

  Buffer index_memory, index_image;
  unsigned char own_palette[768] = {};
  Buffer* source = &buf;
  if (!p.grey && p.quality == 100 && p.bits <= 8) {
    const unsigned transparent = p.transparent && xtra ? xtra->back_color : 0xFFFFFFFFu;
    // A palette computed below lands in the caller's array when one was passed.
    unsigned char* palette = p.palette ? p.palette : own_palette;
    if (p.colors < 0) {
      // A given palette; it holds at most 256 entries.
      int count = std::min(-static_cast<int>(p.colors), 256);
      if (p.bits > 0) count = std::min(count, 1 << p.bits);
      p.colors = static_cast<int16_t>(count);
    } else {
      // An open depth computes for the deepest palette depth, so 0xFF allows 256 colours; the real
      // depth follows from the result.
      const int depth = p.bits >= 1 ? p.bits : HighestBit(f->color_depths & 0xFF);
      int count = 1 << depth;
      if (p.colors >= 1 && p.colors <= count) count = p.colors;
      count = std::max(count, 2);
      p.colors = static_cast<int16_t>(CreatePalette(buf, palette, count, transparent, p.work));
      if (p.colors < 1) Refuse("no palette colours");
    }
    // Codecs may read the full table for their depth, so the entries are moved into the zeroed
    // array: 10 colours copy 30 bytes and the rest stays 0.
    if (palette != own_palette && p.colors < 256) {
      std::memcpy(own_palette, palette, static_cast<size_t>(p.colors) * 3);
      palette = own_palette;
    }
    if (xtra) {
      // The top bytes now carry palette indices for the codec. With transparency the background
      // index stays 0.
      xtra->draw_color &= 0xFFFFFF;
      xtra->back_color &= 0xFFFFFF;
      if (!p.transparent) xtra->back_color |= unsigned{Quantize(xtra->back_color, palette, p.colors)} << 24;
      xtra->draw_color |= unsigned{Quantize(xtra->draw_color, palette, p.colors)} << 24;
    }
    // Ten colours with depths 1, 4 and 8 give 4. If none is large enough, as with 200 given
    // entries and depths 1 and 4, the deepest is used and the colours are cut to 16.
    if (p.bits < 0) {
      int depth = 1;
      while (depth <= 8 && !(f->WritesColorDepth(depth) && (1 << depth) >= p.colors)) ++depth;
      if (depth > 8) {
        depth = HighestBit(f->color_depths & 0xFF);
        p.colors = static_cast<int16_t>(1 << depth);
      }
      p.bits = static_cast<int8_t>(depth);
    }
    p.palette = palette;

    // One byte per pixel; each row starts on a 32-bit word.
    const int width = buf.Width(), height = buf.Height();
    // A width of 5 takes 2 words, 8 bytes, of which 3 are padding.
    const int words = (width + 3) / 4;
    index_memory.Alloc(Pair<int>(words, height));
    if (!index_memory.pixels) throw EOutOfMemory("Out of memory");
    auto* indices = reinterpret_cast<unsigned char*>(index_memory.pixels);
    // Views the storage of index_memory, which therefore has to live until SaveStream returns. The
    // row stride is in words here but in bytes for Quantize.
    index_image.Alloc(Pair<int>(width, height), index_memory.pixels, words);
    Quantize(buf, palette, p.colors, transparent, p.dither, indices, words * 4);
    // Quantize writes every index; only the bytes that pad each row are cleared.
    if (const int pad = words * 4 - width)
      for (int y = 0; y < height; ++y) std::memset(indices + static_cast<size_t>(y) * words * 4 + width, 0, pad);
    source = &index_image;
  }

  const bool result = f->SaveStream(*source, &stream, &p, xtra);
  // An exception passes both branches, and the file is then dropped with the stream object.
  if (result) stream.Commit();
  else stream.Discard();
  return result;
}

}  // namespace rasteron
