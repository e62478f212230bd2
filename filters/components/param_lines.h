// A component's parameter lines ("I2,Level,1,100,10"): the type letter with
// its optional level digit, the caption, the type's fields, and the default
// value packed as the value block holds it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "filters/components/pxc_protocol.h"

namespace filters {

constexpr int MaxParams = 12;

struct TParamLine {
  int Type = PXCT_NONE;  // PXCT_INT ... PXCT_IMAGE
  int Level = 0;         // the digit behind the letter, 0 without one
  std::string Caption;
  std::vector<std::string> Fields;  // after the caption, split at commas
};

// The type code of a letter; PXCT_NONE for a letter not in the protocol.
int ParamTypeOf(char letter);

// Splits a line; false when it has no known type letter or no caption.
bool SplitParamLine(const std::string& line, TParamLine& out);

// A field of a split line as a number, read in the C locale (blanks around
// it allowed); false when it is missing or is no number.
bool ParamField(const TParamLine& line, std::size_t index, std::int32_t& value);
bool ParamField(const TParamLine& line, std::size_t index, double& value);

// The default value of a split line, packed: size bytes at out (8 for F, 0
// for B, else 4). False when the fields the default needs do not parse.
bool PackParamDefault(const TParamLine& line, unsigned char out[8], int& size);

}  // namespace filters
