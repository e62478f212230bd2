/*
 * Runs one expression on one pixel through the evaluator and the machine code and checks that both
 * leave the same record. Value compiles the text, builds both kinds of routines from that one
 * program and hands them to Run, which works on copies, so one Picture can serve many calls. At
 * only sets the coordinates; the colours are loaded by the setup inside Run.
 */
#include "tests/filters_engine/ff_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace filters;

namespace ff_test {

FFProgram CompileOne(const std::string& text, int ch) {
  std::array<std::string, 3> texts{"0", "0", "0"};
  texts[std::size_t(ch)] = text;
  FFCompiler compiler;
  return compiler.FFCompileAll(texts);
}

Picture::Picture(int w, int h, std::vector<std::uint32_t> p)
    : width(w), height(h), pixels(std::move(p)), context(std::make_unique<FFContext>()) {
  if (pixels.empty())
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels.push_back(0xA5000000u | std::uint32_t(x * 40 + 7) << 16 | std::uint32_t(y * 40 + 9) << 8 |
                         std::uint32_t((x * 13 + y * 29) & 0xFF));
  // Clearing has to come first, or it would wipe the constants, picture and controls set below.
  std::memset(context.get(), 0, sizeof(FFContext));
  FFFillConstants(*context);
  FFSetPicture(*context, pixels.data(), w, w, h);
  for (int k = 0; k < FFControlCount; ++k) context->ctl[k] = 10 * k;
  context->ctl[0] = 100;
  context->ctl[1] = 50;
  At(w / 2, h / 2);
}

void Picture::At(int x, int y) {
  context->x = x;
  context->y = y;
}

Both Run(const FFRoutines& native, const FFRoutines& evaluated, int ch, const FFContext& context,
         const std::uint32_t* pixel) {
  // Each way gets its own copy, so cells or random state changed by one run cannot reach the
  // other.
  auto a = std::make_unique<FFContext>(context), b = std::make_unique<FFContext>(context);
  evaluated.Setup(pixel, *a);
  native.Setup(pixel, *b);
  Both out{evaluated.Channel(ch, *a), native.Channel(ch, *b)};
  // The record, without the struct's tail padding.
  constexpr std::size_t recordBytes = FFPrefix + 18028;
  // EXPECT, since the fatal ASSERT macros do not compile in a function that returns a value.
  EXPECT_EQ(std::memcmp(a.get(), b.get(), recordBytes), 0) << "the records differ after the run";
  return out;
}

Both Value(const std::string& text, int ch, const Picture& picture) {
  const FFProgram program = CompileOne(text, ch);
  EXPECT_TRUE(program.channel[std::size_t(ch)].ok) << text;
  const FFRoutines native(program), evaluated(program, false);
  EXPECT_TRUE(native.Native());
  return Run(native, evaluated, ch, *picture.context, picture.Pixel());
}

}  // namespace ff_test
