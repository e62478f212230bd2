#include "own_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/commands/palette_text.h"
#include "app/services/lang_decoder.h"
#include "filters/browser/thumb_cache.h"
#include "filters/psfilter/adobe_cache.h"
#include "imaging/base/exception.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "platform/regstore.h"
#include "resources/lang/lng_encoder.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// A folder of this process for the files the readers open by name, removed
// when the process ends.
const std::string& Scratch() {
  // Never destroyed: the handler that removes it runs after the statics go.
  static const std::string& folder = *new std::string([] {
    std::string pattern = (fs::temp_directory_path() / "pixmora-fuzz-own.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Scratch(), ignored);
    });
    return pattern + "/";
  }());
  return folder;
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(in ? size_t(in.tellg()) : 0, '\0');
  in.seekg(0);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  return bytes;
}

// ---- The thumbnail cache ----------------------------------------------------

// The cache file an input stands for. An input shorter than an index block
// (which could never be a cache) builds one of a size the cache writes, its
// slots zero and the file sparse, so that the entries themselves are
// explored: byte 0 asks for a second segment (bits 0 and 7) and whether the chain
// is left as the input has it (bit 1), byte 1 gives the slots of the last
// segment, and the rest fills the first index block. A longer input is the
// file as it stands.
void PutThumbCache(const std::string& path, const uint8_t* d, size_t n) {
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  auto write = [&](const void* p, size_t size, off_t at) {
    if (size && ::pwrite(fd, p, size, at) != ssize_t(size)) std::abort();
  };
  if (n >= size_t(filters::ThumbIndexBlockSize)) {
    write(d, n, 0);
  } else {
    const int blocks = n > 0 && (d[0] & 0x81) == 0x81 ? 2 : 1;
    const bool keepChain = n > 0 && (d[0] & 2);
    const int slotCount = n > 1 ? d[1] % 9 : 0;
    const int64_t size = int64_t(blocks - 1) * filters::ThumbSegmentSize + filters::ThumbIndexBlockSize +
                         int64_t(slotCount) * filters::ThumbSlotSize;
    if (::ftruncate(fd, off_t(size)) != 0) std::abort();
    std::vector<uint8_t> index(size_t(blocks) * filters::ThumbIndexBlockSize, 0);
    if (n > 2) std::memcpy(index.data(), d + 2, n - 2);
    for (int k = 0; k < blocks; ++k) {
      uint8_t* block = index.data() + size_t(k) * filters::ThumbIndexBlockSize;
      if (!keepChain) {
        std::memset(block + filters::ThumbContinuationAt, 0, 4);
        block[filters::ThumbContinuationAt] = k + 1 < blocks ? 1 : 0;
      }
      write(block, filters::ThumbIndexBlockSize, off_t(filters::ThumbBlockOffset(k)));
    }
  }
  ::close(fd);
}

std::string RunThumbCache(const uint8_t* d, size_t n) {
  const std::string folder = Scratch() + "thumbs/";
  fs::create_directories(folder);
  Put(folder + "a.bmp", "an image the entries may name");
  const std::string path = folder + filters::ThumbCacheFileName;
  PutThumbCache(path, d, n);
  const std::string before = Get(path);

  filters::TThumbCache cache;
  cache.Open(folder, true);
  if (!cache.HasFile()) {
    cache.DropVanished();
    cache.Close();
    return Get(path) == before ? std::string() : "a file not taken for the cache was changed";
  }
  for (int k = 0; k < cache.EntryCount(); ++k) {
    const filters::ThumbEntry e = cache.Entry(k);
    if (!e.Valid) continue;
    if (cache.Find(e.Name) < 0) return "a valid entry's name is not found";
    rasteron::Buffer thumb;
    if (cache.ReadThumb(k, thumb) && (thumb.Width() != e.ThumbWidth || thumb.Height() != e.ThumbHeight))
      return "a thumbnail read at another size than its entry's";
  }
  rasteron::Buffer dot;
  dot.Alloc({2, 1});
  *dot.PixelAt(0, 0) = 0x123456;
  *dot.PixelAt(1, 0) = 0xABCDEF;
  // Stores may fail only when the index is full.
  if (!cache.Store("a.bmp", 1, 2, 3, 4, dot) && cache.Find({}) >= 0) return "a store into a free entry failed";
  if (n > 0) cache.Invalidate(d[n - 1] % std::max(1, cache.EntryCount()));
  cache.DropVanished();
  cache.Close();

  // What the cache wrote back it takes again (or it deleted the file).
  if (!fs::exists(path)) return {};
  filters::TThumbCache again;
  again.Open(folder, true);
  if (!again.HasFile()) return "the cache does not take back the file it wrote";
  again.Close();
  return {};
}

// ---- The filter cache ("adobe.cch") -----------------------------------------

std::string RunAdobeCache(const uint8_t* d, size_t n) {
  const std::string path = Scratch() + filters::AdobeCacheFileName;
  Put(path, std::string(reinterpret_cast<const char*>(d), n));
  std::vector<filters::FileDesc> kept;
  {
    filters::CacheFiles cache(path);
    // Every file is looked up and every filter found again, as a scan does.
    const std::vector<filters::FileDesc> read = cache.Records();
    for (const filters::FileDesc& r : read) {
      std::string file = filters::CacheKeyFile(r.key), category, name;
      while (cache.Find(file, category, name)) file = filters::CacheKeyFile(r.key);
      cache.Add(r.key, r.category, r.name);
    }
    for (const filters::FileDesc& r : cache.Records())
      if (r.used) kept.push_back(r);
  }
  // What it wrote reads back as the records it met.
  filters::CacheFiles back(path);
  const auto& records = back.Records();
  if (records.size() != kept.size()) return "the written cache reads back another number of records";
  for (size_t i = 0; i < records.size(); ++i) {
    const filters::FileDesc& a = records[i];
    const auto b = std::find_if(kept.begin(), kept.end(), [&](const filters::FileDesc& k) { return k.key == a.key; });
    if (b == kept.end() || a.category != b->category || a.name != b->name || a.size != b->size || a.time != b->time)
      return "a written record reads back otherwise";
  }
  return {};
}

// ---- Language files -------------------------------------------------------

std::string RunLanguage(const uint8_t* d, size_t n) {
  using namespace pixmora::lng;
  std::string text, reason;
  const std::vector<uint8_t> file(d, d + n);
  if (DecodeLanguageFile(file, text, reason)) {
    std::string back;
    if (!DecodeLanguageFile(EncodeLanguageText(text), back, reason) || back != text)
      return "a decoded text does not come back through the encoder: " + reason;
  }
  // The input as a text: encoded, it decodes to itself.
  const std::string input(reinterpret_cast<const char*>(d), n);
  std::string back;
  if (!DecodeLanguageFile(EncodeLanguageText(input), back, reason)) return "an encoded text does not decode: " + reason;
  if (back != input) return "an encoded text decodes to another";
  return {};
}

// ---- Palette files --------------------------------------------------------

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string RunPalette(const uint8_t* d, size_t n) {
  std::string bytes(reinterpret_cast<const char*>(d), n);
  bytes.push_back('\0');  // fmemopen wants a size of at least one
  std::unique_ptr<std::FILE, FileCloser> in(::fmemopen(bytes.data(), n ? n : 1, "r"));
  if (!in) return {};
  const pixmora::TPaletteFileText read = pixmora::ReadPaletteText(in.get());
  if (read.Entries < pixmora::PaletteFileMinEntries || read.Entries > pixmora::PaletteFileMaxEntries)
    return "a count outside the bar's sizes";
  if (int(read.Colours.size()) > read.Entries) return "more colours than entries";
  for (unsigned c : read.Colours)
    if (c > 0xFFFFFFu) return "a colour with flag bits";
  // Written and read again: the same colours.
  std::string text = pixmora::PaletteText(read.Colours);
  std::unique_ptr<std::FILE, FileCloser> again(::fmemopen(text.data(), text.size(), "r"));
  if (!again) return {};
  const pixmora::TPaletteFileText back = pixmora::ReadPaletteText(again.get());
  if (back.Colours != read.Colours) return "a written palette reads back otherwise";
  return {};
}

// ---- Brush files ----------------------------------------------------------

// Brush > Open reads any image file with its extra data, the background
// colour standing for the brush's transparent pixels; Brush > Save writes it
// back with that data in the formats that keep it.
constexpr unsigned TransparentPixel = 0x1000000;
constexpr int64_t MaxBrushPixels = 1 << 20, MaxSavedPixels = 1 << 14;

std::string RunBrush(const uint8_t* d, size_t n) {
  const std::string path = Scratch() + "brush";
  Put(path, std::string(reinterpret_cast<const char*>(d), n));
  rasteron::GFXFileDesc desc;
  try {
    if (!rasteron::GFXFile::Test(path, &desc)) return {};
  } catch (const rasteron::Exception&) {
    return {};
  }
  if (int64_t(desc.width) * desc.height > MaxBrushPixels) return {};
  rasteron::Buffer brush;
  rasteron::GFXtra32 extra;
  extra.back_color = TransparentPixel;
  try {
    rasteron::GFXFile::Load(brush, path, &extra, 0, nullptr);
  } catch (const rasteron::Exception&) {
  }
  if (!brush.pixels) return {};
  brush.ChColor(extra.back_color, TransparentPixel);
  if (int64_t(brush.Width()) * brush.Height() > MaxSavedPixels) return {};
  // As the saver does: the transparent pixels get the brush's colour back,
  // and no pixel keeps the program's marks.
  brush.ChColor(TransparentPixel, extra.back_color & 0xFFFFFF);
  for (int y = 0; y < brush.Height(); ++y)
    for (int x = 0; x < brush.Width(); ++x) *brush.PixelAt(x, y) &= 0x00FFFFFFu;
  for (const char* ext : {".frm", ".png", ".gif", ".tga", ".iff"}) {
    const std::string out = Scratch() + "saved" + ext;
    rasteron::GFXtra32 saved = extra;
    try {
      rasteron::GFXSaveParams params;
      if (!rasteron::GFXFile::Save(brush, out, &saved, &params)) return std::string("a brush save stopped: ") + ext;
      rasteron::Buffer back;
      rasteron::GFXtra32 read;
      if (!rasteron::GFXFile::Load(back, out, &read, 0, nullptr)) return std::string("a saved brush stopped: ") + ext;
      if (back.Width() != brush.Width() || back.Height() != brush.Height())
        return std::string("a saved brush reads back at another size: ") + ext;
    } catch (const rasteron::Exception& e) {
      return std::string("a saved brush does not read back as ") + ext + ": " + e.what();
    }
  }
  return {};
}

// ---- The settings store ---------------------------------------------------

std::string RunSettings(const uint8_t* d, size_t n) {
  using platform::regstore::Store;
  QStringList problems;
  const auto tree = Store::Parse(QByteArray(reinterpret_cast<const char*>(d), qsizetype(n)), problems);
  if (!tree) return "no tree";
  // What the store writes reads back without a problem, to the same text.
  const QByteArray text = Store::Serialize(*tree);
  QStringList again;
  const auto back = Store::Parse(text, again);
  if (!again.isEmpty()) return "a written store does not read: " + again.first().toStdString();
  if (Store::Serialize(*back) != text) return "a written store reads back otherwise";
  return {};
}

}  // namespace

const std::vector<std::string>& OwnFileTargets() {
  static const std::vector<std::string> names = {"thumbcache", "adobecache", "language",
                                                 "palette",    "brush",      "settings"};
  return names;
}

OwnFileReader OwnFileReaderOf(const std::string& name) {
  if (name == "thumbcache") return RunThumbCache;
  if (name == "adobecache") return RunAdobeCache;
  if (name == "language") return RunLanguage;
  if (name == "palette") return RunPalette;
  if (name == "brush") return RunBrush;
  if (name == "settings") return RunSettings;
  return nullptr;
}

}  // namespace fuzz
