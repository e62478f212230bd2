#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "imaging/avi/avi.h"
#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "tests/imaging/codec_test_util.h"
#include "tests/imaging/refused.h"

namespace avi_test {

using namespace rasteron;
using namespace codec_test;
using test_support::DataPath;
using test_support::ReadBytes;
using test_support::ReadPnm;

namespace {

GFXFile* Avi() { return GFXFile::GetDefaultFormat("x.avi"); }

std::string AviFile(const std::string& name) { return DataPath("avi/" + name); }

AviVideo Read(const Bytes& bytes) {
  TCustomMemoryStream mem(bytes.data(), static_cast<int64_t>(bytes.size()));
  AviVideo v;
  EXPECT_TRUE(ReadAvi(&mem, v));
  return v;
}

bool LoadFrame(const Bytes& bytes, Buffer& buf, int frame, GFXFileDesc* desc = nullptr) {
  TCustomMemoryStream mem(bytes.data(), static_cast<int64_t>(bytes.size()));
  GFXFile::TInputStream in(mem, "memory.avi");
  return Avi()->LoadStream(buf, &in, frame, nullptr, desc);
}

// The file up to its idx1 chunk (the last one ffmpeg writes): no index.
Bytes WithoutIndex(const std::string& name) {
  Bytes b = ReadBytes(AviFile(name));
  for (size_t at = b.size() - 8; at > 12; --at)
    if (b[at] == 'i' && b[at + 1] == 'd' && b[at + 2] == 'x' && b[at + 3] == '1') {
      b.resize(at);
      return b;
    }
  ADD_FAILURE() << "no idx1 in " << name;
  return b;
}

}  // namespace

TEST(AviFile, FramesMatchTheReferenceDecoder) {
  struct Case {
    const char* file;
    int frame;
    const char* ref;
    int bits;
    int tolerance;  // JPEG decoders round and upsample in their own ways
  };
  const Case cases[] = {
      {"raw24.avi", 11, "raw24_11.ppm", 24, 0},     // top row first
      {"raw24_up.avi", 11, "raw24_11.ppm", 24, 0},  // bottom row first
      {"pal8.avi", 11, "pal8_11.ppm", 8, 0},
      {"rgb555.avi", 11, "rgb555_11.ppm", 16, 0},
      {"bgra32.avi", 11, "bgra32_11.ppm", 32, 0},  // alpha bytes 255: top byte 0
      {"rle8.avi", 5, "rle8_5.ppm", 8, 0},         // deltas from key frame 0
      {"rle8.avi", 11, "rle8_11.ppm", 8, 0},       // deltas from key frame 6, palette changed before 9
      {"rle4.avi", 11, "rle4_11.ppm", 4, 0},
      {"rle8_odml.avi", 11, "rle8_odml_11.ppm", 8, 0},
      {"mjpeg.avi", 11, "mjpeg_11.ppm", 24, 6},
      {"mjpeg_nodht.avi", 11, "mjpeg_nodht_11.ppm", 24, 6},    // the standard tables
      {"mjpeg_fields.avi", 11, "mjpeg_fields_11.ppm", 24, 4},  // one image per field
      {"mjpeg_fields_swap.avi", 11, "mjpeg_fields_11.ppm", 24, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " frame " + std::to_string(c.frame));
    const Image ref = ReadPnm(AviFile(c.ref));
    ASSERT_GT(ref.width, 0);
    GFXFileDesc test;
    ASSERT_TRUE(GFXFile::Test(AviFile(c.file), &test));
    EXPECT_EQ(test.format, Avi());
    EXPECT_EQ(test.images, 12);
    EXPECT_EQ(test.width, 40);
    EXPECT_EQ(test.height, 30);
    EXPECT_EQ(test.bits, c.bits);
    EXPECT_EQ(test.indexed, c.bits <= 8);
    EXPECT_TRUE(test.color);

    Buffer buf;
    GFXFileDesc desc;
    ASSERT_TRUE(GFXFile::Load(buf, AviFile(c.file), nullptr, c.frame, &desc));
    EXPECT_EQ(desc.images, 12);
    EXPECT_TRUE(SamePixels(buf, ref, c.tolerance));
  }
}

TEST(AviFile, FrameIndexOutsideTheVideoIsRefused) {
  for (int frame : {12, 1000, -1}) {
    Buffer buf;
    EXPECT_TRUE(Refused([&] { GFXFile::Load(buf, AviFile("raw24.avi"), nullptr, frame, nullptr); },
                        "frame " + std::to_string(frame) + " of 12"));
    EXPECT_EQ(buf.pixels, nullptr) << "refused before the target is touched";
  }
}

TEST(AviFile, FilesWithoutAVideoItReadsAreRefused) {
  // A WAV file is RIFF too, but not AVI: not claimed.
  GFXFileDesc desc;
  EXPECT_FALSE(GFXFile::Test(AviFile("bad/sound.wav"), &desc));
  EXPECT_EQ(TestBytes(Avi(), ReadBytes(AviFile("bad/sound.wav")), nullptr), 0);
  EXPECT_TRUE(Refused(AviFile("bad/sound.wav"), "no format knows the file"));
  // Sound only, or a codec this reader does not decode: AVI, but no frames to load.
  const struct {
    const char* name;
    const char* reason;
  } refused[] = {{"bad/sound.avi", "no video stream"}, {"bad/grey_y800.avi", "codec Y800"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const Bytes b = ReadBytes(AviFile(c.name));
    GFXFileDesc d;
    EXPECT_EQ(TestBytes(Avi(), b, &d), -1);
    EXPECT_EQ(d.images, 0);
    Buffer buf;
    EXPECT_TRUE(Refused([&] { LoadFrame(b, buf, 0); }, c.reason));
  }
  // Without a description the test only names the file.
  EXPECT_EQ(TestBytes(Avi(), ReadBytes(AviFile("raw24.avi")), nullptr), -1);
}

TEST(AviFile, IndexesAndKeyFrames) {
  // idx1 key flags; the OpenDML index over two RIFF forms gives the same.
  for (const char* name : {"rle8.avi", "rle8_odml.avi"}) {
    SCOPED_TRACE(name);
    const AviVideo v = Read(ReadBytes(AviFile(name)));
    ASSERT_EQ(v.frames.size(), 12u);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(v.frames[k].key, k == 0 || k == 6) << k;
    EXPECT_EQ(v.codec, AviCodec::kRLE8);
  }
  EXPECT_EQ(Read(ReadBytes(AviFile("rle8.avi"))).palette_changes.size(), 1u);
  EXPECT_EQ(Read(ReadBytes(AviFile("rle8.avi"))).palette_changes[0].from, 9);

  // Without an index the movie list is walked: the same frames and palette change.
  for (const char* name : {"raw24.avi", "rle8.avi"}) {
    SCOPED_TRACE(name);
    const Bytes b = WithoutIndex(name);
    const AviVideo v = Read(b);
    EXPECT_EQ(v.frames.size(), 12u);
    Buffer buf;
    ASSERT_TRUE(LoadFrame(b, buf, 11));
    EXPECT_TRUE(
        SamePixels(buf, ReadPnm(AviFile(std::string(name).substr(0, 4) == "raw2" ? "raw24_11.ppm" : "rle8_11.ppm"))));
  }
  // A file cut inside a frame: the frames before it remain.
  Bytes cut = WithoutIndex("raw24.avi");
  cut.resize(cut.size() - 100);
  EXPECT_EQ(Read(cut).frames.size(), 11u);
}

TEST(AviFile, EmptyChunkRepeatsTheFrameBefore) {
  Bytes b = ReadBytes(AviFile("raw24.avi"));
  const size_t idx1 = b.size() - 12 * 16;      // the last chunk: 12 entries
  ASSERT_EQ(Get32(b, idx1 - 8), 0x31786469u);  // "idx1"
  Put32(b, idx1 + 11 * 16 + 12, 0);            // frame 11 has no data
  Buffer f10, f11;
  ASSERT_TRUE(LoadFrame(b, f10, 10));
  ASSERT_TRUE(LoadFrame(b, f11, 11));
  Image ten;
  ten.width = 40, ten.height = 30;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ten.pixels.push_back(*f10.PixelAt(x, y));
  EXPECT_TRUE(SamePixels(f11, ten));
}

TEST(AviFile, IndexNamingOneChunkAgainAndAgainIsRefused) {
  // Every idx1 entry names the largest delta-coded chunk, none a key frame:
  // decoding frame 11 would read more than the whole file.
  Bytes b = ReadBytes(AviFile("rle8.avi"));
  const size_t idx1 = b.size() - 13 * 16;
  ASSERT_EQ(Get32(b, idx1 - 8), 0x31786469u);  // "idx1"
  const uint32_t offset = Get32(b, idx1 + 6 * 16 + 8), size = Get32(b, idx1 + 6 * 16 + 12);
  for (int k = 0; k < 13; ++k) {
    if (b[idx1 + 16 * k + 2] != 'd') continue;  // the palette change stays
    Put32(b, idx1 + 16 * k + 4, 0);
    Put32(b, idx1 + 16 * k + 8, offset);
    Put32(b, idx1 + 16 * k + 12, size);
  }
  ASSERT_GT(12u * size, b.size());
  Buffer buf;
  EXPECT_TRUE(Refused([&] { LoadFrame(b, buf, 11); }, "frames 0 to 11 of more bytes than the file"));
  EXPECT_TRUE(LoadFrame(b, buf, 1));  // a short chain is read
}

TEST(AviFile, SmallerTargetGetsTheTopRows) {
  struct Case {
    const char* file;
    const char* ref;
    int tolerance;
  };
  const Case cases[] = {{"raw24.avi", "raw24_11.ppm", 0},
                        {"raw24_up.avi", "raw24_11.ppm", 0},
                        {"rle8.avi", "rle8_11.ppm", 0},
                        {"mjpeg_fields.avi", "mjpeg_fields_11.ppm", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Buffer small;
    small.Alloc(Pair<int>(25, 9));
    ASSERT_TRUE(GFXFile::Load(small, AviFile(c.file), nullptr, 11, nullptr));
    EXPECT_TRUE(SamePixels(small, ReadPnm(AviFile(c.ref)), c.tolerance, 25, 9));
  }
}

// The load reports 50 once: the frame's own rows (run-length, bitmap or
// JPEG) are not reported after it, and a stop at 50 ends the load.
TEST(AviFile, ProgressIsOneStepAndStops) {
  static std::vector<int> calls;
  static bool go;
  HookScope hooks([](int percent) {
    calls.push_back(percent);
    return go;
  });
  for (const char* file : {"rle8.avi", "raw24.avi", "mjpeg.avi"}) {
    SCOPED_TRACE(file);
    for (bool g : {true, false}) {
      calls.clear();
      go = g;
      Buffer buf;
      EXPECT_EQ(GFXFile::Load(buf, AviFile(file), nullptr, 3, nullptr), g);
      EXPECT_EQ(calls, std::vector<int>{50});
    }
  }
  // The muted inner hooks come back, also after the frame's decoding failed:
  // a bitmap loaded next reports each of its rows.
  go = true;
  Bytes bad = ReadBytes(AviFile("mjpeg.avi"));
  const unsigned char soi[] = {0xFF, 0xD8, 0xFF};
  auto at = bad.begin();
  for (int k = 0; k < 4; ++k) at = std::search(at + (k ? 1 : 0), bad.end(), soi, soi + 3);
  ASSERT_NE(at, bad.end());
  at[1] = 0;  // frame 3 no longer starts as JPEG
  calls.clear();
  Buffer damaged;
  EXPECT_TRUE(Refused([&] { LoadFrame(bad, damaged, 3); }, "frame 3 is not JPEG"));
  EXPECT_EQ(calls, std::vector<int>{50});
  calls.clear();
  Buffer bmp;
  ASSERT_TRUE(GFXFile::Load(bmp, DataPath("bmp/im_info_8.bmp"), nullptr, 0, nullptr));
  EXPECT_EQ(calls, (std::vector<int>{0, 11, 22, 33, 44, 55, 66, 77, 88}));
}

TEST(AviRle, DeltaFramesChangeOnlyWhatTheyCode) {
  struct Case {
    const char* what;
    bool rle4;
    Bytes code;
    Bytes expect;  // 4 x 3 indices, bottom row first, over a picture of 7s
  };
  const Case cases[] = {
      {"end of line keeps the rest of the row",
       false,
       {2, 1, 0, 0, 1, 2, 0, 1},
       {1, 1, 7, 7, /**/ 2, 7, 7, 7, /**/ 7, 7, 7, 7}},
      {"delta skips right and up", false, {0, 2, 3, 1, 1, 5, 0, 1}, {7, 7, 7, 7, /**/ 7, 7, 7, 5, /**/ 7, 7, 7, 7}},
      {"end of frame keeps the rest", false, {1, 3, 0, 1, 4, 9}, {3, 7, 7, 7, /**/ 7, 7, 7, 7, /**/ 7, 7, 7, 7}},
      {"a full row's end of line ends it", false, {4, 2, 0, 0, 1, 3}, {2, 2, 2, 2, /**/ 3, 7, 7, 7, /**/ 7, 7, 7, 7}},
      {"runs go on in the row above", false, {6, 4}, {4, 4, 4, 4, /**/ 4, 4, 7, 7, /**/ 7, 7, 7, 7}},
      {"literal group and its pad", false, {0, 3, 1, 2, 3, 0, 1, 9}, {1, 2, 3, 9, /**/ 7, 7, 7, 7, /**/ 7, 7, 7, 7}},
      {"RLE4 run alternates", true, {5, 0x12}, {1, 2, 1, 2, /**/ 1, 7, 7, 7, /**/ 7, 7, 7, 7}},
      {"RLE4 odd literal group", true, {0, 3, 0x45, 0x60, 1, 0x80}, {4, 5, 6, 8, /**/ 7, 7, 7, 7, /**/ 7, 7, 7, 7}},
      {"data cut inside a group", false, {0, 5, 1, 2}, {1, 2, 7, 7, /**/ 7, 7, 7, 7, /**/ 7, 7, 7, 7}},
      {"nothing past the top row", false, {0, 2, 0, 2, 12, 6}, {7, 7, 7, 7, /**/ 7, 7, 7, 7, /**/ 6, 6, 6, 6}},
  };
  for (const Case& c : cases) {
    Bytes canvas(12, 7);
    ApplyAviRle(c.code.data(), static_cast<int64_t>(c.code.size()), c.rle4, canvas.data(), 4, 3);
    EXPECT_EQ(canvas, c.expect) << c.what;
  }
}

TEST(AviFile, DamagedFilesAreSafe) {
  // Damaged sizes may ask for huge frames; they are refused quickly here.
  struct Limit {
    uint64_t old = Buffer::SetAllocLimit(1 << 24);
    ~Limit() { Buffer::SetAllocLimit(old); }
  } limit;
  // Each load either succeeds or is refused for damaged data (EInvalidImage
  // "100"), data that ends early (EReadError) or a frame too large for the
  // limit (EOutOfMemory); cuts and changed bytes each give loads and refusals.
  struct Outcomes {
    int loaded = 0, invalid = 0, cut_short = 0;
  };
  auto load = [](const Bytes& bytes, int frame, Outcomes& o) {
    GFXFileDesc desc;
    const int claim = TestBytes(Avi(), bytes, &desc);  // also checks that the stream is put back
    Buffer buf;
    try {
      ASSERT_TRUE(LoadFrame(bytes, buf, frame));
      EXPECT_EQ(claim, 1);  // only a file the test accepts loads
      ++o.loaded;
    } catch (const EInvalidImage& e) {
      EXPECT_EQ(e.Message(), "100");
      ++o.invalid;
    } catch (const EReadError&) {
      ++o.cut_short;
    } catch (const EOutOfMemory&) {
    }
  };
  Outcomes cuts, changes;
  for (const char* name : {"rle8.avi", "rle8_odml.avi", "pal8.avi", "mjpeg_fields.avi"}) {
    const Bytes good = ReadBytes(AviFile(name));
    // Cuts everywhere.
    for (size_t n = 0; n < good.size(); n += 1 + n / 8) {
      const Bytes cut(good.begin(), good.begin() + n);
      for (int frame : {0, 11}) load(cut, frame, cuts);
    }
    // Bytes changed in the headers, the indexes and the frames.
    for (size_t at = 0; at < good.size(); at += at < 400 ? 1 : 97) {
      Bytes b = good;
      b[at] ^= 0x5A;
      load(b, 11, changes);
    }
  }
  for (const Outcomes* o : {&cuts, &changes}) {
    EXPECT_GT(o->loaded, 10);
    EXPECT_GT(o->invalid, 10);
  }
}

}  // namespace avi_test
