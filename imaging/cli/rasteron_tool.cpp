// rasteron-tool: the imaging library's file front end on the command line, for
// tests, fuzzing and comparisons with other software.
//
//   rasteron-tool formats
//   rasteron-tool info FILE
//   rasteron-tool decode FILE OUT.ppm [image=K]
//   rasteron-tool encode IN.ppm|IN.pgm OUT [bits=N] [grey=0|1] [quality=N] [interlaced=0|1]
//                 [colors=N] [dither=0|1] [transparent=0|1]
//   rasteron-tool convert IN OUT [the same parameters] [image=K]
//
// RASTERON_TOOL_PORTABLE=1 in the environment runs the portable forms of the
// SIMD kernels the tool chooses from (for tests).
//
// encode saves with every parameter not given 0 and a GFXtra32 of zeros;
// convert fills the parameters not given from the loaded file's description
// (GFXSaveParams = GFXFileDesc) as the output's format allows, and saves the
// loaded GFXtra32 with the image.
//
// Exit 0 on success; 1 with "error: CLASS: MESSAGE" on standard error on
// failure; 2 when stopped (an interrupt stops a running load or save).
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/base/stream.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "imaging/jpeg/jpeg_decoder.h"
#include "imaging/jpeg/jpeg_encoder.h"
#include "imaging/kept_blocks.h"
#include "imaging/text/tfont.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace rasteron;

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }
bool Step(int) { return !g_interrupted; }

struct Stopped {};

struct UsageError : Exception {
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "Usage"; }
};

// "key=value" arguments; each key at most once and only from the allowed set.
std::map<std::string, int> Options(const std::vector<std::string>& args, size_t first,
                                   const std::vector<std::string>& allowed) {
  std::map<std::string, int> r;
  for (size_t i = first; i < args.size(); ++i) {
    const size_t eq = args[i].find('=');
    const std::string key = args[i].substr(0, eq);
    bool known = false;
    for (const auto& a : allowed) known |= a == key;
    if (eq == std::string::npos || !known) throw UsageError("unknown parameter \"" + args[i] + "\"");
    char* end = nullptr;
    const std::string value = args[i].substr(eq + 1);
    const long v = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || v < -32768 || v > 65535) throw UsageError("bad value in \"" + args[i] + "\"");
    if (!r.emplace(key, static_cast<int>(v)).second) throw UsageError("\"" + key + "\" given twice");
  }
  return r;
}

// ---- PPM and PGM --------------------------------------------------------------
//
// Both directions go through a small buffer: the image is held once, in the
// Buffer, never as a second whole copy in file form.

// Small enough to come from the heap rather than fresh pages of its own.
constexpr size_t kChunk = size_t{1} << 16;

// The byte shuffles between file samples (R, G, B) and pixels (0x00RRGGBB).
// The reads may touch 4 bytes past the samples, the writes 8.
constexpr size_t kReadSlack = 4, kWriteSlack = 8;

void SamplesToPixelsPlain(const unsigned char* s, int n, uint32_t* dst) {
  // Four bytes at a time, the fourth shifted out.
  for (int i = 0; i < n; ++i, s += 3) {
    uint32_t v;
    std::memcpy(&v, s, 4);
    dst[i] = __builtin_bswap32(v) >> 8;
  }
}

// Returns the number of pixels whose top byte is set.
long PixelsToSamplesPlain(const uint32_t* src, int n, unsigned char* o) {
  long flagged = 0;
  for (int i = 0; i < n; ++i, o += 3) {
    const uint32_t v = src[i];
    flagged += (v >> 24) != 0;
    o[0] = static_cast<unsigned char>(v >> 16), o[1] = static_cast<unsigned char>(v >> 8);
    o[2] = static_cast<unsigned char>(v);
  }
  return flagged;
}

#if defined(__x86_64__)
#define SSSE3 __attribute__((target("ssse3")))
#define AVX2 __attribute__((target("avx2")))

// Four pixels a step, the rest by the plain loops.
SSSE3 void SamplesToPixelsSSSE3(const unsigned char* s, int n, uint32_t* dst) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128);
  int i = 0;
  for (; i + 4 <= n; i += 4, s += 12)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), order));
  SamplesToPixelsPlain(s, n - i, dst + i);
}

SSSE3 long PixelsToSamplesSSSE3(const uint32_t* src, int n, unsigned char* o) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -128, -128, -128, -128);
  const __m128i zero = _mm_setzero_si128();
  __m128i clear = zero;  // per lane, the pixels whose top byte is 0
  int i = 0;
  for (; i + 4 <= n; i += 4, o += 12) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(v, order));
    clear = _mm_sub_epi32(clear, _mm_cmpeq_epi32(_mm_srli_epi32(v, 24), zero));
  }
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), clear);
  return i - (long{lanes[0]} + lanes[1] + lanes[2] + lanes[3]) + PixelsToSamplesPlain(src + i, n - i, o);
}

// Eight pixels a step: four from each half of the register, the second four
// read 12 bytes on.
AVX2 void SamplesToPixelsAVX2(const unsigned char* s, int n, uint32_t* dst) {
  const __m256i order = _mm256_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128, 2, 1, 0, -128, 5,
                                         4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128);
  int i = 0;
  for (; i + 8 <= n; i += 8, s += 24) {
    const __m256i v =
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(s + 12), reinterpret_cast<const __m128i*>(s));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_shuffle_epi8(v, order));
  }
  SamplesToPixelsSSSE3(s, n - i, dst + i);
}

// Eight pixels a step, their 24 bytes gathered into the low ones of the
// register and all 32 stored. The top bytes are or-ed together; only when
// one is set are the pixels counted.
AVX2 long PixelsToSamplesAVX2(const uint32_t* src, int n, unsigned char* o) {
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -128, -128, -128, -128, 2, 1, 0, 6, 5,
                                         4, 10, 9, 8, 14, 13, 12, -128, -128, -128, -128);
  const __m256i gather = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  __m256i any = _mm256_setzero_si256();
  int i = 0;
  for (; i + 8 <= n; i += 8, o += 24) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    any = _mm256_or_si256(any, v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o),
                        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, order), gather));
  }
  const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  long flagged = 0;
  if (!_mm256_testz_si256(any, top))
    for (int k = 0; k < i; ++k) flagged += (src[k] >> 24) != 0;
  return flagged + PixelsToSamplesSSSE3(src + i, n - i, o);
}
#endif

#if defined(__x86_64__)
bool g_ssse3 = __builtin_cpu_supports("ssse3");
bool g_avx2 = __builtin_cpu_supports("avx2");
#else
bool g_ssse3 = false, g_avx2 = false;
#endif

// RASTERON_TOOL_PORTABLE=1 in the environment, for tests: the portable forms
// of the tool's conversions and of the JPEG writer's kernels.
void UsePortableForms() {
  const char* v = std::getenv("RASTERON_TOOL_PORTABLE");
  if (!v || std::strcmp(v, "1") != 0) return;
  g_ssse3 = g_avx2 = false;
  JPEGEncoderPortable(true);
}

void SamplesToPixels(const unsigned char* s, int n, uint32_t* dst) {
#if defined(__x86_64__)
  if (g_avx2) return SamplesToPixelsAVX2(s, n, dst);
  if (g_ssse3) return SamplesToPixelsSSSE3(s, n, dst);
#endif
  SamplesToPixelsPlain(s, n, dst);
}

long PixelsToSamples(const uint32_t* src, int n, unsigned char* o) {
#if defined(__x86_64__)
  if (g_avx2) return PixelsToSamplesAVX2(src, n, o);
  if (g_ssse3) return PixelsToSamplesSSSE3(src, n, o);
#endif
  return PixelsToSamplesPlain(src, n, o);
}

// A file read through a buffer of its own: the header byte by byte, the
// samples in blocks.
class PNMReader {
public:
  // Room past the chunk for the reads of the conversions.
  explicit PNMReader(const std::string& name)
      : file_(name, fmOpenRead), data_(std::make_unique_for_overwrite<unsigned char[]>(kChunk + kReadSlack)) {}

  // The next byte, or -1 at the end of the file.
  int Peek() {
    if (pos_ == end_ && !Fill()) return -1;
    return data_[pos_];
  }
  void Skip() { ++pos_; }
  // Bytes of the file not yet handed out.
  int64_t Left() { return file_.Size() - file_.Position() + static_cast<int64_t>(end_ - pos_); }
  // The next n bytes where they lie in the buffer, handed out, or null when
  // they are more than it holds (or than the file has left).
  const unsigned char* Take(size_t n) {
    if (end_ - pos_ < n) {
      if (n > kChunk) return nullptr;
      std::memmove(data_.get(), data_.get() + pos_, end_ - pos_);
      end_ -= pos_, pos_ = 0;
      while (end_ < n) {
        const auto got = static_cast<size_t>(file_.Read(data_.get() + end_, static_cast<int64_t>(kChunk - end_)));
        if (got == 0) return nullptr;
        end_ += got;
      }
    }
    const unsigned char* p = data_.get() + pos_;
    pos_ += n;
    return p;
  }
  void Read(unsigned char* dst, size_t n) {
    const size_t held = std::min(n, end_ - pos_);
    std::memcpy(dst, data_.get() + pos_, held);
    pos_ += held;
    if (n > held) file_.ReadBuffer(dst + held, static_cast<int64_t>(n - held));
  }

private:
  bool Fill() {
    pos_ = 0;
    end_ = static_cast<size_t>(file_.Read(data_.get(), static_cast<int64_t>(kChunk)));
    return end_ > 0;
  }
  TFileStream file_;
  std::unique_ptr<unsigned char[]> data_;
  size_t pos_ = 0, end_ = 0;
};

int HeaderNumber(PNMReader& in) {
  for (;;) {
    while (in.Peek() >= 0 && std::isspace(in.Peek())) in.Skip();
    if (in.Peek() == '#') {
      while (in.Peek() >= 0 && in.Peek() != '\n') in.Skip();
      continue;
    }
    break;
  }
  if (in.Peek() < 0 || !std::isdigit(in.Peek())) throw EInvalidImage("not a binary PPM or PGM file");
  long v = 0;
  while (in.Peek() >= 0 && std::isdigit(in.Peek())) {
    v = v * 10 + (in.Peek() - '0');
    in.Skip();
    if (v > 0x7FFFFFFF) throw EInvalidImage("not a binary PPM or PGM file");
  }
  return static_cast<int>(v);
}

// A binary PPM or PGM file, row by row: the header is read and the length of
// the samples checked on opening.
class PNMRows : public JPEGRowSource {
public:
  explicit PNMRows(const std::string& name) : in_(name) {
    const int p = in_.Peek();
    in_.Skip();
    const int kind = in_.Peek();
    in_.Skip();
    if (p != 'P' || (kind != '6' && kind != '5')) throw EInvalidImage("not a binary PPM or PGM file");
    colour_ = kind == '6';
    width_ = HeaderNumber(in_), height_ = HeaderNumber(in_), maxval_ = HeaderNumber(in_);
    if (width_ < 1 || height_ < 1 || maxval_ < 1 || maxval_ > 65535) throw EInvalidImage("bad PPM or PGM header");
    if (in_.Peek() >= 0) in_.Skip();  // the single white space after maxval
    sample_ = maxval_ > 255 ? 2 : 1;
    pixel_bytes_ = size_t(colour_ ? 3 : 1) * sample_;
    const uint64_t need = uint64_t(width_) * uint64_t(height_) * pixel_bytes_;
    if (static_cast<uint64_t>(in_.Left()) < need) throw EReadError("Stream read error", "pixel data ends early");
    // One row of samples, and room for the reads of the conversions.
    samples_ = std::make_unique<unsigned char[]>(size_t(width_) * pixel_bytes_ + kReadSlack);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The next row into dst.
  void Next(uint32_t* dst) {
    const size_t bytes = size_t(width_) * pixel_bytes_;
    // Converted where the reader holds the row, copied out only when it cannot.
    const unsigned char* s = in_.Take(bytes);
    if (!s) {
      in_.Read(samples_.get(), bytes);
      s = samples_.get();
    }
    const int n = width_;
    if (maxval_ == 255 && colour_) {
      SamplesToPixels(s, n, dst);
    } else if (maxval_ == 255) {
      for (int i = 0; i < n; ++i) dst[i] = s[i] * 0x010101u;
    } else {
      for (int i = 0; i < n; ++i, s += pixel_bytes_)
        dst[i] = colour_ ? Scale(s) << 16 | Scale(s + sample_) << 8 | Scale(s + 2 * sample_) : Scale(s) * 0x010101u;
    }
  }

  // For the JPEG writer, which asks for each row once, in order.
  const uint32_t* Row(int) override {
    if (!row_) row_ = std::make_unique_for_overwrite<uint32_t[]>(size_t(width_));
    Next(row_.get());
    return row_.get();
  }

private:
  unsigned Scale(const unsigned char* s) const {
    const unsigned v = sample_ == 2 ? (unsigned{s[0]} << 8 | s[1]) : s[0];
    return (v * 255 + unsigned(maxval_) / 2) / unsigned(maxval_);
  }

  PNMReader in_;
  bool colour_ = false;
  int width_ = 0, height_ = 0, maxval_ = 0, sample_ = 1;
  size_t pixel_bytes_ = 3;
  std::unique_ptr<unsigned char[]> samples_;
  std::unique_ptr<uint32_t[]> row_;
};

void ReadPNM(const std::string& name, Buffer& buf) {
  PNMRows in(name);
  buf.Alloc(Pair<int>(in.Width(), in.Height()));
  if (!buf.pixels) throw EOutOfMemory("Out of memory");
  for (int y = 0; y < in.Height(); ++y) in.Next(buf.PixelAt(0, y));
}

// Writes P6 of the low 24 bits; returns the number of pixels whose top byte is set.
long WritePPM(const std::string& name, Buffer& buf) {
  const int w = buf.Width(), h = buf.Height();
  TFileStream file(name, fmCreate);
  const std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  file.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));
  const size_t block_pixels = kChunk / 3;
  // Room for the writes of the conversion past the block.
  const auto block = std::make_unique_for_overwrite<unsigned char[]>(block_pixels * 3 + kWriteSlack);
  size_t held = 0;  // pixels in the block
  long flagged = 0;
  for (int y = buf.clip.top; y <= buf.clip.bottom; ++y) {
    const uint32_t* row = buf.PixelAt(buf.clip.left, y);
    for (int x = 0; x < w;) {
      const int n = static_cast<int>(std::min<size_t>(size_t(w - x), block_pixels - held));
      flagged += PixelsToSamples(row + x, n, block.get() + held * 3);
      x += n, held += size_t(n);
      if (held == block_pixels) {
        file.WriteBuffer(block.get(), static_cast<int64_t>(held * 3));
        held = 0;
      }
    }
  }
  file.WriteBuffer(block.get(), static_cast<int64_t>(held * 3));
  return flagged;
}

// ---- commands -----------------------------------------------------------------

const std::vector<std::string> kSaveKeys = {"bits", "grey", "quality", "interlaced", "colors", "dither", "transparent"};

void Apply(const std::map<std::string, int>& o, GFXSaveParams& p) {
  if (auto it = o.find("bits"); it != o.end()) p.bits = static_cast<int8_t>(it->second);
  if (auto it = o.find("grey"); it != o.end()) p.grey = it->second != 0;
  if (auto it = o.find("quality"); it != o.end()) p.quality = static_cast<uint8_t>(it->second);
  if (auto it = o.find("interlaced"); it != o.end()) p.interlaced = it->second != 0;
  if (auto it = o.find("colors"); it != o.end()) p.colors = static_cast<int16_t>(it->second);
  if (auto it = o.find("dither"); it != o.end()) p.dither = it->second != 0;
  if (auto it = o.find("transparent"); it != o.end()) p.transparent = it->second != 0;
}

void Formats() {
  int i = 0;
  for (GFXFile* f = GFXFile::Formats(); f; f = f->next, ++i)
    std::printf("%d\t%s\t%s\t0x%08X\t0x%02X\t%d\t%d\n", i, f->description.c_str(), f->extensions.c_str(),
                f->color_depths, unsigned{f->grey_depths}, f->interlace ? 1 : 0, f->lossy > 0 ? 1 : 0);
}

void Info(const std::string& name) {
  GFXFileDesc d;
  if (!GFXFile::Test(name, &d)) throw EInvalidImage("100", "no format knows the file");
  std::printf(
      "width=%d height=%d color=%d indexed=%d bits=%d sample_bits=%d images=%d format=%s "
      "interlaced=%d transparent=%d\n",
      d.width, d.height, d.color, d.indexed, d.bits, d.sample_bits, d.images, d.format->description.c_str(),
      d.interlaced, d.transparent);
}

void Load(Buffer& buf, const std::string& name, GFXtra32& xtra, GFXFileDesc& desc, int image) {
  if (!GFXFile::Load(buf, name, &xtra, image, &desc)) throw Stopped{};
}

void Save(Buffer& buf, const std::string& name, GFXtra32& xtra, GFXSaveParams& p) {
  if (!GFXFile::Save(buf, name, &xtra, &p)) throw Stopped{};
}

// The files the tool writes row by row are renamed into place when complete
// but not flushed to the disk first: the system writes them when it will, as
// it does those of other command-line programs.
constexpr bool kSync = false;

// A JPEG written row by row as the PNM file is read, never holding the
// picture (the writer needs 8 rows at a time): the bytes, checks and errors
// of a save of the whole picture read first. False when the output's format
// is not JPEG.
bool EncodeJPEGRows(const std::string& in_name, const std::string& out_name, const std::map<std::string, int>& o) {
  GFXFile* f = GFXFile::GetDefaultFormat(out_name);
  if (!f || f->description != "JPEG") return false;
  PNMRows in(in_name);
  GFXSaveParams p;
  Apply(o, p);
  f->CompleteParams(p);
  f->CheckParams(p);
  JPEGEncodeOptions options;
  options.quality = p.quality;
  options.grey = p.grey;
  options.progressive = p.interlaced;
  GFXFile::TOutputStream stream(out_name);
  if (!JPEGEncodeRows(in.Width(), in.Height(), in, &stream, options, GFXFile::PrStep)) {
    stream.Discard();
    throw Stopped{};
  }
  stream.Commit(kSync);
  return true;
}

// A JPEG file decoded a band of rows at a time into the PPM file, never
// holding the picture: the pixels of a load of the whole file, and nothing
// left under the output's name when it fails. False when the file is not
// one the JPEG format loads.
bool DecodeJPEGRows(const std::string& in_name, const std::string& out_name, long& flagged) {
  GFXFileDesc desc;
  if (!GFXFile::Test(in_name, &desc) || desc.format->description != "JPEG") return false;
  GFXFile::TInputStream in(in_name);
  GFXFile::TOutputStream out(out_name);
  struct PPMRows : JPEGRowSink {
    TStream& file;
    long flagged = 0;
    std::unique_ptr<unsigned char[]> samples;
    explicit PPMRows(TStream& f) : file(f) {}
    void Rows(int, int count, const uint32_t* pixels, ptrdiff_t stride) override {
      const int w = static_cast<int>(stride);
      if (!samples) samples = std::make_unique_for_overwrite<unsigned char[]>(size_t(w) * 3 * 16 + kWriteSlack);
      for (int r = 0; r < count; ++r) flagged += PixelsToSamples(pixels + r * stride, w, samples.get() + r * w * 3);
      file.WriteBuffer(samples.get(), int64_t{count} * w * 3);
    }
  } rows(out);
  JPEGHooks hooks;
  hooks.frame = [&](const JPEGInfo& info) {
    const std::string head = "P6\n" + std::to_string(info.width) + " " + std::to_string(info.height) + "\n255\n";
    out.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));
  };
  hooks.step = [](int64_t done, int64_t total) { return GFXFile::Progress(done, total); };
  if (!JPEGDecodeRows(&in, rows, hooks)) {
    out.Discard();
    throw Stopped{};
  }
  out.Commit(kSync);
  flagged = rows.flagged;
  return true;
}

// Black text on white with a 2-pixel margin, saved as a two-colour image.
void Text(const std::vector<std::string>& a) {
  TFont font;
  font.SetSize(24);
  std::vector<std::string> rest(a.begin(), a.begin() + 4);
  for (size_t i = 4; i < a.size(); ++i) {
    if (a[i].rfind("font=", 0) == 0) font.Name = a[i].substr(5);
    else rest.push_back(a[i]);
  }
  const auto o = Options(rest, 4, {"size"});
  if (auto it = o.find("size"); it != o.end()) font.SetSize(it->second);
  const std::string& text = a[2];
  const Pair<int> extent = Buffer::GetTextExtent(font, text);
  Buffer buf;
  buf.Alloc(Pair<int>(extent.x + 4, extent.y + 4));
  if (!buf.pixels) throw EOutOfMemory("Out of memory");
  buf.Box(buf.clip, 0x00FFFFFF);
  buf.OutText(font, Pair<int>(2, 2), text, 0x00000000);
  GFXSaveParams p;
  p.bits = 1;
  GFXtra32 xtra;
  xtra.back_color = 0x00FFFFFF;
  Save(buf, a[3], xtra, p);
}

int Run(const std::vector<std::string>& a) {
  const std::string cmd = a.size() > 1 ? a[1] : "";
  if (cmd == "formats" && a.size() == 2) {
    Formats();
  } else if (cmd == "info" && a.size() == 3) {
    Info(a[2]);
  } else if (cmd == "decode" && a.size() >= 4) {
    const auto o = Options(a, 4, {"image"});
    long flagged = 0;
    if (!DecodeJPEGRows(a[2], a[3], flagged)) {
      Buffer buf;
      GFXtra32 xtra;
      GFXFileDesc desc;
      Load(buf, a[2], xtra, desc, o.count("image") ? o.at("image") : 0);
      flagged = WritePPM(a[3], buf);
    }
    std::printf("flagged=%ld\n", flagged);
  } else if (cmd == "encode" && a.size() >= 4) {
    const auto o = Options(a, 4, kSaveKeys);
    if (EncodeJPEGRows(a[2], a[3], o)) return 0;
    Buffer buf;
    ReadPNM(a[2], buf);
    GFXSaveParams p;
    Apply(o, p);
    GFXtra32 xtra;  // the colours a new document has: black on black
    Save(buf, a[3], xtra, p);
  } else if (cmd == "convert" && a.size() >= 4) {
    std::vector<std::string> keys = kSaveKeys;
    keys.push_back("image");
    const auto o = Options(a, 4, keys);
    Buffer buf;
    GFXtra32 xtra;
    GFXFileDesc desc;
    Load(buf, a[2], xtra, desc, o.count("image") ? o.at("image") : 0);
    // Written back alike, as far as the output's format allows.
    desc.format = GFXFile::GetDefaultFormat(a[3]);
    GFXSaveParams p;
    p = desc;
    Apply(o, p);
    Save(buf, a[3], xtra, p);
  } else if (cmd == "text" && a.size() >= 4) {
    Text(a);
  } else {
    throw UsageError(
        "rasteron-tool formats | info FILE | decode FILE OUT.ppm [image=K] | encode IN OUT [bits=N] [grey=0|1] "
        "[quality=N] [interlaced=0|1] [colors=N] [dither=0|1] [transparent=0|1] | convert IN OUT [same] [image=K] | "
        "text TEXT OUT [font=NAME] [size=N]");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  UsePortableForms();
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  GFXFile::SetProgFunc(nullptr, &Step, nullptr);
  // One image, written once, and the process ends: huge pages cost the
  // least to touch first.
  SetFreshBlocksHuge(true);
  try {
    return Run(std::vector<std::string>(argv, argv + argc));
  } catch (const Stopped&) {
    std::fprintf(stderr, "stopped\n");
    return 2;
  } catch (const Exception& e) {
    if (e.Reason().empty()) std::fprintf(stderr, "error: %s: %s\n", e.ClassName(), e.Message().c_str());
    else std::fprintf(stderr, "error: %s: %s (%s)\n", e.ClassName(), e.Message().c_str(), e.Reason().c_str());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "error: EOutOfMemory: Out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: Exception: %s\n", e.what());
  }
  return 1;
}
