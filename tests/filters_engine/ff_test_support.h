// What the formula engine's tests share: compiling one expression, a context
// over a small picture, and running a pixel through the evaluator and the
// machine code side by side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filters/formula/ff_compiler.h"
#include "filters/formula/ff_context.h"
#include "filters/formula/ff_routines.h"

namespace ff_test {

// The program with `text` in channel ch and "0" in the others.
filters::FFProgram CompileOne(const std::string& text, int ch);

// A context over a picture of its own (width x height, row-major, pixels as
// given or made from the position), the current pixel at (x, y).
struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;
  std::unique_ptr<filters::FFContext> context;
  Picture(int w, int h, std::vector<std::uint32_t> p = {});
  // Moves the current pixel (x, y; the setup is run by Value).
  void At(int x, int y);
  const std::uint32_t* Pixel() const {
    return pixels.data() + std::size_t(context->y) * std::size_t(width) + std::size_t(context->x);
  }
};

struct Both {
  std::int32_t evaluated, native;
};

// Runs the setup and channel ch of the program on a copy of the context each
// way; the copies' states (cells, random state) are returned in the out pointers.
Both Run(const filters::FFRoutines& native, const filters::FFRoutines& evaluated, int ch,
         const filters::FFContext& context, const std::uint32_t* pixel);

// Compiles text for channel ch and runs it both ways on the picture.
Both Value(const std::string& text, int ch, const Picture& picture);

}  // namespace ff_test
