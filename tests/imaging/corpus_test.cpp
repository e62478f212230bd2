// Every image of the test data through the front end: it loads (or, named as
// a bad or refused file, is refused with the library's error), and every
// format that writes saves it back: in its own format with the parameters
// that write a loaded file back alike, and in every writing format at that
// format's highest depth. Lossless formats reload the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/gfxfile.h"
#include "tests/imaging/refused.h"
#include "tests/support/data.h"
#include "tests/support/temp_dir.h"

namespace corpus_test {

using namespace rasteron;
using test_support::DataDir;
using test_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Files beside the images that are no images: references, sources, scripts,
// the custom filter's kernels, the filter plug-ins' property lists and the
// browser's thumbnail cache.
const std::set<std::string> kNotImages = {".ppm", ".pnm", ".pgm", ".pam",  ".py",   ".sh",
                                          ".txt", ".md",  ".acf", ".pipl", ".pimi", ".px"};

// Whether a file of a fixture folder (rel: its path in the folder) is an
// image; reference decodings made by other tools sit in ref/.
bool IsImage(const fs::path& rel) {
  return !rel.extension().empty() && !kNotImages.count(rel.extension().string()) &&
         std::find(rel.begin(), rel.end(), "ref") == rel.end();
}

std::vector<fs::path> Images() {
  std::vector<fs::path> out;
  const fs::path root = DataDir();
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), root);
    // The fuzzers' findings may load or be refused; the replay test has them.
    if (*rel.begin() == "fuzz") continue;
    if (IsImage(rel)) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Damaged or unsupported files, in a folder's bad/: the reader refuses them
// with the library's error, or reads what it can (a GIF without its
// trailer); their own codec's tests say which.
bool Damaged(const fs::path& p) {
  const fs::path rel = fs::relative(p, DataDir());
  return std::find(rel.begin(), rel.end(), "bad") != rel.end();
}

// Whether the format has a writer: it has depths and writes a 1 x 1 image
// (a format registered before its codec exists refuses every save).
bool Writes(GFXFile* f) {
  if (!f->color_depths && !f->grey_depths) return false;
  TempDir dir;
  Buffer one;
  one.Alloc(Pair<int>(1, 1));
  *one.pixels = 0x123456;
  GFXSaveParams params;
  params.format = f;
  params.grey = !f->color_depths;
  try {
    return GFXFile::Save(one, dir / "probe", nullptr, &params);
  } catch (const EInvalidImage&) {
    return false;
  }
}

// The first difference of two images, or "" when they are the same.
std::string Difference(const Buffer& a, const Buffer& b, unsigned mask) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return "size " + std::to_string(b.Width()) + "x" + std::to_string(b.Height()) + " for " +
           std::to_string(a.Width()) + "x" + std::to_string(a.Height());
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const unsigned pa = *a.PixelAt(a.clip.left + x, a.clip.top + y) & mask;
      const unsigned pb = *b.PixelAt(b.clip.left + x, b.clip.top + y) & mask;
      if (pa != pb) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel %d,%d: %08X for %08X", x, y, pb, pa);
        return text;
      }
    }
  return {};
}

size_t Colours(const Buffer& b) {
  std::set<unsigned> seen;
  for (int y = b.clip.top; y <= b.clip.bottom; ++y)
    for (int x = b.clip.left; x <= b.clip.right; ++x) seen.insert(*b.PixelAt(x, y) & 0xFFFFFF);
  return seen.size();
}

// Saves image through format with params, reloads it, and checks it.
void SaveBack(const fs::path& source, Buffer& image, GFXFile* format, GFXSaveParams params, const TempDir& dir) {
  const std::string ext = format->extensions.substr(1, format->extensions.find(';') - 1);
  const std::string name = dir / ("back" + ext);
  SCOPED_TRACE(source.filename().string() + " as " + format->description + " at " + std::to_string(params.bits) +
               (params.grey ? " grey" : ""));
  params.format = format;
  ASSERT_TRUE(GFXFile::Save(image, name, nullptr, &params));
  Buffer again;
  GFXFileDesc desc;
  ASSERT_TRUE(GFXFile::Load(again, name, nullptr, 0, &desc));
  EXPECT_EQ(desc.format, format);
  if (format->lossy) {
    EXPECT_EQ(Difference(image, again, 0), "");
    return;
  }
  // Exact where the written depth holds every colour: full depths, or
  // palettes that have room for them all; grey files are checked by size.
  // A palette depth still to be resolved (-1) is at most 8 bits.
  const int bits = format->params.bits < 0 ? 8 : format->params.bits;
  const bool exact = !params.grey && (bits >= 24 || Colours(image) <= (size_t{1} << bits));
  const bool alpha = bits == 32;
  EXPECT_EQ(Difference(image, again, exact ? (alpha ? 0xFFFFFFFFu : 0xFFFFFFu) : 0u), "");
}

class Corpus : public testing::TestWithParam<fs::path> {};

TEST_P(Corpus, LoadsOrIsRefusedAndSavesBack) {
  const fs::path& path = GetParam();
  Buffer image;
  GFXFileDesc desc;
  if (Damaged(path)) {
    try {
      GFXFile::Load(image, path.string(), nullptr, 0, &desc);
    } catch (const EInvalidImage&) {
    } catch (const EReadError&) {
    } catch (const EOutOfMemory&) {
    }
    return;
  }
  ASSERT_TRUE(GFXFile::Test(path.string(), &desc));
  ASSERT_TRUE(GFXFile::Load(image, path.string(), nullptr, 0, &desc));
  ASSERT_NE(desc.format, nullptr);
  TempDir dir;
  if (Writes(desc.format)) {
    GFXSaveParams alike;
    alike = desc;
    if (alike.bits > 32) {
      // A depth the format reads but does not write (32-bit BMP and TGA).
      EXPECT_TRUE(Refused([&] { GFXFile::Save(image, dir / "alike", nullptr, &alike); },
                          "writes no " + std::to_string(alike.bits) + "-bit files"));
    } else {
      SaveBack(path, image, desc.format, alike, dir);
    }
  }
  for (GFXFile* f = GFXFile::Formats(); f; f = f->next) {
    if (!f->color_depths || !Writes(f)) continue;
    GFXSaveParams highest;  // the format's highest colour depth
    SaveBack(path, image, f, highest, dir);
  }
}

INSTANTIATE_TEST_SUITE_P(Data, Corpus, testing::ValuesIn(Images()), [](const auto& param_info) {
  std::string name = fs::relative(param_info.param, DataDir()).string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// Every fixture folder keeps the convention of tests/README.md: one make
// script (the fuzzers' findings have none) and a manifest with a line for each
// image, and for nothing that is not there.
TEST(Fixtures, EachFolderHasItsScriptAndAManifestOfItsImages) {
  for (const auto& folder : fs::directory_iterator(DataDir())) {
    if (!folder.is_directory()) continue;
    const std::string name = folder.path().filename().string();
    SCOPED_TRACE(name);
    int scripts = 0;
    for (const auto& e : fs::directory_iterator(folder.path())) scripts += e.path().stem() == "make";
    EXPECT_EQ(scripts, name == "fuzz" ? 0 : 1);

    // A line names a file by its path in the folder, or without its extension
    // for a file and its reference decoding (png's "good/g1").
    std::set<std::string> listed;
    for (const test_support::ManifestLine& line : test_support::ReadManifest(name)) {
      const fs::path p = folder.path() / line.name;
      bool found = fs::is_regular_file(p);
      if (!found && fs::is_directory(p.parent_path()))
        for (const auto& e : fs::directory_iterator(p.parent_path()))
          found = found || (e.is_regular_file() && e.path().stem() == p.filename());
      EXPECT_TRUE(found) << "manifest line for a missing file: " << line.name;
      listed.insert(line.name);
    }
    EXPECT_FALSE(listed.empty()) << "no manifest.txt";
    for (const auto& e : fs::recursive_directory_iterator(folder.path())) {
      const fs::path rel = fs::relative(e.path(), folder.path());
      if (!e.is_regular_file() || !IsImage(rel)) continue;
      fs::path stem = rel;
      stem.replace_extension();
      EXPECT_TRUE(listed.count(rel.string()) || listed.count(stem.string())) << "not in the manifest: " << rel;
    }
  }
}

}  // namespace

}  // namespace corpus_test
