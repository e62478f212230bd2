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
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/base/stream.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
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

int HeaderNumber(const std::vector<unsigned char>& d, size_t& p) {
  for (;;) {
    while (p < d.size() && std::isspace(d[p])) ++p;
    if (p < d.size() && d[p] == '#') {
      while (p < d.size() && d[p] != '\n') ++p;
      continue;
    }
    break;
  }
  if (p >= d.size() || !std::isdigit(d[p])) throw EInvalidImage("not a binary PPM or PGM file");
  long v = 0;
  while (p < d.size() && std::isdigit(d[p])) {
    v = v * 10 + (d[p++] - '0');
    if (v > 0x7FFFFFFF) throw EInvalidImage("not a binary PPM or PGM file");
  }
  return static_cast<int>(v);
}

void ReadPNM(const std::string& name, Buffer& buf) {
  TMemoryStream file;
  file.LoadFromFile(name);
  const auto* m = static_cast<const unsigned char*>(file.Memory());
  const std::vector<unsigned char> d(m, m + file.Size());
  if (d.size() < 2 || d[0] != 'P' || (d[1] != '6' && d[1] != '5'))
    throw EInvalidImage("not a binary PPM or PGM file");
  const bool colour = d[1] == '6';
  size_t p = 2;
  const int w = HeaderNumber(d, p), h = HeaderNumber(d, p), maxval = HeaderNumber(d, p);
  if (w < 1 || h < 1 || maxval < 1 || maxval > 65535) throw EInvalidImage("bad PPM or PGM header");
  ++p;  // the single white space after maxval
  const int sample = maxval > 255 ? 2 : 1;
  const uint64_t need = uint64_t(w) * uint64_t(h) * (colour ? 3 : 1) * sample;
  if (p > d.size() || d.size() - p < need) throw EReadError("Stream read error", "pixel data ends early");
  buf.Alloc(Pair<int>(w, h));
  if (!buf.pixels) throw EOutOfMemory("Out of memory");
  const unsigned char* s = d.data() + p;
  auto next = [&] {
    unsigned v = sample == 2 ? (unsigned{s[0]} << 8 | s[1]) : s[0];
    s += sample;
    return (v * 255 + unsigned(maxval) / 2) / unsigned(maxval);
  };
  for (int y = 0; y < h; ++y) {
    unsigned* row = buf.PixelAt(0, y);
    for (int x = 0; x < w; ++x) {
      const unsigned r = next(), g = colour ? next() : r, b = colour ? next() : r;
      row[x] = r << 16 | g << 8 | b;
    }
  }
}

// Writes P6 of the low 24 bits; returns the number of pixels whose top byte is set.
long WritePPM(const std::string& name, Buffer& buf) {
  const int w = buf.Width(), h = buf.Height();
  std::string out = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  const size_t head = out.size();
  out.resize(head + size_t(w) * size_t(h) * 3);
  unsigned char* o = reinterpret_cast<unsigned char*>(out.data()) + head;
  long flagged = 0;
  for (int y = buf.clip.top; y <= buf.clip.bottom; ++y) {
    const unsigned* row = buf.PixelAt(buf.clip.left, y);
    for (int x = 0; x < w; ++x) {
      const unsigned v = row[x];
      flagged += (v >> 24) != 0;
      *o++ = static_cast<unsigned char>(v >> 16);
      *o++ = static_cast<unsigned char>(v >> 8);
      *o++ = static_cast<unsigned char>(v);
    }
  }
  TFileStream file(name, fmCreate);
  file.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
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
  std::printf("width=%d height=%d color=%d indexed=%d bits=%d sample_bits=%d images=%d format=%s "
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
    if (a[i].rfind("font=", 0) == 0)
      font.Name = a[i].substr(5);
    else
      rest.push_back(a[i]);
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
        "[quality=N] [interlaced=0|1] [colors=N] [dither=0|1] [transparent=0|1] | convert IN OUT [same] [image=K] | text TEXT OUT [font=NAME] [size=N]");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  GFXFile::SetProgFunc(nullptr, &Step, nullptr);
  try {
    return Run(std::vector<std::string>(argv, argv + argc));
  } catch (const Stopped&) {
    std::fprintf(stderr, "stopped\n");
    return 2;
  } catch (const Exception& e) {
    if (e.Reason().empty())
      std::fprintf(stderr, "error: %s: %s\n", e.ClassName(), e.Message().c_str());
    else
      std::fprintf(stderr, "error: %s: %s (%s)\n", e.ClassName(), e.Message().c_str(), e.Reason().c_str());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "error: EOutOfMemory: Out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: Exception: %s\n", e.what());
  }
  return 1;
}
