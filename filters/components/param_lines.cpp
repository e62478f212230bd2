/*
 * Turns a parameter line into typed parts, then into the bytes of its default. SplitParamLine cuts
 * the text at commas without judging the fields; PackParamDefault reads those its type needs, so a
 * line can split and still fail to pack. ParamField, for callers, and Field, used here, both read
 * through Number.
 */
#include "filters/components/param_lines.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace filters {

namespace {

std::string Trimmed(const std::string& s) {
  const std::size_t begin = s.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

// Numbers are read in the C locale whatever the user's: the whole field,
// blanks around it allowed.
template <class T>
bool Number(const std::string& field, T& value, int base = 10) {
  const std::string text = Trimmed(field);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) {
    r = std::from_chars(text.data(), end, value);
    // "inf" and "nan" read as numbers; no control holds them.
    if (!std::isfinite(value)) return false;
  } else {
    r = std::from_chars(text.data(), end, value, base);
  }
  // A number followed by other text, or one too large for T, is refused: "12px" stops at the "p",
  // and 3000000000 does not fit an int32_t.
  return r.ec == std::errc() && r.ptr == end;
}

bool Field(const TParamLine& line, std::size_t index, std::int32_t& value) {
  return index < line.Fields.size() && Number(line.Fields[index], value);
}

void Put32(unsigned char out[8], std::uint32_t v) { std::memcpy(out, &v, 4); }

}  // namespace

bool ParamField(const TParamLine& line, std::size_t index, std::int32_t& value) { return Field(line, index, value); }

bool ParamField(const TParamLine& line, std::size_t index, double& value) {
  return index < line.Fields.size() && Number(line.Fields[index], value);
}

int ParamTypeOf(char letter) {
  switch (letter) {
    case 'I': return PXCT_INT;
    case 'F': return PXCT_FLOAT;
    case 'B': return PXCT_BUTTON;
    case 'C': return PXCT_CHECK;
    case 'S': return PXCT_SLIDER;
    case 'L': return PXCT_LIST;
    case 'O': return PXCT_COLOR;
    case 'P': return PXCT_POINT;
    case 'G': return PXCT_IMAGE;
    default: return PXCT_NONE;
  }
}

bool SplitParamLine(const std::string& line, TParamLine& out) {
  out = TParamLine{};
  if (line.empty()) return false;
  out.Type = ParamTypeOf(line[0]);
  if (out.Type == PXCT_NONE) return false;
  std::size_t at = 1;
  // One digit at most is taken, so "I12,Size" fails at the next test, where a comma must follow.
  if (at < line.size() && line[at] >= '0' && line[at] <= '9') out.Level = line[at++] - '0';
  if (at >= line.size() || line[at] != ',') return false;
  std::vector<std::string> parts;
  std::size_t begin = at + 1;
  // A part is added even when no comma is left, so front() below has one to read. "B,Reset" gives
  // a caption and no fields; a trailing comma gives an empty last field.
  for (;;) {
    const std::size_t comma = line.find(',', begin);
    parts.push_back(line.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  out.Caption = parts.front();
  out.Fields.assign(parts.begin() + 1, parts.end());
  return true;
}

bool PackParamDefault(const TParamLine& line, unsigned char out[8], int& size) {
  size = 0;
  std::int32_t v = 0;
  switch (line.Type) {
    case PXCT_BUTTON: return true;
    case PXCT_CHECK:
      if (!Field(line, 0, v)) return false;
      Put32(out, v != 0 ? 1 : 0);
      break;
    case PXCT_IMAGE:
      if (!Field(line, 0, v)) return false;
      Put32(out, std::uint32_t(v));
      break;
    case PXCT_INT:
    case PXCT_SLIDER: {
      std::int32_t lo = 0, hi = 0;
      // The limits are parsed though just the default is packed, so that a row built from a packed
      // line finds them readable.
      if (!Field(line, 0, lo) || !Field(line, 1, hi) || !Field(line, 2, v)) return false;
      Put32(out, std::uint32_t(v));
      break;
    }
    case PXCT_FLOAT: {
      std::int32_t decimals = 0;
      double numbers[4];
      if (!Field(line, 0, decimals)) return false;
      // Fields 1 to 4 are step, minimum, maximum and default; the last one goes into the block.
      for (std::size_t i = 0; i < 4; ++i)
        if (i + 1 >= line.Fields.size() || !Number(line.Fields[i + 1], numbers[i])) return false;
      std::memcpy(out, &numbers[3], 8);
      size = 8;
      return true;
    }
    case PXCT_LIST: {
      std::int32_t count = 0;
      if (!Field(line, 0, count) || count < 0) return false;
      // The default follows the items: in "L,Mode,3,Low,Mid,High,2" the count is 3, so field 4
      // holds the 2. A negative count is refused above, before it could turn into a huge index.
      if (!Field(line, std::size_t(count) + 1, v)) return false;
      Put32(out, std::uint32_t(v));
      break;
    }
    case PXCT_COLOR: {
      std::uint32_t colour = 0;
      // Bare hex digits such as "FF8000" are expected: from_chars takes no "0x" prefix, so "0xFF"
      // ends at the x and is refused.
      if (line.Fields.empty() || !Number(line.Fields[0], colour, 16) || colour > 0xFFFFFF) return false;
      Put32(out, colour);
      break;
    }
    case PXCT_POINT: {
      std::int32_t x = 0, y = 0;
      if (!Field(line, 0, x) || !Field(line, 1, y) || x < 0 || x > 0xFFFF || y < 0 || y > 0xFFFF) return false;
      Put32(out, std::uint32_t(x) | std::uint32_t(y) << 16);
      break;
    }
    default: return false;
  }
  size = 4;
  return true;
}

}  // namespace filters
