/*
 * Turns a component's lines into dialog rows and the starting value block in one pass. Each line
 * is split, its default packed, and then made into a row by RowOf, which relies on the packing
 * having checked the fields. The running byte count ties the two outputs together: it is the row's
 * offset and the place its default is copied to.
 */
#include "filters/components/param_rows.h"

#include <cstring>

namespace filters {

namespace {

// A line that packed has every field its row reads.
TParamRow RowOf(const TParamLine& line, int offset) {
  TParamRow row;
  row.Type = line.Type;
  row.Level = line.Level;
  row.Caption = line.Caption;
  row.Offset = offset;
  switch (line.Type) {
    case PXCT_INT:
      ParamField(line, 0, row.Min);
      ParamField(line, 1, row.Max);
      row.IntLimits = IntSpinLimits(row.Min, row.Max);
      break;
    case PXCT_FLOAT: {
      std::int32_t decimals = 0;
      ParamField(line, 0, decimals);
      ParamField(line, 1, row.Increment);
      ParamField(line, 2, row.FloatMin);
      ParamField(line, 3, row.FloatMax);
      row.Decimals = FloatDecimals(decimals);
      row.FloatLimits = FloatSpinLimits(row.FloatMin, row.FloatMax);
      break;
    }
    case PXCT_SLIDER: {
      // The default, which the slider's range holds when the line's does.
      std::int32_t fallback = 0;
      ParamField(line, 0, row.Min);
      ParamField(line, 1, row.Max);
      ParamField(line, 2, fallback);
      // For 1..100 SliderPage gives 100 / 16, so 6; the row's own Min and Max stay as written.
      row.SliderLimits = FitSliderLimits(row.Min, row.Max, SliderPage(row.Min, row.Max), fallback);
      break;
    }
    case PXCT_LIST: {
      std::int32_t count = 0;
      ParamField(line, 0, count);
      for (int k = 0; k < count && std::size_t(k + 1) < line.Fields.size(); ++k)
        row.Items.push_back(line.Fields[std::size_t(k + 1)]);
      break;
    }
    default: break;
  }
  return row;
}

}  // namespace

int ParseParamRows(const std::array<std::string, MaxParams>& lines, TParamRows& rows, PXCVALUES& block) {
  rows.fill(TParamRow{});
  std::memset(block.Bytes, 0, sizeof block.Bytes);
  int used = 0;
  for (int i = 0; i < MaxParams; ++i) {
    if (lines[std::size_t(i)].size() < 3) break;
    TParamLine line;
    unsigned char value[8];
    int size = 0;
    if (!SplitParamLine(lines[std::size_t(i)], line) || !PackParamDefault(line, value, size)) continue;
    // Twelve doubles fill the block exactly; nothing packs past it.
    if (used + size > PXC_VALUES_SIZE) break;
    rows[std::size_t(i)] = RowOf(line, used);
    // Without gaps a double may start at an offset such as 4, so values are copied as bytes.
    std::memcpy(block.Bytes + used, value, std::size_t(size));
    used += size;
  }
  return used;
}

int ParseParamDefaults(const std::array<std::string, MaxParams>& lines, std::array<std::uint8_t, MaxParams>& types,
                       PXCVALUES& block) {
  TParamRows rows;
  const int used = ParseParamRows(lines, rows, block);
  for (int i = 0; i < MaxParams; ++i) types[std::size_t(i)] = std::uint8_t(rows[std::size_t(i)].Type);
  return used;
}

}  // namespace filters
