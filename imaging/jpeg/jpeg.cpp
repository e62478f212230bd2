// JPEG: the format object. The reader is imaging/jpeg/jpeg_decoder.cpp;
// the writer is imaging/jpeg/jpeg_encoder.cpp.
#include "imaging/base/exception.h"
#include "imaging/detail/formats.h"
#include "imaging/jpeg/jpeg_decoder.h"
#include "imaging/jpeg/jpeg_encoder.h"

namespace rasteron {

namespace {

// Adapts the JPEG decoder and encoder to the GFXFile interface; it adds no fields, so what a call
// needs travels in local hooks or options.
class JPGFile : public GFXFile {
public:
  using GFXFile::GFXFile;
  int TestStream(TInputStream* stream, GFXFileDesc* desc) override;
  bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) override;
  bool SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* params, GFXtra32* xtra) override;
};

// What the frame header tells; interlaced is left to the reader.
void Describe(GFXFileDesc& desc, const JPEGInfo& info) {
  desc.Clear();
  if (info.components == 0) return;
  desc.width = info.width;
  desc.height = info.height;
  desc.color = info.components > 1;
  desc.indexed = false;
  desc.bits = desc.color ? 24 : 8;
  desc.sample_bits = 8;
}

int JPGFile::TestStream(TInputStream* stream, GFXFileDesc* desc) {
  JPEGInfo info;
  // Without desc the null info makes JPEGTest stop after the SOI marker, so the result is then -1
  // or 0, never 1.
  const int result = JPEGTest(stream, desc ? &info : nullptr);
  if (desc && result != 0) {
    Describe(*desc, info);
    // A result of -1 may still come with a size, but counts 0 images.
    desc->images = result == 1 ? 1 : 0;
  }
  return result;
}

bool JPGFile::LoadStream(Buffer& buf, TInputStream* stream, int, GFXtra32*, GFXFileDesc* desc) {
  JPEGHooks hooks;
  // The decoder calls this at the frame header, before any scan, so desc is filled even when
  // decoding fails later.
  if (desc)
    hooks.frame = [desc](const JPEGInfo& info) {
      Describe(*desc, info);
      desc->images = 1;
      desc->interlaced = info.progressive;
    };
  // Returning false stops decoding after the current row; LoadStream then returns false and the
  // undecoded area is black.
  hooks.step = [](int64_t done, int64_t total) { return GFXFile::Progress(done, total); };
  return JPEGDecode(stream, buf, hooks);
}

bool JPGFile::SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* save_params, GFXtra32*) {
  JPEGEncodeOptions options;
  if (save_params) {
    options.quality = save_params->quality;
    options.grey = save_params->grey;
    options.progressive = save_params->interlaced;
  }
  return JPEGEncode(buf, stream, options, PrStep);
}

}  // namespace

// Every call returns the same static object, so callers must not delete it.
GFXFile* NewJPGFile() {
  static JPGFile file("JPEG", "*.JPG;*.JPEG;*.JFIF", Depth(24), Depth(8), true, 1);
  return &file;
}

}  // namespace rasteron
