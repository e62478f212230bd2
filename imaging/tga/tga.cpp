/*
 * Connects the Targa codec to the library's file-format interface for probing, loading and saving.
 * Probing and loading parse the 18-byte header and pass it through the same verdict, so they agree
 * on which headers can be loaded; the pixel work is left to DecodeTga and EncodeTga. Probing puts
 * the stream back where it was and turns a caught Exception into a plain result, while loading
 * lets errors out.
 */
#include "imaging/tga/tga.h"

#include <algorithm>

#include "imaging/base/exception.h"
#include "imaging/detail/formats.h"
#include "imaging/detail/refuse.h"
#include "imaging/tga/tga_image.h"

namespace rasteron {

namespace {

void Describe(GFXFileDesc* desc, const TgaHeader& h, int result) {
  if (!desc) return;
  desc->Clear();
  desc->width = h.width;
  desc->height = h.height;
  desc->color = !h.Grey();
  desc->indexed = h.ColourMapped();
  desc->bits = static_cast<uint8_t>(h.depth);
  // Bits per colour channel, at most 8: map entries of 15 or 16 bits give 5, and 32 / 3 = 10 is
  // cut to 8.
  desc->sample_bits = static_cast<uint8_t>(h.ColourMapped() ? std::min(h.map_entry_bits / 3, 8)
                                           : h.Grey()       ? h.depth
                                                            : std::min(h.depth / 3, 8));
  desc->interlaced = h.Interleaved();
  desc->images = result == 1 ? 1 : 0;
}

// The header's verdict; an image without rows or columns has nothing to load.
int Verdict(const TgaHeader& h, std::string* reason = nullptr) {
  // A header with interleaved rows and width 0 goes from -1 to 0 here.
  const int r = CheckTgaHeader(h, reason);
  if (r == 0 || (h.width > 0 && h.height > 0)) return r;
  if (reason) *reason = h.width == 0 ? "width 0" : "height 0";
  return 0;
}

}  // namespace

TGAFile::TGAFile() : GFXFile("TrueVision Targa", "*.TGA", Depth(8) | Depth(24), 0, false, 0) {}

GFXFile* NewTGAFile() {
  static TGAFile file;
  return &file;
}

int TGAFile::TestStream(TInputStream* stream, GFXFileDesc* desc) {
  const int64_t start = stream->Position();
  int result = 0;
  try {
    // The format has no signature; only a version 2 footer marks a file as
    // Targa whatever its header holds.
    if (HasTgaFooter(stream)) result = -1;
    unsigned char head[kTgaHeader];
    if (stream->Read(head, kTgaHeader) == kTgaHeader) {
      const TgaHeader h = ParseTgaHeader(head);
      const int r = Verdict(h);
      // A verdict of 0 leaves the footer's -1 standing; any other verdict replaces it, so a footer
      // with a loadable header gives 1.
      if (r != 0) result = r;
      if (result != 0) Describe(desc, h, result);
    }
  } catch (const Exception&) {
  }
  stream->SetPosition(start);
  return result;
}

bool TGAFile::LoadStream(Buffer& buf, TInputStream* stream, int, GFXtra32* xtra, GFXFileDesc* desc) {
  const int64_t start = stream->Position();
  unsigned char head[kTgaHeader];
  stream->ReadBuffer(head, kTgaHeader);
  const TgaHeader h = ParseTgaHeader(head);
  std::string why;
  if (Verdict(h, &why) != 1) Refuse("%s", why.c_str());
  Describe(desc, h, 1);
  // DecodeTga reads the header itself, so the stream must stand at its first byte again.
  stream->SetPosition(start);
  int x = 0, y = 0;
  const bool result = DecodeTga(buf, stream, desc ? desc->palette : nullptr, &x, &y);
  if (xtra) {
    xtra->hot_x = static_cast<int16_t>(x);
    xtra->hot_y = static_cast<int16_t>(y);
  }
  return result;
}

bool TGAFile::SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* save_params, GFXtra32* xtra) {
  return EncodeTga(buf, stream, save_params ? save_params->bits : 24, save_params ? save_params->palette : nullptr,
                   xtra ? xtra->hot_x : 0, xtra ? xtra->hot_y : 0);
}

}  // namespace rasteron
