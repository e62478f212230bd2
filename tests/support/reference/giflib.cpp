/*
 * Wraps giflib's callback interface so that GIF files are written to and read from strings. Each
 * direction passes its own object as UserData, and the static callbacks get it back from there.
 * The encoder sends rows in the order GifRowOrder gives; the reader parses up to the first image
 * when constructed, and Row then decodes one line per call.
 */
#include "tests/support/reference/giflib.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace reference {

std::vector<int> GifRowOrder(int height, bool interlaced) {
  // First row and step of each pass. For height 10 the interlaced order is 0, 8, then 4, then 2,
  // 6, then 1, 3, 5, 7, 9.
  static constexpr int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
  std::vector<int> rows;
  for (int p = 0; p < (interlaced ? 4 : 1); ++p)
    for (int y = interlaced ? kPasses[p][0] : 0; y < height; y += interlaced ? kPasses[p][1] : 1) rows.push_back(y);
  return rows;
}

namespace {

int Append(GifFileType* gif, const GifByteType* data, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
  // giflib compares this with the length it asked to write, so returning n reports success.
  return n;
}

}  // namespace

std::string GiflibEncode(const uint8_t* indices, int width, int height, int bits, const uint8_t* palette,
                         bool interlaced) {
  std::string out;
  out.reserve(static_cast<size_t>(width) * height);
  int err = 0;
  GifFileType* gif = EGifOpen(&out, Append, &err);
  if (!gif) return {};
  // The cast reads the palette as packed three-byte entries, so it must hold 3 * (1 << bits)
  // bytes.
  ColorMapObject* map = GifMakeMapObject(1 << bits, reinterpret_cast<const GifColorType*>(palette));
  bool ok = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) == GIF_OK;
  for (int y : GifRowOrder(height, interlaced)) {
    if (!ok) break;
    // giflib does not reorder lines for an interlaced image; the caller must supply them in pass
    // order.
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(indices + static_cast<size_t>(y) * width), width) == GIF_OK;
  }
  // Closing stands before ok in the condition so that it runs after a failure too; it releases gif
  // and, on success, writes the trailer.
  ok = EGifCloseFile(gif, &err) == GIF_OK && ok;
  GifFreeMapObject(map);
  return ok ? out : std::string();
}

int GiflibReader::Read(GifFileType* gif, unsigned char* out, int n) {
  auto* r = static_cast<GiflibReader*>(gif->UserData);
  // At the end of the file take becomes 0, and giflib treats the short read as an error.
  const size_t take = std::min(static_cast<size_t>(n), r->file_.size() - r->pos_);
  std::memcpy(out, r->file_.data() + r->pos_, take);
  r->pos_ += take;
  return static_cast<int>(take);
}

GiflibReader::GiflibReader(const std::string& file) : file_(file) {
  int err = 0;
  gif_ = DGifOpen(this, Read, &err);
  if (!gif_) return;
  // Extensions before the first image are skipped.
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  while (DGifGetRecordType(gif_, &type) == GIF_OK && type == EXTENSION_RECORD_TYPE) {
    int code;
    GifByteType* ext;
    if (DGifGetExtension(gif_, &code, &ext) != GIF_OK) return;
    // The sub-blocks must be read up to the null that ends them before the next record type can be
    // asked for.
    while (ext)
      if (DGifGetExtensionNext(gif_, &ext) != GIF_OK) return;
  }
  // A file that ends without an image, or a failed record read, leaves ok_ false, and Row then
  // refuses.
  if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif_) != GIF_OK) return;
  width_ = gif_->Image.Width;
  height_ = gif_->Image.Height;
  interlaced_ = gif_->Image.Interlace;
  const ColorMapObject* map = gif_->Image.ColorMap ? gif_->Image.ColorMap : gif_->SColorMap;
  if (map)
    for (int i = 0; i < map->ColorCount; ++i) {
      const GifColorType& c = map->Colors[i];
      colours_.push_back(uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue);
    }
  ok_ = true;
}

GiflibReader::~GiflibReader() {
  int err = 0;
  // An early return from the constructor may leave gif_ open, so this depends on gif_ and not on
  // ok_.
  if (gif_) DGifCloseFile(gif_, &err);
}

bool GiflibReader::Row(uint8_t* out) { return ok_ && DGifGetLine(gif_, out, width_) == GIF_OK; }

}  // namespace reference
