// Sine and cosine in 512ths over one and a quarter turns of 1024 steps, for
// the circle tools, the filled ellipse, the plug-in host and the formula
// filter; the tangent in 1024ths over one turn, for the last two.
#pragma once

#include <cstdint>

namespace tools {

constexpr int SinTableSize = 1280;
// Entry i = trunc(512 * sin(2 pi i / 1024)).
extern const std::int32_t SinTable[SinTableSize];
// The cosine of index i, i = 0 .. 1023: the sine a quarter turn on.
inline constexpr const std::int32_t* CosTable = SinTable + 256;

constexpr int TanTableSize = 1024;
// Entry i close to 1024 * tan(2 pi i / 1024); a few entries, near zero and the
// poles, are stored values components depend on.
extern const std::int32_t TanTable[TanTableSize];

}  // namespace tools
