// A component's parameter lines parsed once, at the scan, into the rows the
// dialog builds and the value block follows: each line's type, caption and
// fields as numbers, the limits its control takes, and where its value lies
// in the block.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "filters/components/param_limits.h"
#include "filters/components/param_lines.h"
#include "filters/components/pxc_protocol.h"

namespace filters {

struct TParamRow {
  int Type = PXCT_NONE;  // PXCT_NONE: the line makes no row
  int Level = 0;         // the digit behind the letter
  std::string Caption;   // as written, not translated
  int Offset = 0;        // the value's first byte in the block
  // I and S: the limits as written; F: the step and the limits as written.
  // The controls' widths follow these.
  std::int32_t Min = 0, Max = 0;
  double Increment = 0, FloatMin = 0, FloatMax = 0;
  // What the controls take (param_limits.h): I's and F's spin edits, F's
  // decimals (0..15), S's scroll bar with its page step.
  TIntLimits IntLimits{};
  TFloatLimits FloatLimits{};
  int Decimals = 0;
  TSliderLimits SliderLimits{};
  // L: the items, as written.
  std::vector<std::string> Items;
};

using TParamRows = std::array<TParamRow, MaxParams>;

// Walks the lines from the first and stops at the first shorter than three
// characters. A line that parses and packs its default becomes a row, its
// default packed into block without gaps; the others make none and pack
// nothing. Returns the bytes used.
int ParseParamRows(const std::array<std::string, MaxParams>& lines, TParamRows& rows, PXCVALUES& block);

// The same, keeping only each row's type code (0 for none).
int ParseParamDefaults(const std::array<std::string, MaxParams>& lines, std::array<std::uint8_t, MaxParams>& types,
                       PXCVALUES& block);

}  // namespace filters
