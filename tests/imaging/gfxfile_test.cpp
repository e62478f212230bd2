/*
 * Tests the GFXFile front end: the list of formats, lookup by extension and content, save
 * parameters, progress hooks, and what Load and Save do around a codec. SpyFile stands in for a
 * codec. It joins the global list while it exists, records what Save hands it, and can be told to
 * fail or stop midway. Hooks installs counting callbacks for its scope, which show whether the
 * start and end calls pair up. Both act on state beyond the test itself, so they are created as
 * locals and undo their effect when they go out of scope.
 */
#include "imaging/gfxfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "imaging/base/exception.h"
#include "tests/imaging/codec_test_util.h"
#include "tests/imaging/refused.h"

namespace gfxfile_test {

using namespace rasteron;
using codec_test::ParamsGuard;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

namespace {

// A missing format is recorded as a failure but does not end the test, and the caller then gets
// null.
GFXFile* ByExt(const char* name) {
  GFXFile* f = GFXFile::GetDefaultFormat(name);
  if (!f) ADD_FAILURE() << "no format for " << name;
  return f;
}

// A format that recognises files starting with "SPY!" and records what the
// front end hands its codec operations.
class SpyFile : public GFXFile {
public:
  // In the depth mask, bit n - 1 stands for n bits per pixel, so 0xFF offers the palette depths 1
  // to 8, and 0x81 offers 1 and 8. The base class links the object into the format list, so tests
  // with several spies give each its own extension.
  explicit SpyFile(uint32_t depths = 0xFF, const char* ext = "*.SPY") : GFXFile("Spy", ext, depths, 0, false, 0) {}

  int TestStream(TInputStream* stream, GFXFileDesc* desc) override {
    char magic[4] = {};
    const int64_t got = stream->Read(magic, 4);
    // Rewound before the result is known, so the stream is at its start on each return and
    // LoadStream can read the signature again.
    stream->SetPosition(0);
    if (got != 4 || std::memcmp(magic, "SPY!", 4) != 0) return 0;
    if (desc) {
      desc->Clear();
      desc->width = desc->height = 2;
      desc->color = true;
      desc->bits = 24;
      desc->images = 1;
    }
    return 1;
  }

  bool LoadStream(Buffer& buf, TInputStream* stream, int, GFXtra32*, GFXFileDesc* desc) override {
    // Used here only to fill the description; the result is ignored, and the read below moves past
    // the signature.
    TestStream(stream, desc);
    char magic[4];
    stream->ReadBuffer(magic, 4);
    // The returned rectangle is the part of the 2 x 2 image that the target can hold, so the loops
    // write nothing outside it.
    const Rect keep = PrepareTarget(buf, 2, 2);
    for (int y = keep.top; y <= keep.bottom; ++y)
      for (int x = keep.left; x <= keep.right; ++x) *buf.PixelAt(x, y) = 0x123456;
    // The action runs after the pixels are written and the signature is consumed. With a file of
    // just "SPY!", any further read fails.
    if (load_action) return load_action(*stream);
    return Progress(1, 1);
  }

  bool SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* saveParams, GFXtra32* xtra) override {
    saved_name = stream->Name();
    // This copies the palette pointer but not the entries, which may not outlive the save, so the
    // 768 bytes are copied separately below.
    saved = *saveParams;
    saved_xtra = xtra ? std::optional<GFXtra32>(*xtra) : std::nullopt;
    std::memset(palette, 0, sizeof palette);
    if (saveParams->palette) std::memcpy(palette, saveParams->palette, 768);
    indices.clear();
    // Only a palette save has index rows to record. A grey save, a colour depth or an unresolved
    // -1 leaves the list empty.
    if (saveParams->bits >= 1 && saveParams->bits <= 8 && !saveParams->grey)
      for (int y = 0; y < buf.Height(); ++y)
        indices.insert(indices.end(), IndexRow(buf, y), IndexRow(buf, y) + buf.Width());
    // Written before the action, so a save that stops or throws has already produced some output
    // that the front end must discard.
    stream->WriteBuffer("SPY!", 4);
    if (save_action) return save_action(*stream);
    return Progress(1, 1);
  }

  std::function<bool(TStream&)> load_action, save_action;
  std::string saved_name;
  GFXSaveParams saved;
  std::optional<GFXtra32> saved_xtra;
  unsigned char palette[768];
  std::vector<unsigned char> indices;
};

// Counts the hook calls and answers PrStep as told.
struct Hooks {
  // Static because the hooks are lambdas without captures. Only one Hooks object should exist at a
  // time, since a second one would reset the counts and its destructor would remove the hooks of
  // both.
  static inline int starts, steps, ends;
  static inline bool go_on;
  Hooks() {
    starts = steps = ends = 0;
    go_on = true;
    GFXFile::SetProgFunc([] { ++starts; },
                         [](int) {
                           ++steps;
                           return go_on;
                         },
                         [] { ++ends; });
  }
  ~Hooks() { GFXFile::SetProgFunc(nullptr, nullptr, nullptr); }
};

// The colours repeat in row order when there are more pixels than colours.
void Fill(Buffer& b, int w, int h, const std::vector<unsigned>& colours) {
  b.Alloc(Pair<int>(w, h));
  for (int i = 0; i < w * h; ++i) b.pixels[i] = colours[i % colours.size()];
}

// Entries are three bytes in the order red, green, blue: FF 00 00 gives 0xFF0000, the layout of a
// pixel with a zero top byte.
unsigned Entry(const unsigned char* pal, int i) {
  return unsigned{pal[3 * i]} << 16 | unsigned{pal[3 * i + 1]} << 8 | pal[3 * i + 2];
}

}  // namespace

TEST(FormatList, TwelveFormatsInOrderWithTheirDefaults) {
  // The masks use bit n - 1 for depth n: 0x00800089 means 1, 4, 8 and 24 bits, and 0x80800000
  // means 24 and 32. A default depth of -1 stands for a palette file whose depth is settled during
  // the save.
  struct Row {
    const char* description;
    const char* extensions;
    uint32_t color;
    uint8_t grey;
    bool interlace;
    int lossy;
    int bits;
    int quality;
  } rows[] = {
      {"Dorvain Frame", "*.FRM", 0x80800000, 0, false, 0, 32, 100},
      {"PC PaintBrush PCX", "*.PCX", 0x00800089, 0, false, 0, 24, 100},
      {"Amiga IFF", "*.IFF;*.LBM;*.BBM;*.ILB;*.ILBM", 0x008000FF, 0, false, 0, 24, 100},
      {"Windows Bitmap", "*.BMP;*.RLE", 0x00800089, 0, false, 0, 24, 100},
      {"JPEG", "*.JPG;*.JPEG;*.JFIF", 0x00800000, 0x80, true, 1, 24, 75},
      {"Portable Network Graphics", "*.PNG", 0x0080008B, 0, true, 0, 24, 100},
      {"Windows Metafile", "*.WMF", 0x00800000, 0, false, 0, 24, 100},
      {"Enhanced Metafile", "*.EMF", 0x00800000, 0, false, 0, 24, 100},
      {"Icon", "*.ICO", 0, 0, false, 0, 0, 0},
      {"AVI", "*.AVI", 0, 0, false, 0, 0, 0},
      {"CompuServe GIF", "*.GIF", 0x000000FF, 0, true, 0, -1, 100},
      {"TrueVision Targa", "*.TGA", 0x00800080, 0, false, 0, 24, 100},
  };
  GFXFile* f = GFXFile::Formats();
  for (const Row& r : rows) {
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->description, r.description);
    EXPECT_EQ(f->extensions, r.extensions);
    EXPECT_EQ(f->color_depths, r.color) << r.description;
    EXPECT_EQ(f->grey_depths, r.grey) << r.description;
    EXPECT_EQ(f->interlace, r.interlace) << r.description;
    EXPECT_EQ(f->lossy, r.lossy) << r.description;
    EXPECT_EQ(f->params.bits, r.bits) << r.description;
    EXPECT_EQ(f->params.quality, r.quality) << r.description;
    EXPECT_FALSE(f->params.grey);
    f = f->next;
  }
  // The list must end here, so this also fails if a format object from elsewhere is still linked
  // in.
  EXPECT_EQ(f, nullptr);
}

TEST(FormatList, SpyJoinsAtTheEndAndLeavesWithItsObject) {
  GFXFile* last = GFXFile::Formats();
  while (last->next) last = last->next;
  {
    SpyFile spy;
    EXPECT_EQ(last->next, &spy);
  }
  // The destructor has to unlink the object; otherwise the list would keep a pointer to a dead
  // local.
  EXPECT_EQ(last->next, nullptr);
}

TEST(GetDefaultFormat, ByTheLastExtension) {
  // A dot inside a folder name does not start an extension, letter case is ignored, and an
  // extension has to match in full: "x.JP" and "x.F" find nothing. The semicolon separates entries
  // in a format's extension list and must not match as part of a name.
  struct Case {
    const char* name;
    const char* description;  // null: no format
  } cases[] = {
      {"C:\\dir.d\\name", nullptr},
      {"dir.d/name", nullptr},
      {"a:b", nullptr},
      {"a.Jpeg", "JPEG"},
      {"a.jfif", "JPEG"},
      {"x.JP", nullptr},
      {"a.ILB", "Amiga IFF"},
      {"a.ilbm", "Amiga IFF"},
      {"a.bbm", "Amiga IFF"},
      {".bmp", "Windows Bitmap"},
      {"x.RLE", "Windows Bitmap"},
      {"pic.tar.gif", "CompuServe GIF"},
      {"x.frm", "Dorvain Frame"},
      {"x.emf", "Enhanced Metafile"},
      {"x.WMF", "Windows Metafile"},
      {"noext", nullptr},
      {"x.", nullptr},
      {"x.F", nullptr},
      {"x.PCX;", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    GFXFile* f = GFXFile::GetDefaultFormat(c.name);
    if (!c.description) EXPECT_EQ(f, nullptr) << c.name;
    else EXPECT_TRUE(f && f->description == c.description) << c.name;
  }
}

TEST(Test, ContentDecidesWhenTheExtensionIsWrong) {
  TempDir dir;
  SpyFile spy;
  // A PNG file named .bmp: the extension's format refuses it and the content search finds PNG.
  WriteFile(dir / "x.bmp", ReadFile(test_support::DataPath("png/good/rgb8.png")));
  unsigned char pal[768];
  GFXFileDesc d;
  d.palette = pal;
  EXPECT_TRUE(GFXFile::Test(dir / "x.bmp", &d));
  EXPECT_EQ(d.format, GFXFile::GetDefaultFormat("x.png"));
  EXPECT_EQ(d.width, 19);
  EXPECT_EQ(d.images, 1);
  // The palette buffer belongs to the caller, and its pointer has to survive the resetting of the
  // description.
  EXPECT_EQ(d.palette, pal);

  // The extension belongs to the spy, but the content has no signature, so neither the extension
  // nor the content search finds a format.
  WriteFile(dir / "y.spy", "nothing anyone reads");
  EXPECT_FALSE(GFXFile::Test(dir / "y.spy", &d));
  EXPECT_EQ(d.format, nullptr);
  EXPECT_FALSE(GFXFile::Test(dir / "y.spy", nullptr));
  WriteFile(dir / "empty.frm", "");
  EXPECT_FALSE(GFXFile::Test(dir / "empty.frm", &d));

  // A file that cannot be opened raises an error, unlike one with unknown content, which returns
  // false.
  EXPECT_THROW(GFXFile::Test(dir / "missing.spy", &d), EFOpenError);
}

TEST(SaveParams, CompletionAndCheck) {
  SpyFile single(0x80, "*.SPY1");   // one palette depth: 8
  SpyFile several(0x81, "*.SPY2");  // 1 and 8
  // A depth of 0 asks for the format's own choice: a single palette depth is taken as it is,
  // several give -1. A quality of 0 becomes the default, 101 is held to 100, and a lossless format
  // gets 100 whatever was asked.
  struct Case {
    GFXFile* f;
    int bits;
    bool grey;
    int quality;
    int want_bits;  // 0: refused
    int want_quality;
  } cases[] = {
      {ByExt("x.frm"), 0, false, 0, 32, 100},   {ByExt("x.frm"), 24, false, 50, 24, 100},
      {ByExt("x.frm"), -1, false, 0, 0, 0},     {ByExt("x.frm"), 8, false, 0, 0, 0},
      {ByExt("x.gif"), 0, false, 0, -1, 100},   {ByExt("x.gif"), 5, false, 0, 5, 100},
      {ByExt("x.gif"), 24, false, 0, 0, 0},     {ByExt("x.jpg"), 0, false, 0, 24, 75},
      {ByExt("x.jpg"), 0, false, 101, 24, 100}, {ByExt("x.jpg"), 0, false, 30, 24, 30},
      {ByExt("x.jpg"), 0, true, 0, 8, 75},      {ByExt("x.jpg"), -3, true, 0, 8, 75},
      {ByExt("x.jpg"), 4, true, 0, 0, 0},       {ByExt("x.png"), 0, true, 0, 0, 0},
      {ByExt("x.png"), 2, false, 0, 2, 100},    {ByExt("x.pcx"), 2, false, 0, 0, 0},
      {ByExt("x.pcx"), -1, false, 0, -1, 100},  {ByExt("x.tga"), -1, false, 0, -1, 100},
      {ByExt("x.iff"), 0, false, 0, 24, 100},   {ByExt("x.ico"), 0, false, 0, 0, 0},
      {ByExt("x.avi"), 24, false, 0, 0, 0},     {&single, 0, false, 0, 8, 100},
      {&several, 0, false, 0, -1, 100},         {ByExt("x.frm"), 33, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    GFXSaveParams p;
    p.bits = static_cast<int8_t>(c.bits);
    p.grey = c.grey;
    p.quality = static_cast<uint8_t>(c.quality);
    // CompleteParams only fills in and never refuses here; a depth the format cannot write is left
    // for CheckParams to reject.
    c.f->CompleteParams(p);
    const std::string what = c.f->description + " bits " + std::to_string(c.bits) + (c.grey ? " grey" : "");
    if (c.want_bits == 0) {
      EXPECT_TRUE(Refused([&] { c.f->CheckParams(p); }, c.f->description)) << what;
      continue;
    }
    EXPECT_NO_THROW(c.f->CheckParams(p)) << what;
    EXPECT_EQ(p.bits, c.want_bits) << what;
    EXPECT_EQ(p.quality, c.want_quality) << what;
  }
}

TEST(SaveParams, RefusalNamesTheDepth) {
  const struct {
    const char* ext;
    int bits;
    bool grey;
    const char* reason;
  } cases[] = {
      {"x.frm", 8, false, "Dorvain Frame writes no 8-bit files"},
      {"x.frm", -1, false, "Dorvain Frame writes no palette files"},
      {"x.jpg", 4, true, "writes no 4-bit grey files"},
      {"x.png", 0, true, "Portable Network Graphics writes no grey files"},
      {"x.ico", 0, false, "Icon has no writer"},
  };
  for (const auto& c : cases) {
    GFXSaveParams p;
    p.bits = static_cast<int8_t>(c.bits);
    p.grey = c.grey;
    ByExt(c.ext)->CompleteParams(p);
    EXPECT_TRUE(Refused([&] { ByExt(c.ext)->CheckParams(p); }, c.reason)) << c.ext << " " << c.bits;
  }
}

TEST(SaveParams, AssignedFromADescription) {
  // A depth the format lacks moves up to the next one it writes: 2 bits become 4 for PCX, which
  // has 1, 4 and 8. With nothing deeper, the result is 33, which no format offers. Grey deeper
  // than the format's grey depths, such as 12 bits for JPEG, turns into 24-bit colour.
  struct Case {
    const char* format;  // by extension; null: none
    bool color, indexed;
    int bits;
    int want_bits;
    bool want_grey;
    int want_quality;
  } cases[] = {
      {"x.gif", false, true, 8, 8, false, 100},    // 8-bit palette GIF
      {"x.png", false, false, 8, 24, false, 100},  // grey PNG: PNG writes no grey
      {"x.jpg", true, false, 24, 24, false, 75},
      {"x.jpg", false, false, 8, 8, true, 75},     // grey JPEG stays grey
      {"x.jpg", false, false, 1, 8, true, 75},     // up to the next grey depth
      {"x.jpg", false, false, 12, 24, false, 75},  // deeper grey than the format writes
      {"x.jpg", false, true, 8, 24, false, 75},
      {"x.bmp", false, true, 4, 4, false, 100},
      {"x.pcx", false, true, 2, 4, false, 100},  // the next depth PCX writes
      {"x.tga", false, true, 5, 8, false, 100},
      {"x.frm", true, false, 16, 24, false, 100},
      {"x.frm", true, false, 32, 32, false, 100},
      {"x.png", true, false, 32, 33, false, 100},  // nothing deeper: Save refuses it
      {"x.gif", true, false, 24, 33, false, 100},
      {nullptr, true, false, 24, 24, false, 0},
      {nullptr, false, false, 8, 8, true, 0},
  };
  for (const Case& c : cases) {
    GFXFileDesc d;
    d.format = c.format ? ByExt(c.format) : nullptr;
    d.color = c.color;
    d.indexed = c.indexed;
    d.bits = static_cast<uint8_t>(c.bits);
    d.interlaced = true;
    d.transparent = true;
    GFXSaveParams p;
    // Leftovers from an earlier use: the assignment must reset colors and dither, which a file
    // description does not supply.
    p.colors = 12;
    p.dither = true;
    p = d;
    const std::string what = std::string(c.format ? c.format : "none") + " bits " + std::to_string(c.bits);
    EXPECT_EQ(p.bits, c.want_bits) << what;
    EXPECT_EQ(p.grey, c.want_grey) << what;
    EXPECT_EQ(p.quality, c.want_quality) << what;
    EXPECT_TRUE(p.interlaced && p.transparent) << what;
    EXPECT_EQ(p.colors, 0) << what;
    EXPECT_FALSE(p.dither) << what;
  }
}

// A start call comes only once the file is open, and from then on one end call must follow,
// whether the load succeeds, stops or throws.
TEST(Hooks, LoadPairsStartAndEndOnEveryWayOut) {
  TempDir dir;
  SpyFile spy;
  WriteFile(dir / "ok.spy", "SPY!");
  WriteFile(dir / "junk.spy", "????");
  Hooks hooks;
  struct Case {
    const char* name;
    std::function<bool(TStream&)> action;
    int outcome;  // 1 loaded, 0 stopped, -1 raised
    int starts;
  } cases[] = {
      {"ok.spy", nullptr, 1, 1},
      {"ok.spy", [](TStream&) { return GFXFile::Progress(1, 2); }, 0, 1},
      {"junk.spy", nullptr, -1, 1},  // no format
      {"ok.spy",
       [](TStream& s) {
         // The file holds nothing behind the signature, so this one-byte read raises the error.
         char c;
         s.ReadBuffer(&c, 1);
         return true;
       },
       -1, 1},  // ends early
      {"ok.spy", [](TStream&) -> bool { throw EInvalidImage("100"); }, -1, 1},
      {"missing.spy", nullptr, -1, 0},  // open failure: no hooks
  };
  for (const Case& c : cases) {
    Hooks::starts = Hooks::ends = 0;
    // Only the case that expects a stop lets the step hook refuse.
    Hooks::go_on = c.outcome != 0;
    spy.load_action = c.action;
    Buffer buf;
    GFXFileDesc d;
    int outcome;
    try {
      outcome = GFXFile::Load(buf, dir / c.name, nullptr, 0, &d) ? 1 : 0;
    } catch (const Exception&) {
      outcome = -1;
    }
    EXPECT_EQ(outcome, c.outcome) << c.name;
    EXPECT_EQ(Hooks::starts, c.starts) << c.name;
    EXPECT_EQ(Hooks::ends, c.starts) << c.name;
    // Checked for a stopped load as well: the description already names the format by then.
    if (outcome >= 0) {
      EXPECT_EQ(d.format, &spy);
    }
  }
}

TEST(Hooks, ALoadOnAnotherThreadCallsNoneOfThem) {
  TempDir dir;
  SpyFile spy;
  WriteFile(dir / "ok.spy", "SPY!");
  spy.load_action = [](TStream&) { return GFXFile::Progress(1, 2); };
  // Hooks belong to the thread that sets them, so the load on the other thread runs without any.
  Hooks hooks;  // this thread's
  bool loaded = false;
  std::thread other([&] {
    Buffer buf;
    GFXFileDesc d;
    loaded = GFXFile::Load(buf, dir / "ok.spy", nullptr, 0, &d);
  });
  // Joined before loaded is read, so the two threads never access it at the same time.
  other.join();
  EXPECT_TRUE(loaded);  // no hook there to ask it to stop
  EXPECT_EQ(Hooks::starts + Hooks::steps + Hooks::ends, 0);
  Buffer buf;
  GFXFileDesc d;
  // The same load on this thread counts one of each, which shows that the zero above came from the
  // thread and not from the spy.
  EXPECT_TRUE(GFXFile::Load(buf, dir / "ok.spy", nullptr, 0, &d));
  EXPECT_EQ(Hooks::starts, 1);
  EXPECT_EQ(Hooks::steps, 1);
  EXPECT_EQ(Hooks::ends, 1);
}

// Parameters are checked and the output is created before the start hook runs, so a failure in
// either gives no hook calls at all.
TEST(Hooks, SavePairsStartAndEndAndLeavesNoPartialFile) {
  TempDir dir;
  SpyFile spy;
  Hooks hooks;
  Buffer img;
  Fill(img, 3, 2, {0x102030});
  struct Case {
    const char* name;
    std::function<bool(TStream&)> action;
    int outcome;  // 1 saved, 0 stopped, -1 raised
    int starts;
  } cases[] = {
      {"a.spy", nullptr, 1, 1},
      {"b.spy", [](TStream&) { return GFXFile::Progress(1, 2); }, 0, 1},
      {"c.spy", [](TStream&) -> bool { throw EWriteError("Stream write error"); }, -1, 1},
      {"d.spy", [](TStream&) -> bool { throw EInvalidImage("100"); }, -1, 1},
      {"d.ico", nullptr, -1, 0},           // no writer: refused before the file
      {"nofolder/e.spy", nullptr, -1, 0},  // create failure: no hooks
  };
  for (const Case& c : cases) {
    Hooks::starts = Hooks::ends = 0;
    Hooks::go_on = c.outcome != 0;
    spy.save_action = c.action;
    int outcome;
    try {
      outcome = GFXFile::Save(img, dir / c.name, nullptr, nullptr) ? 1 : 0;
    } catch (const Exception&) {
      outcome = -1;
    }
    EXPECT_EQ(outcome, c.outcome) << c.name;
    EXPECT_EQ(Hooks::starts, c.starts) << c.name;
    EXPECT_EQ(Hooks::ends, c.starts) << c.name;
  }
  // The spy had written its signature before it stopped or threw, and that output must be gone
  // along with any temporary file.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.spy"}));  // nothing else, no temporary files
}

TEST(Save, FailureKeepsTheOldFile) {
  TempDir dir;
  SpyFile spy;
  Buffer img;
  Fill(img, 2, 2, {0xFF0000, 0x00FF00});
  const std::string name = dir / "keep.spy";
  WriteFile(name, "the old picture");
  spy.save_action = [](TStream&) -> bool { throw EWriteError("Stream write error"); };
  // The codec's own exception type reaches the caller unchanged.
  EXPECT_THROW(GFXFile::Save(img, name, nullptr, nullptr), EWriteError);
  Hooks hooks;
  Hooks::go_on = false;
  // Without an action the spy ends in Progress(1, 1), which now returns false: the save stops
  // after the signature was written, and the old file must still be intact.
  spy.save_action = nullptr;
  EXPECT_FALSE(GFXFile::Save(img, name, nullptr, nullptr));
  EXPECT_EQ(ReadFile(name), "the old picture");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"keep.spy"}));
  Hooks::go_on = true;
  // The same call with the hook agreeing replaces the old content, so the refusals above were not
  // caused by the name or the folder.
  EXPECT_TRUE(GFXFile::Save(img, name, nullptr, nullptr));
  EXPECT_EQ(ReadFile(name), "SPY!");
  EXPECT_EQ(spy.saved_name, name);  // the codec sees the final name
}

TEST(Save, WithoutExtensionOrFormat) {
  TempDir dir;
  ParamsGuard keep(ByExt("x.frm"));
  Buffer img;
  Fill(img, 2, 1, {0x11223344});
  // Without an extension and without a format in the parameters, Save takes the first format and
  // appends its extension.
  EXPECT_TRUE(GFXFile::Save(img, dir / "out", nullptr, nullptr));
  const std::string data = ReadFile(dir / "out.FRM");
  // An 8-byte header and two 4-byte pixels.
  ASSERT_EQ(data.size(), 16u);
  EXPECT_EQ(data[3], 4);  // 32 bits per pixel
  EXPECT_EQ(ByExt("x.frm")->params.bits, 32);

  // A named format appends its extension only when the name has none.
  SpyFile spy;
  GFXSaveParams p;
  // The format given in the parameters decides, even for the extension .dat that no format claims.
  p.format = &spy;
  EXPECT_TRUE(GFXFile::Save(img, dir / "named", nullptr, &p));
  EXPECT_TRUE(GFXFile::Save(img, dir / "named.dat", nullptr, &p));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"named.SPY", "named.dat", "out.FRM"}));
  // An unknown extension: the first format, its extension appended.
  EXPECT_TRUE(GFXFile::Save(img, dir / "x.zzz", nullptr, nullptr));
  EXPECT_EQ(ReadFile(dir / "x.zzz.FRM").size(), 16u);
}

TEST(Save, EmptyBufferOnlyForTheFrameFormat) {
  TempDir dir;
  ParamsGuard keep(ByExt("x.frm"));
  SpyFile spy;
  Buffer empty;
  // Refused before anything is written, as the folder listing at the end confirms.
  EXPECT_TRUE(Refused([&] { GFXFile::Save(empty, dir / "e.spy", nullptr, nullptr); }, "no pixels"));
  EXPECT_TRUE(GFXFile::Save(empty, dir / "e.frm", nullptr, nullptr));
  EXPECT_EQ(ReadFile(dir / "e.frm"), std::string("FRM\x04\0\0\0\0", 8));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"e.frm"}));
}

TEST(Save, ComputedPaletteAndIndexImage) {
  TempDir dir;
  SpyFile spy;  // palette depths 1 to 8, like GIF
  const std::vector<unsigned> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  Buffer img;
  Fill(img, 7, 3, colours);
  img.pixels[0] |= 0x80000000;  // flag bytes do not reach the file
  // The top bytes 01 and 0A are filler that the save has to replace by palette indices in its own
  // copy.
  GFXtra32 xtra{3, 4, 0x010000FF, 0x0AFFFFFF};
  const GFXtra32 before = xtra;
  ASSERT_TRUE(GFXFile::Save(img, dir / "p.spy", &xtra, nullptr));
  EXPECT_EQ(std::memcmp(&xtra, &before, sizeof xtra), 0);  // the caller's record is untouched

  const GFXSaveParams& p = spy.saved;
  EXPECT_EQ(p.colors, 5);
  // Two bits hold 4 entries and three hold 8, so 5 colours need 3.
  EXPECT_EQ(p.bits, 3);  // the smallest depth that holds 5 entries
  EXPECT_EQ(p.quality, 100);
  ASSERT_EQ(spy.indices.size(), 21u);
  // The order of the computed palette is left open; each index only has to lead back to the colour
  // of its pixel.
  for (int i = 0; i < 21; ++i) EXPECT_EQ(Entry(spy.palette, spy.indices[i]), colours[i % 5]) << i;
  for (int i = 5; i < 256; ++i) EXPECT_EQ(Entry(spy.palette, i), 0u) << i;
  ASSERT_TRUE(spy.saved_xtra);
  // In a palette save the top byte of each colour in the record is the index of that colour's
  // entry.
  EXPECT_EQ(Entry(spy.palette, spy.saved_xtra->draw_color >> 24), 0x0000FFu);
  EXPECT_EQ(Entry(spy.palette, spy.saved_xtra->back_color >> 24), 0xFFFFFFu);
  EXPECT_EQ(spy.saved_xtra->draw_color & 0xFFFFFF, 0x0000FFu);
  // The format keeps the completed parameters, without the pointers.
  EXPECT_EQ(spy.params.bits, -1);
  // The palette pointer was only meant for this save, so the format must not hold on to it.
  EXPECT_EQ(spy.params.palette, nullptr);

  // More than 128 colours need 8 bits.
  std::vector<unsigned> many;
  // 200 different greys for exactly 20 x 10 pixels, each used once.
  for (unsigned i = 0; i < 200; ++i) many.push_back(i * 0x010101);
  Fill(img, 20, 10, many);
  ASSERT_TRUE(GFXFile::Save(img, dir / "p.spy", nullptr, nullptr));
  EXPECT_EQ(spy.saved.bits, 8);
  EXPECT_EQ(spy.saved.colors, 200);

  // Transparent: back_color's top byte is cleared, not an index.
  GFXSaveParams tp;
  tp.transparent = true;
  xtra.back_color = 0x00FF0000;
  Fill(img, 4, 1, colours);
  ASSERT_TRUE(GFXFile::Save(img, dir / "p.spy", &xtra, &tp));
  EXPECT_EQ(spy.saved_xtra->back_color, 0x00FF0000u);
  EXPECT_EQ(Entry(spy.palette, 0), 0xFF0000u);  // the transparent colour takes entry 0
}

TEST(Save, GivenPalette) {
  TempDir dir;
  SpyFile spy;
  unsigned char pal[768];
  for (int i = 0; i < 768; ++i) pal[i] = static_cast<unsigned char>(i * 7);
  Buffer img;
  Fill(img, 4, 4, {0x000000, 0xFFFFFF});
  GFXSaveParams p;
  p.palette = pal;
  // A negative count says that the palette is supplied and how many entries it has; the codec is
  // handed the positive count.
  p.colors = -256;
  p.bits = 8;
  ASSERT_TRUE(GFXFile::Save(img, dir / "g.spy", nullptr, &p));
  EXPECT_EQ(spy.saved.colors, 256);
  EXPECT_EQ(spy.saved.palette, pal);  // used as it is
  EXPECT_EQ(std::memcmp(spy.palette, pal, 768), 0);

  p.bits = 4;
  ASSERT_TRUE(GFXFile::Save(img, dir / "g.spy", nullptr, &p));
  // Four bits address 16 entries, so only the first 48 bytes are kept and the rest of the palette
  // is zero.
  EXPECT_EQ(spy.saved.colors, 16);
  EXPECT_EQ(spy.saved.bits, 4);
  EXPECT_EQ(std::memcmp(spy.palette, pal, 48), 0);
  for (int i = 48; i < 768; ++i) ASSERT_EQ(spy.palette[i], 0) << i;

  // Depth chosen from the entry count; a count beyond 256 is held to the 768 bytes.
  p.bits = 0;
  // Twenty entries do not fit the 16 of 4 bits, so the save uses 5.
  p.colors = -20;
  ASSERT_TRUE(GFXFile::Save(img, dir / "g.spy", nullptr, &p));
  EXPECT_EQ(spy.saved.bits, 5);
  EXPECT_EQ(spy.saved.colors, 20);
  p.colors = -1000;
  ASSERT_TRUE(GFXFile::Save(img, dir / "g.spy", nullptr, &p));
  EXPECT_EQ(spy.saved.colors, 256);
  EXPECT_EQ(spy.saved.bits, 8);
}

TEST(Save, ColourLimitAndTooFewDepths) {
  TempDir dir;
  SpyFile spy(0x09, "*.SPY3");  // 1 and 4 bits only
  std::vector<unsigned> many;
  // The factor stays below 43, so no channel overflows (39 * 6 = 234) and the 40 colours are all
  // different.
  for (unsigned i = 0; i < 40; ++i) many.push_back(i * 0x060504);
  Buffer img;
  Fill(img, 8, 5, many);
  ASSERT_TRUE(GFXFile::Save(img, dir / "c.spy3", nullptr, nullptr));
  // Forty colours would need 6 bits, but this spy stops at 4, so the palette is reduced to 16
  // entries.
  EXPECT_EQ(spy.saved.bits, 4);
  EXPECT_EQ(spy.saved.colors, 16);
  for (unsigned char i : spy.indices) EXPECT_LT(i, 16);

  GFXSaveParams p;
  // A positive count is an upper limit on the computed palette, and two entries fit the 1-bit
  // depth.
  p.colors = 2;
  ASSERT_TRUE(GFXFile::Save(img, dir / "c.spy3", nullptr, &p));
  EXPECT_EQ(spy.saved.bits, 1);
  EXPECT_EQ(spy.saved.colors, 2);
}

TEST(Load, TargetAllocationAndEmptyResults) {
  TempDir dir;
  SpyFile spy;
  WriteFile(dir / "s.spy", "SPY!");
  Buffer buf;
  // A 2 x 2 image needs 16 bytes, so a limit of 8 makes the allocation fail. The limit is global
  // and is put back straight after the check.
  const uint64_t old = Buffer::SetAllocLimit(8);
  EXPECT_THROW(GFXFile::Load(buf, dir / "s.spy", nullptr, 0, nullptr), EOutOfMemory);
  Buffer::SetAllocLimit(old);
  EXPECT_EQ(buf.pixels, nullptr);
  ASSERT_TRUE(GFXFile::Load(buf, dir / "s.spy", nullptr, 0, nullptr));
  EXPECT_EQ(buf.Width(), 2);
  EXPECT_EQ(*buf.PixelAt(1, 1), 0x123456u);

  Buffer target;
  EXPECT_TRUE(Refused([&] { GFXFile::PrepareTarget(target, 0, 5); }, "size 0x5"));
  EXPECT_EQ(target.pixels, nullptr);
}

TEST(Load, PrepareTargetClearsAndClipsToTheTarget) {
  Buffer parent;
  parent.Alloc(Pair<int>(8, 6));
  std::fill(parent.pixels, parent.pixels + 48, 0xEEEEEEEEu);
  Buffer view(parent, Rect(2, 1, 5, 4), true);  // coordinates kept: clip (2,1)-(5,4)
  const Rect keep = GFXFile::PrepareTarget(view, 4, 3);
  // The image covers (0, 0) to (3, 2) and the view (2, 1) to (5, 4); their overlap is what gets
  // cleared and returned.
  EXPECT_EQ(keep, Rect(2, 1, 3, 2));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool cleared = x >= 2 && x <= 3 && y >= 1 && y <= 2;
      EXPECT_EQ(*parent.PixelAt(x, y), cleared ? 0u : 0xEEEEEEEEu) << x << "," << y;
    }
  // The image ends at column 3 and row 2, so it never reaches this view.
  Buffer far(parent, Rect(6, 5, 7, 5), true);
  EXPECT_TRUE(GFXFile::PrepareTarget(far, 4, 3).Empty());
}

TEST(Progress, PercentagesInSixtyFourBits) {
  // Static so that the hook, a plain function without captures, can reach it; cleared in case the
  // test runs more than once.
  static std::vector<int> seen;
  seen.clear();
  GFXFile::SetProgFunc(
      nullptr,
      [](int p) {
        seen.push_back(p);
        return true;
      },
      nullptr);
  // Above 32 bits, so a calculation cut to 32 bits would lose the value.
  const int64_t big = int64_t{3} << 32;
  EXPECT_TRUE(GFXFile::Progress(big, 2 * big));
  EXPECT_TRUE(GFXFile::Progress(99, 100));
  // Multiplying 2^61 by 100 would overflow even 64 bits, yet the result has to be 50.
  EXPECT_TRUE(GFXFile::Progress(int64_t{1} << 61, int64_t{1} << 62));
  // A total of zero counts as finished instead of dividing by zero, and a position beyond the
  // total is held to 100.
  EXPECT_TRUE(GFXFile::Progress(5, 0));
  EXPECT_TRUE(GFXFile::Progress(7, 5));
  GFXFile::SetProgFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(seen, (std::vector<int>{50, 99, 50, 100, 100}));
  EXPECT_TRUE(GFXFile::Progress(1, 2));  // no hook: go on
}

}  // namespace gfxfile_test
