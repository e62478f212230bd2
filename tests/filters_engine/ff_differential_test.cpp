// Random well-formed expressions on random contexts and on whole small
// pictures: the machine code gives what the evaluator gives, and leaves the
// same record behind.
// PIXMORA_FORMULA_PROGRAMS=n runs n programs instead of 2,000.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <string>

#include "filters/formula/ff_eval.h"
#include "tests/filters_engine/ff_test_support.h"

namespace ff_differential_test {

using namespace filters;

namespace {

class Generator {
public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  std::string Expression(int depth) {
    if (depth <= 0) return Leaf();
    switch (Pick(9)) {
      case 0:
      case 1: return Leaf();
      case 2: return Prefix() + Expression(depth - 1);
      case 3:
      case 4: return Expression(depth - 1) + " " + Binary() + " " + Expression(depth - 1);
      case 5: return "(" + Expression(depth - 1) + ")";
      case 6: return Expression(depth - 1) + " ? " + Expression(depth - 1) + " : " + Expression(depth - 1);
      case 7: return "(" + Expression(depth - 1) + ", " + Expression(depth - 1) + ")";
      default: return Call(depth - 1);
    }
  }

  int Pick(int n) { return int(rng_() % unsigned(n)); }
  std::int32_t Value() {
    static constexpr std::int32_t special[] = {INT_MIN, -1, 0, 1, 2, 255, 256, 1023, INT_MAX, -256};
    switch (Pick(4)) {
      case 0: return special[Pick(10)];
      case 1: return std::int32_t(rng_());
      default: return Pick(600) - 300;
    }
  }
  std::mt19937& Rng() { return rng_; }

private:
  std::string Leaf() {
    static const char* names[] = {"r", "g", "b", "a", "c",    "x", "y", "X",    "Y", "i",       "u",
                                  "v", "z", "Z", "d", "dmin", "D", "m", "mmin", "M", "dminimum"};
    switch (Pick(4)) {
      case 0: return names[Pick(21)];
      case 1: return std::to_string(std::uint32_t(Value()));
      case 2: {
        char text[16];
        std::snprintf(text, sizeof text, Pick(2) ? "0x%x" : "0X%X", unsigned(Value()));
        return text;
      }
      default: return std::to_string(Pick(40));
    }
  }
  std::string Prefix() {
    static const char* prefixes[] = {"-", "!", "~", "+"};
    return prefixes[Pick(4)];
  }
  std::string Binary() {
    static const char* ops[] = {"|",  "||", "^",  "&",  "&&", "==", "!=", "<", "<<",
                                "<=", ">",  ">>", ">=", "+",  "-",  "*",  "/", "%"};
    return ops[Pick(18)];
  }
  std::string Call(int depth) {
    static const char* fns[] = {"abs", "add", "cnv", "ctl", "dif", "put", "get", "map", "max",
                                "min", "mix", "rnd", "scl", "sqr", "src", "sub", "val", "c2d",
                                "c2m", "cos", "r2x", "r2y", "rad", "sin", "tan"};
    static const int args[] = {1, 3, 10, 1, 2, 2, 1, 2, 2, 2, 4, 2, 5, 1, 3, 3, 3, 2, 2, 1, 2, 2, 3, 1, 1};
    const int k = Pick(25);
    std::string text = std::string(fns[k]) + "(";
    for (int a = 0; a < args[k]; ++a) {
      if (a) text += ", ";
      // Arguments of cnv stay small so that its sums of ten are not all wrapped.
      text += k == 2 ? std::to_string(Pick(9) - 4) : Expression(depth);
    }
    return text + ")";
  }

  std::mt19937 rng_;
};

// A context over a picture; sizes 1 to 4000. Small pictures are held whole;
// large ones with a stride of 0 or 1, so that few pixels cover every row.
struct RandomContext {
  std::vector<std::uint32_t> pixels;
  FFContext& context;
  const std::uint32_t* pixel = nullptr;

  RandomContext(Generator& gen, FFContext& c) : context(c) {
    const bool small = gen.Pick(2);
    const int width = small ? 1 + gen.Pick(6) : 1 + gen.Pick(4000);
    const int height = small ? 1 + gen.Pick(6) : 1 + gen.Pick(4000);
    const int stride = small ? width : gen.Pick(2);
    pixels.resize(small ? std::size_t(width * height) : std::size_t(width + height));
    for (auto& p : pixels) p = std::uint32_t(gen.Rng()());  // flag bytes included
    FFSetPicture(c, pixels.data(), stride, width, height);
    c.x = gen.Pick(3) == 0 ? 0 : gen.Pick(width);
    c.y = gen.Pick(3) == 0 ? height - 1 : gen.Pick(height);
    pixel = pixels.data() + std::size_t(c.y) * std::size_t(stride) + std::size_t(c.x);
    for (auto& v : c.ctl) v = gen.Value();
    for (auto& v : c.cells) v = gen.Value();
    c.random = gen.Value();
  }
};

// A whole small picture (1 to 9 x 1 to 5) with random flag bytes, for rows.
struct RandomPicture {
  int width, height;
  bool selectedOnly;
  std::vector<std::uint32_t> pixels;

  RandomPicture(Generator& gen, FFContext& c)
      : width(1 + gen.Pick(9)), height(1 + gen.Pick(5)), selectedOnly(gen.Pick(2)) {
    pixels.resize(std::size_t(width * height));
    for (auto& p : pixels) p = std::uint32_t(gen.Rng()()) & (gen.Pick(3) ? 0xFFFFFFFFu : 0x00FFFFFFu);
    FFSetPicture(c, pixels.data(), width, width, height);
    for (auto& v : c.ctl) v = gen.Value();
    for (auto& v : c.cells) v = gen.Value();
    c.random = gen.Value();
  }
};

TEST(FormulaDifferential, MachineCodeAgreesWithTheEvaluator) {
  int programs = 2000;
  if (const char* n = std::getenv("PIXMORA_FORMULA_PROGRAMS")) programs = std::atoi(n);
  Generator gen(20240611);
  FFCompiler compiler;
  // One record with the constants, and the two the runs change.
  auto base = std::make_unique<FFContext>();
  std::memset(base.get(), 0, sizeof(FFContext));
  FFFillConstants(*base);
  auto a = std::make_unique<FFContext>(), b = std::make_unique<FFContext>();
  int compiled = 0;
  for (int n = 0; n < programs; ++n) {
    std::array<std::string, 3> texts;
    for (auto& t : texts) t = gen.Expression(1 + gen.Pick(5));
    const FFProgram p = compiler.FFCompileAll(texts);
    // Well-formed texts compile unless they are beyond the buffer or the capacity.
    for (int ch = 0; ch < 3; ++ch) {
      const std::string& t = texts[std::size_t(ch)];
      if (t.size() < 500) {
        ASSERT_TRUE(p.channel[std::size_t(ch)].ok) << t;
      }
    }
    compiled += p.channel[0].ok + p.channel[1].ok + p.channel[2].ok;
    const FFRoutines native(p), evaluated(p, false);
    ASSERT_TRUE(native.Native());
    for (int k = 0; k < 16; ++k) {
      const RandomContext rc(gen, *base);
      *a = *base;
      *b = *base;
      evaluated.Setup(rc.pixel, *a);
      native.Setup(rc.pixel, *b);
      for (int ch = 0; ch < 3; ++ch) {
        const std::int32_t want = evaluated.Channel(ch, *a), got = native.Channel(ch, *b);
        ASSERT_EQ(got, want) << texts[std::size_t(ch)] << "\nat " << rc.context.x << "," << rc.context.y << " of "
                             << rc.context.X << " x " << rc.context.Y;
      }
      ASSERT_EQ(std::memcmp(a.get(), b.get(), FFPrefix + 18028), 0) << texts[0] << "\n" << texts[1] << "\n" << texts[2];
    }
    // A small picture whole, row by row as the runner goes: the row routine
    // against the evaluator's loop, with or without the flag bytes.
    const RandomPicture picture(gen, *base);
    *a = *base;
    *b = *base;
    std::vector<std::uint32_t> want(picture.pixels.size()), got(want.size());
    for (int y = 0; y < picture.height; ++y) {
      const std::size_t row = std::size_t(y) * std::size_t(picture.width);
      FFRunRow(evaluated, *a, picture.pixels.data() + row, want.data() + row, y, picture.width, picture.selectedOnly);
      FFRunRow(native, *b, picture.pixels.data() + row, got.data() + row, y, picture.width, picture.selectedOnly);
    }
    ASSERT_EQ(got, want) << texts[0] << "\n" << texts[1] << "\n" << texts[2];
    // The row routine reads r, g and b from the pixel, not from the record.
    a->r = b->r, a->g = b->g, a->b = b->b;
    ASSERT_EQ(std::memcmp(a.get(), b.get(), FFPrefix + 18028), 0) << texts[0] << "\n" << texts[1] << "\n" << texts[2];
  }
  EXPECT_GT(compiled, programs * 3 * 9 / 10);
}

}  // namespace

}  // namespace ff_differential_test
