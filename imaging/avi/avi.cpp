// AVI video (read only): the format object over the container reader and the
// frame decoders.
#include "imaging/avi/avi.h"

#include <algorithm>
#include <climits>

#include "imaging/base/exception.h"
#include "imaging/detail/formats.h"
#include "imaging/detail/pixel_rows.h"
#include "imaging/detail/quiet_progress.h"
#include "imaging/detail/refuse.h"

namespace rasteron {

namespace {

void Describe(GFXFileDesc* desc, const AviVideo& v, bool loadable) {
  desc->Clear();
  desc->width = v.width;
  desc->height = v.height;
  desc->bits = static_cast<uint8_t>(v.bits);
  desc->indexed = v.bits <= 8;
  desc->color = true;
  desc->sample_bits = 8;
  desc->images = loadable ? static_cast<int>(v.frames.size()) : 0;
}

}  // namespace

AVIFile::AVIFile() : GFXFile("AVI", "*.AVI", 0, 0, false, 0) {}

GFXFile* NewAVIFile() {
  static AVIFile file;
  return &file;
}

int AVIFile::TestStream(TInputStream* stream, GFXFileDesc* desc) {
  const int64_t start = stream->Position();
  int result = 0;
  unsigned char h[12];
  if (stream->ReadUpTo(h, 12) == 12 && codec_rows::Get32(h) == 0x46464952 /* RIFF */ &&
      std::equal(h + 8, h + 12, "AVI ")) {
    // Without a description the file is only named; reading its index is left to the load.
    result = -1;
    if (desc) {
      desc->Clear();
      try {
        stream->SetPosition(start);
        AviVideo v;
        if (ReadAvi(stream, v) && v.stream >= 0) {
          const bool loadable = CanDecodeAvi(v);
          Describe(desc, v, loadable);
          if (loadable) result = 1;
        }
      } catch (const Exception&) {
        desc->images = 0;
      }
    }
  }
  stream->SetPosition(start);
  return result;
}

bool AVIFile::LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32*, GFXFileDesc* desc) {
  AviVideo v;
  if (!ReadAvi(stream, v)) Refuse("no RIFF AVI header");
  if (v.stream < 0) Refuse("no video stream");
  const std::string fault = AviFault(v);
  if (desc) Describe(desc, v, fault.empty());
  if (!fault.empty()) Refuse("%s", fault.c_str());
  if (image < 0 || image >= static_cast<int64_t>(v.frames.size())) Refuse("frame %d of %zu", image, v.frames.size());
  if (PrStep && !PrStep(50)) return false;
  detail::QuietProgress quiet;  // the frame is the one step after 50
  return DecodeAviFrame(buf, stream, v, image);
}

}  // namespace rasteron
