// The five sample formulas on a photograph: the machine code's pictures are
// byte for byte the evaluator's, written as PNG files into the build folder to
// be looked at (inverted, grey, wavy, blurred, twisted).
#include <gtest/gtest.h>

#include <filesystem>

#include "filters/formula/ff_routines.h"
#include "imaging/buffer.h"
#include "imaging/gfxfile.h"
#include "tests/support/data.h"

namespace ff_pictures_test {

using namespace filters;

namespace {

// Runs the formula over the picture as the runner does, row by row.
void Filter(const FFRoutines& routines, rasteron::Buffer& source, rasteron::Buffer& target) {
  auto c = std::make_unique<FFContext>();
  std::memset(c.get(), 0, sizeof(FFContext));
  FFFillConstants(*c);
  const int width = source.Width(), height = source.Height();
  FFSetPicture(*c, source.pixels, source.stride, width, height);
  for (int y = 0; y < height; ++y) FFRunRow(routines, *c, source.PixelAt(0, y), target.PixelAt(0, y), y, width, false);
}

TEST(FormulaPictures, MachineCodeAndEvaluatorPaintTheSamePictures) {
  rasteron::Buffer photo;
  ASSERT_TRUE(rasteron::GFXFile::Load(photo, test_support::DataPath("tools/photo.jpg"), nullptr, 0, nullptr));
  const std::filesystem::path folder = PIXMORA_FORMULA_PICTURES;
  std::filesystem::create_directories(folder);
  const struct {
    const char* text;
    const char* name;
  } formulas[] = {{"255-c", "inverted"},
                  {"(r+g+b)/3", "grey"},
                  {"src(x+sin(y*8)/64,y,z)", "wavy"},
                  {"cnv(1,2,1,2,4,2,1,2,1,16)", "blurred"},
                  {"rad(d,m/2,z)", "twisted"}};
  const std::size_t bytes = std::size_t(photo.Width()) * std::size_t(photo.Height()) * 4;
  ASSERT_EQ(photo.stride, photo.Width());
  for (const auto& f : formulas) {
    FFCompiler compiler;
    const FFProgram program = compiler.FFCompileAll({f.text, f.text, f.text});
    ASSERT_TRUE(program.channel[0].ok && program.channel[1].ok && program.channel[2].ok) << f.text;
    const FFRoutines native(program), evaluated(program, false);
    ASSERT_TRUE(native.Native());
    rasteron::Buffer ours, oracle;
    ours.Alloc({photo.Width(), photo.Height()});
    oracle.Alloc({photo.Width(), photo.Height()});
    Filter(native, photo, ours);
    Filter(evaluated, photo, oracle);
    EXPECT_EQ(std::memcmp(ours.pixels, oracle.pixels, bytes), 0) << f.text;
    // The picture changed the photograph.
    EXPECT_NE(std::memcmp(ours.pixels, photo.pixels, bytes), 0) << f.text;
    const std::string path = (folder / (std::string(f.name) + ".png")).string();
    EXPECT_TRUE(rasteron::GFXFile::Save(ours, path, nullptr, nullptr)) << path;
  }
}

}  // namespace

}  // namespace ff_pictures_test
