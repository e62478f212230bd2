// The JPEG format object through the format front end.
#include <gtest/gtest.h>

#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "imaging/jpeg/jpeg_decoder.h"
#include "tests/imaging/jpeg_test_util.h"
#include "tests/imaging/refused.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace jpeg_file_test {

using namespace rasteron;
using namespace jpegtest;
using test_support::TempDir;
using test_support::WriteFile;

TEST(JPGFile, RegisteredFifthWithItsTableValues) {
  GFXFile* f = GFXFile::Formats();
  // Four steps from the head reach the fifth entry. The test on f ends the walk early on a shorter
  // list, so the assertion below fails instead of a null pointer being followed.
  for (int i = 0; i < 4 && f; ++i) f = f->next;
  ASSERT_EQ(f, JPG());
  EXPECT_EQ(f->extensions, "*.JPG;*.JPEG;*.JFIF");
  EXPECT_EQ(GFXFile::GetDefaultFormat("photo.Jpeg"), f);
}

TEST(JPGFile, LoadFillsTheDescription) {
  struct T {
    const char* file;
    bool color, interlaced;
    // Bits per pixel over all components: 3 x 8 = 24 for colour, 1 x 8 = 8 for grey.
    int bits;
  } cases[] = {{"base_420.jpg", true, false, 24}, {"prog_420.jpg", true, true, 24}, {"grey.jpg", false, false, 8}};
  for (const T& t : cases) {
    SCOPED_TRACE(t.file);
    // Fresh for each file, so a field that Load leaves unset cannot pass on the previous file's
    // value.
    GFXFileDesc desc;
    Buffer b;
    ASSERT_TRUE(GFXFile::Load(b, DataPath(t.file), nullptr, 0, &desc));
    EXPECT_EQ(desc.format, JPG());
    EXPECT_EQ(desc.width, 61);
    EXPECT_EQ(desc.height, 47);
    EXPECT_EQ(desc.color, t.color);
    EXPECT_FALSE(desc.indexed);
    EXPECT_EQ(desc.bits, t.bits);
    EXPECT_EQ(desc.sample_bits, 8);
    EXPECT_EQ(desc.images, 1);
    EXPECT_EQ(desc.interlaced, t.interlaced);
    // The same pixels as the decoder core gives.
    const Bytes data = ReadBytes(DataPath(t.file));
    // The stream is built on data's own storage, so data must stay alive and unresized until the
    // decode is done.
    TCustomMemoryStream s(data.data(), static_cast<int64_t>(data.size()));
    Buffer direct;
    JPEGDecode(&s, direct, {});
    // Only the 61 x 47 image area is hashed; pixels the buffers may hold beyond it do not count.
    EXPECT_EQ(Hash(b, 61, 47), Hash(direct, 61, 47));
  }
}

TEST(JPGFile, TestFindsJpegByContentAndRefusedKinds) {
  // A JPEG under another extension is found by its content.
  TempDir dir;
  WriteFile(dir / "misnamed.bmp", ReadBytes(DataPath("base_444.jpg")));
  GFXFileDesc desc;
  EXPECT_TRUE(GFXFile::Test(dir / "misnamed.bmp", &desc));
  EXPECT_EQ(desc.format, JPG());
  EXPECT_EQ(desc.images, 1);

  // CMYK is JPEG that this reader refuses: found, no loadable image, load raises.
  GFXFileDesc cmyk;
  EXPECT_TRUE(GFXFile::Test(DataPath("bad/refused_cmyk.jpg"), &cmyk));
  EXPECT_EQ(cmyk.format, JPG());
  EXPECT_EQ(cmyk.images, 0);
  EXPECT_EQ(cmyk.width, 61);
  EXPECT_TRUE(Refused(DataPath("bad/refused_cmyk.jpg"), "4 components"));
}

TEST(JPGFile, TruncatedFileRaisesReadError) {
  Bytes data = ReadBytes(DataPath("base_420.jpg"));
  // Half the file still holds the headers, so the size is known before the data runs out.
  data.resize(data.size() / 2);
  TempDir dir;
  WriteFile(dir / "cut.jpg", data);
  Buffer b;
  // The lambda captures b by reference, so what was decoded before the exception can be examined
  // afterwards.
  EXPECT_TRUE(Refused<EReadError>([&] { GFXFile::Load(b, dir / "cut.jpg", nullptr, 0, nullptr); },
                                  "file ends in the scan data"));
  EXPECT_EQ(b.Width(), 61);  // the rows read so far stay in the target
}

TEST(JPGFile, ProgressHookStopsTheLoad) {
  // Clears the hooks on every way out, a failed assertion included, so they cannot reach later
  // tests.
  HookGuard guard;
  // Static, because a lambda without captures can still use it; the reset below keeps repeated
  // runs in one process correct.
  static int calls;
  calls = 0;
  GFXFile::SetProgFunc(
      nullptr, [](int percent) { return ++calls, percent >= 0 && percent <= 100; }, nullptr);
  Buffer b;
  EXPECT_TRUE(GFXFile::Load(b, DataPath("base_420.jpg"), nullptr, 0, nullptr));
  // 47 rows make MCU rows of 16, 16 and 15, hence 3 calls.
  EXPECT_EQ(calls, 3);  // one per row of 16-pixel MCUs
  GFXFile::SetProgFunc(
      nullptr, [](int) { return false; }, nullptr);
  Buffer s;
  // A hook that returns false makes Load return false rather than raise.
  EXPECT_FALSE(GFXFile::Load(s, DataPath("prog_420.jpg"), nullptr, 0, nullptr));
}

}  // namespace jpeg_file_test
