// The formula filter's context record: what the compiled routines, the
// evaluator and the template component read per pixel.
//
// The layout is an interface between separately built programs (the template
// component fills a record of the same shape), so it is frozen: a 16-byte
// prefix with the two 64-bit addresses, then the offsets 0 to 18028 as the
// 32-bit record had them, with the two 32-bit address fields at 0 and 8
// reserved. Routines get the address of offset 0 (FFOrigin).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace filters {

constexpr int FFCellCount = 1024;
constexpr int FFControlCount = 8;
constexpr int FFSinEntries = 1280;
constexpr int FFTanEntries = 1024;
constexpr int FFWeightTables = 9;
// The angle scale of d and c2d, 512 / pi, held as a 32-bit float.
constexpr float FFAngleScale = 162.97466f;

// Edge flags for cnv (offset 68).
enum FFEdge : std::int32_t {
  FFEdgeLastRow = 1,
  FFEdgeFirstRow = 2,
  FFEdgeLastColumn = 4,
  FFEdgeFirstColumn = 8,
};

struct FFContext {
  // Prefix, at -16 and -8 from the origin.
  const std::uint32_t* source;  // the source picture's first pixel
  const std::uint32_t* pixel;   // the current pixel (written by the setup)
  // Offset 0.
  std::int32_t reserved0;  // the 32-bit source address
  std::int32_t stride;     // in pixels
  std::int32_t reserved8;  // the 32-bit pixel address
  std::int32_t r, g, b;
  std::int32_t x, y;
  std::int32_t X, Y;
  std::int32_t i, u, v;
  std::int32_t d, m, M;
  std::int32_t random;
  std::int32_t edges;
  float scale;
  std::int32_t ctl[FFControlCount];
  std::int32_t cells[FFCellCount];
  // SinTable; CosTable is the same storage from entry 256.
  std::int32_t sine[FFSinEntries];
  std::int32_t tangent[FFTanEntries];
  // 76 k, 150 k, 29 k (i); 19 k, 37 k, 56 k (u); 78 k, 65 k, 13 k (v).
  std::uint16_t weights[FFWeightTables][256];
};

constexpr std::ptrdiff_t FFPrefix = 16;
// Offsets from the origin, as the routines address them.
constexpr std::ptrdiff_t FFOffset(std::size_t of) { return static_cast<std::ptrdiff_t>(of) - FFPrefix; }

static_assert(offsetof(FFContext, source) == 0 && offsetof(FFContext, pixel) == 8);
static_assert(FFOffset(offsetof(FFContext, reserved0)) == 0);
static_assert(FFOffset(offsetof(FFContext, stride)) == 4);
static_assert(FFOffset(offsetof(FFContext, reserved8)) == 8);
static_assert(FFOffset(offsetof(FFContext, r)) == 12);
static_assert(FFOffset(offsetof(FFContext, g)) == 16);
static_assert(FFOffset(offsetof(FFContext, b)) == 20);
static_assert(FFOffset(offsetof(FFContext, x)) == 24);
static_assert(FFOffset(offsetof(FFContext, y)) == 28);
static_assert(FFOffset(offsetof(FFContext, X)) == 32);
static_assert(FFOffset(offsetof(FFContext, Y)) == 36);
static_assert(FFOffset(offsetof(FFContext, i)) == 40);
static_assert(FFOffset(offsetof(FFContext, u)) == 44);
static_assert(FFOffset(offsetof(FFContext, v)) == 48);
static_assert(FFOffset(offsetof(FFContext, d)) == 52);
static_assert(FFOffset(offsetof(FFContext, m)) == 56);
static_assert(FFOffset(offsetof(FFContext, M)) == 60);
static_assert(FFOffset(offsetof(FFContext, random)) == 64);
static_assert(FFOffset(offsetof(FFContext, edges)) == 68);
static_assert(FFOffset(offsetof(FFContext, scale)) == 72);
static_assert(FFOffset(offsetof(FFContext, ctl)) == 76);
static_assert(FFOffset(offsetof(FFContext, cells)) == 108);
static_assert(FFOffset(offsetof(FFContext, sine)) == 4204);
static_assert(FFOffset(offsetof(FFContext, sine)) + 256 * 4 == 5228);
static_assert(FFOffset(offsetof(FFContext, tangent)) == 9324);
static_assert(FFOffset(offsetof(FFContext, weights)) == 13420);
static_assert(FFOffset(offsetof(FFContext, weights)) + sizeof(FFContext::weights) == 18028);
static_assert(sizeof(float) == 4 && sizeof(void*) == 8);

// Offsets the code generator uses.
namespace ffoff {
constexpr std::int32_t Source = -16, Pixel = -8, Stride = 4, R = 12, G = 16, B = 20, X = 24, Y = 28, W = 32, H = 36,
                       I = 40, U = 44, V = 48, D = 52, M = 56, MaxM = 60, Random = 64, Edges = 68, Scale = 72, Ctl = 76,
                       Cells = 108, Sin = 4204, Cos = 5228, Tan = 9324, Weights = 13420;
}

// The address the routines get: offset 0 of the record.
inline std::uint8_t* FFOrigin(FFContext& c) { return reinterpret_cast<std::uint8_t*>(&c) + FFPrefix; }

// Fills the constant parts: the trigonometric and weight tables and the
// angle scale.
void FFFillConstants(FFContext& c);

// The weight tables and the angle scale alone (the template component copies
// the trigonometric tables from its host). Inline: the template shares no
// code with the program.
inline void FFFillWeights(FFContext& c) {
  constexpr int factor[FFWeightTables] = {76, 150, 29, 19, 37, 56, 78, 65, 13};
  for (int t = 0; t < FFWeightTables; ++t)
    for (int k = 0; k < 256; ++k) c.weights[t][k] = static_cast<std::uint16_t>(factor[t] * k);
  c.scale = FFAngleScale;
}

// Sets the picture the routines read: its first pixel, stride in pixels, X, Y
// and M, the distance of a corner.
inline void FFSetPicture(FFContext& c, const std::uint32_t* source, int stride, int width, int height) {
  c.source = source;
  c.stride = stride;
  c.X = width;
  c.Y = height;
  const double w = width, h = height;
  c.M = static_cast<std::int32_t>(std::trunc(std::sqrt(w * w + h * h) * 0.5));
}

}  // namespace filters
