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
#include "imaging/kept_blocks.h"
#include "imaging/text/tfont.h"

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

// A file read through a buffer of its own: the header byte by byte, the
// samples in blocks.
class PNMReader {
public:
  explicit PNMReader(const std::string& name)
      : file_(name, fmOpenRead), data_(std::make_unique_for_overwrite<unsigned char[]>(kChunk)) {}

  // The next byte, or -1 at the end of the file.
  int Peek() {
    if (pos_ == end_ && !Fill()) return -1;
    return data_[pos_];
  }
  void Skip() { ++pos_; }
  // Bytes of the file not yet handed out.
  int64_t Left() { return file_.Size() - file_.Position() + static_cast<int64_t>(end_ - pos_); }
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

void ReadPNM(const std::string& name, Buffer& buf) {
  PNMReader in(name);
  const int p = in.Peek();
  in.Skip();
  const int kind = in.Peek();
  in.Skip();
  if (p != 'P' || (kind != '6' && kind != '5')) throw EInvalidImage("not a binary PPM or PGM file");
  const bool colour = kind == '6';
  const int w = HeaderNumber(in), h = HeaderNumber(in), maxval = HeaderNumber(in);
  if (w < 1 || h < 1 || maxval < 1 || maxval > 65535) throw EInvalidImage("bad PPM or PGM header");
  if (in.Peek() >= 0) in.Skip();  // the single white space after maxval
  const int sample = maxval > 255 ? 2 : 1;
  const int channels = colour ? 3 : 1;
  const uint64_t need = uint64_t(w) * uint64_t(h) * channels * sample;
  if (static_cast<uint64_t>(in.Left()) < need) throw EReadError("Stream read error", "pixel data ends early");
  buf.Alloc(Pair<int>(w, h));
  if (!buf.pixels) throw EOutOfMemory("Out of memory");

  // Whole pixels at a time, rows continuing from one block to the next.
  const size_t pixel_bytes = size_t(channels) * sample;
  const size_t block_pixels = kChunk / pixel_bytes;
  const auto block = std::make_unique_for_overwrite<unsigned char[]>(block_pixels * pixel_bytes);
  auto scale = [&](const unsigned char* s) {
    const unsigned v = sample == 2 ? (unsigned{s[0]} << 8 | s[1]) : s[0];
    return (v * 255 + unsigned(maxval) / 2) / unsigned(maxval);
  };
  // n pixels of samples at s into dst.
  auto convert = [&](const unsigned char* s, unsigned* dst, int n) {
    if (maxval == 255 && colour) {
      // Four bytes at a time, the fourth shifted out; the last pixel is read alone.
      int i = 0;
      for (; i < n - 1; ++i, s += 3) {
        uint32_t v;
        std::memcpy(&v, s, 4);
        dst[i] = __builtin_bswap32(v) >> 8;
      }
      if (i < n) dst[i] = unsigned{s[0]} << 16 | unsigned{s[1]} << 8 | s[2];
    } else if (maxval == 255) {
      for (int i = 0; i < n; ++i) dst[i] = s[i] * 0x010101u;
    } else {
      for (int i = 0; i < n; ++i, s += pixel_bytes)
        dst[i] = colour ? scale(s) << 16 | scale(s + sample) << 8 | scale(s + 2 * sample) : scale(s) * 0x010101u;
    }
  };
  int x = 0, y = 0;
  for (uint64_t left = uint64_t(w) * uint64_t(h); left > 0;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, block_pixels));
    in.Read(block.get(), n * pixel_bytes);
    left -= n;
    const unsigned char* s = block.get();
    for (size_t done = 0; done < n;) {
      const int take = static_cast<int>(std::min<size_t>(n - done, size_t(w - x)));
      convert(s, buf.PixelAt(x, y), take);
      s += take * pixel_bytes;
      done += take;
      x += take;
      if (x == w) x = 0, ++y;
    }
  }
}

// Writes P6 of the low 24 bits; returns the number of pixels whose top byte is set.
long WritePPM(const std::string& name, Buffer& buf) {
  const int w = buf.Width(), h = buf.Height();
  TFileStream file(name, fmCreate);
  const std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  file.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));
  const size_t block_bytes = kChunk / 3 * 3;
  const auto block = std::make_unique_for_overwrite<unsigned char[]>(block_bytes);
  unsigned char* o = block.get();
  long flagged = 0;
  for (int y = buf.clip.top; y <= buf.clip.bottom; ++y) {
    const unsigned* row = buf.PixelAt(buf.clip.left, y);
    for (int x = 0; x < w; ++x) {
      const unsigned v = row[x];
      flagged += (v >> 24) != 0;
      o[0] = static_cast<unsigned char>(v >> 16);
      o[1] = static_cast<unsigned char>(v >> 8);
      o[2] = static_cast<unsigned char>(v);
      o += 3;
      if (o == block.get() + block_bytes) {
        file.WriteBuffer(block.get(), static_cast<int64_t>(block_bytes));
        o = block.get();
      }
    }
  }
  file.WriteBuffer(block.get(), o - block.get());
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
    Buffer buf;
    GFXtra32 xtra;
    GFXFileDesc desc;
    Load(buf, a[2], xtra, desc, o.count("image") ? o.at("image") : 0);
    std::printf("flagged=%ld\n", WritePPM(a[3], buf));
  } else if (cmd == "encode" && a.size() >= 4) {
    const auto o = Options(a, 4, kSaveKeys);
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
