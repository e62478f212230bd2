// The metafile formats: one class, two objects. Both read either kind of
// metafile; the flag enhanced chooses the kind written.
#include <new>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/detail/formats.h"
#include "imaging/detail/refuse.h"
#include "imaging/metafile/metafile.h"

namespace rasteron {

namespace {

class WMFFile : public GFXFile {
public:
  WMFFile(const char* description_, const char* extensions_, bool enhanced_)
      : GFXFile(description_, extensions_, Depth(24), 0, false, 0), enhanced(enhanced_) {}

  int TestStream(TInputStream* stream, GFXFileDesc* desc) override;
  bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) override;
  bool SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* params, GFXtra32* xtra) override;

  bool enhanced;  // writes enhanced metafiles
};

// The rest of the stream from its position, in memory (the records refer to
// each other's objects, so a metafile is played from memory).
std::vector<unsigned char> ReadRest(TStream* s) {
  const int64_t left = s->Size() - s->Position();
  if (left <= 0) return {};
  std::vector<unsigned char> data;
  try {
    data.resize(static_cast<size_t>(left));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  }
  s->ReadBuffer(data.data(), left);
  return data;
}

void Describe(GFXFileDesc* desc, const metafile::Info& info, bool loadable) {
  if (!desc) return;
  desc->Clear();
  desc->width = info.width;
  desc->height = info.height;
  desc->indexed = info.palette;
  desc->color = true;
  desc->bits = 24;
  desc->sample_bits = 8;
  desc->images = loadable ? 1 : 0;
}

}  // namespace

int WMFFile::TestStream(TInputStream* stream, GFXFileDesc* desc) {
  const int64_t start = stream->Position();
  unsigned char head[metafile::kSniffBytes];
  const int64_t n = stream->Read(head, sizeof head);
  if (metafile::Sniff(head, static_cast<size_t>(n)) == metafile::Kind::kNone) {
    stream->SetPosition(start);
    return 0;
  }
  int result = 0;
  try {
    stream->SetPosition(start);
    const metafile::Info info = metafile::Examine(ReadRest(stream));
    // A metafile without a size, or whose records leave the file, cannot be shown whole.
    result = info.width >= 1 && info.height >= 1 && info.records == metafile::Records::kWhole ? 1 : -1;
    Describe(desc, info, result == 1);
  } catch (const EInvalidImage&) {
    result = 0;
  } catch (const EReadError&) {
    result = 0;
  }
  stream->SetPosition(start);
  return result;
}

bool WMFFile::LoadStream(Buffer& buf, TInputStream* stream, int, GFXtra32*, GFXFileDesc* desc) {
  const std::vector<unsigned char> data = ReadRest(stream);
  const metafile::Info info = metafile::Examine(data);
  if (info.width < 1 || info.height < 1) Refuse("size %dx%d", info.width, info.height);
  Describe(desc, info, true);
  if (PrStep && !PrStep(50)) return false;
  const Rect keep = PrepareTarget(buf, info.width, info.height);
  if (keep.Empty()) return true;
  // What the metafile does not paint is white.
  buf.Box(keep, 0xFFFFFF);
  metafile::Play(data, buf, keep);
  return true;
}

bool WMFFile::SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams*, GFXtra32*) {
  const std::vector<unsigned char> data = enhanced ? metafile::WriteEmf(buf) : metafile::WriteWmf(buf);
  if (PrStep && !PrStep(50)) return false;
  stream->WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  return true;
}

GFXFile* NewWMFFile() {
  static WMFFile file("Windows Metafile", "*.WMF", false);
  return &file;
}

GFXFile* NewEMFFile() {
  static WMFFile file("Enhanced Metafile", "*.EMF", true);
  return &file;
}

}  // namespace rasteron
