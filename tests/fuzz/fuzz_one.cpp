#include "fuzz_one.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"

using rasteron::Buffer;
using rasteron::GFXFile;
using rasteron::GFXFileDesc;
using rasteron::GFXtra32;

namespace fuzz {

namespace {

// The input lives in a memory file named by /proc/self/fd, so codecs that
// open the file by name (and the front end, which only takes names) read it.
const std::string& InputName() {
  static const std::string name = [] {
    const int fd = ::memfd_create("fuzz-input", 0);
    if (fd < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return name;
}

void PutInput(const uint8_t* data, size_t size) {
  const std::string& name = InputName();
  const int fd = std::stoi(name.substr(name.rfind('/') + 1));
  if (::ftruncate(fd, 0) != 0) std::abort();
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
}

// Progress hooks: the percentages must stay in 0..100, starts and ends must
// pair, and some inputs stop the load part way to exercise that path.
struct Hooks {
  int starts = 0, ends = 0, steps = 0;
  int stop_after = -1;  // steps before answering false; -1: never
  std::string fault;
};
Hooks g_hooks;

void OnStart() { ++g_hooks.starts; }
void OnEnd() { ++g_hooks.ends; }
bool OnStep(int percent) {
  if ((percent < 0 || percent > 100) && g_hooks.fault.empty())
    g_hooks.fault = "progress percentage " + std::to_string(percent);
  return g_hooks.stop_after < 0 || g_hooks.steps++ < g_hooks.stop_after;
}

void ResetHooks(size_t size) {
  g_hooks = Hooks{};
  g_hooks.stop_after = size % 5 == 0 ? static_cast<int>(size % 7) : -1;
  GFXFile::SetProgFunc(OnStart, OnStep, OnEnd);
}

bool TooLarge(const GFXFileDesc& d, const GFXFile* format) {
  const std::string name = format ? FormatName(format) : std::string();
  const int64_t most = name == "wmf" || name == "emf" ? kMaxMetafilePixels : kMaxPixels;
  return static_cast<int64_t>(d.width) * static_cast<int64_t>(d.height) > most;
}

constexpr unsigned kSentinel = 0xA5C3E187u;

// A target that already has pixels: the codec must keep to its clip
// rectangle, which lies inside a larger block filled with a sentinel.
struct ClippedTarget {
  Buffer block;
  Buffer view;
  static constexpr rasteron::Rect kClip{5, 3, 20, 12};
  ClippedTarget() {
    block.Alloc(rasteron::Pair<int>(29, 17));
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 29; ++x) *block.PixelAt(x, y) = kSentinel;
    view.Alloc(block, kClip, true);
  }
  std::string Check() const {
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 29; ++x) {
        const bool inside = x >= kClip.left && x <= kClip.right && y >= kClip.top && y <= kClip.bottom;
        if (!inside && *block.PixelAt(x, y) != kSentinel)
          return "stored outside the clip rectangle at " + std::to_string(x) + "," + std::to_string(y);
      }
    return {};
  }
};

// Loads with the target chosen by the input's size: a fresh buffer, or one
// with pixels and a clip rectangle.
template <class LoadFn>
std::string LoadInto(size_t size, LoadFn load) {
  if (size % 2 == 0) {
    Buffer buf;
    load(buf);
    return {};
  }
  ClippedTarget t;
  load(t.view);
  return t.Check();
}

std::string RunFormat(GFXFile* format, size_t size) {
  const std::string& name = InputName();
  GFXFile::TInputStream stream(name);
  unsigned char palette[768];
  GFXFileDesc desc;
  desc.palette = palette;
  int r = 0;
  try {
    r = format->TestStream(&stream, &desc);
  } catch (const rasteron::EReadError&) {
    return {};  // a short read: the front end counts it as "not this format"
  } catch (const rasteron::Exception&) {
    return {};
  }
  if (r < -1 || r > 1) return "test result " + std::to_string(r);
  if (stream.Position() != 0) return "test left the stream at " + std::to_string(stream.Position());
  if (r == 0) return {};
  if (r == -1 && desc.images != 0) return "test result -1 with images " + std::to_string(desc.images);
  if (TooLarge(desc, format)) return {};

  const int image = size % 3 == 0 && desc.images > 1 ? desc.images - 1 : 0;
  return LoadInto(size, [&](Buffer& buf) {
    GFXFileDesc loaded;
    loaded.palette = palette;
    GFXtra32 xtra;
    try {
      stream.SetPosition(0);
      format->LoadStream(buf, &stream, image, &xtra, &loaded);
    } catch (const rasteron::Exception&) {
    }
  });
}

std::string RunList(size_t size) {
  const std::string& name = InputName();
  unsigned char palette[768];
  GFXFileDesc desc;
  desc.palette = palette;
  try {
    if (!GFXFile::Test(name, &desc)) return {};
  } catch (const rasteron::Exception&) {
    return {};
  }
  if (!desc.format) return "Test found a format but stored none";
  if (TooLarge(desc, desc.format)) return {};
  std::string fault = LoadInto(size, [&](Buffer& buf) {
    GFXFileDesc loaded;
    loaded.palette = palette;
    GFXtra32 xtra;
    try {
      GFXFile::Load(buf, name, &xtra, 0, &loaded);
    } catch (const rasteron::Exception&) {
    }
  });
  if (fault.empty() && g_hooks.starts != g_hooks.ends)
    fault = "PrStart " + std::to_string(g_hooks.starts) + " times, PrEnd " + std::to_string(g_hooks.ends);
  return fault;
}

}  // namespace

GFXFile* SelectFormat(const std::string& selection, bool* all) {
  *all = false;
  std::string want;
  for (char c : selection) want += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (want == "all") {
    *all = true;
    return nullptr;
  }
  const bool digits = !want.empty() && want.find_first_not_of("0123456789") == std::string::npos;
  int index = 0;
  for (GFXFile* f = GFXFile::Formats(); f; f = f->next, ++index) {
    if (digits ? std::to_string(index) == want : FormatName(f) == want) return f;
  }
  return nullptr;
}

std::string FormatName(const GFXFile* format) {
  std::string ext = format->extensions.substr(0, format->extensions.find(';'));
  if (ext.rfind("*.", 0) == 0) ext.erase(0, 2);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string RunOne(GFXFile* format, const uint8_t* data, size_t size) {
  PutInput(data, size);
  ResetHooks(size);
  std::string fault = format ? RunFormat(format, size) : RunList(size);
  if (fault.empty()) fault = g_hooks.fault;
  GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
  return fault;
}

}  // namespace fuzz
