/*
 * Holds the constant tables that describe the formula language, looked up by template or function
 * number.
 */
#include "filters/formula/ff_language.h"

namespace filters {

// The order must match FFFn, because a function's code in a stream is FFFunctionCode plus its
// index here.
const FFFunctionInfo FFFunctions[FFFunctionCount] = {
    {"r", 0, 4},    {"g", 0, 4},      {"b", 0, 4},    {"a", 0, 3},    {"c", 0, 0},    {"x", 0, 4},    {"y", 0, 4},
    {"X", 0, 4},    {"Y", 0, 4},      {"i", 0, 4},    {"u", 0, 4},    {"v", 0, 4},    {"z", 0, 6},    {"Z", 0, 6},
    {"d", 0, 4},    {"dmin", 0, 3},   {"D", 0, 6},    {"m", 0, 4},    {"mmin", 0, 3}, {"M", 0, 4},    {"abs", 1, 6},
    {"add", 3, 13}, {"cnv", 10, 222}, {"ctl", 1, 7},  {"dif", 2, 10}, {"put", 2, 12}, {"get", 1, 9},  {"map", 2, 52},
    {"max", 2, 11}, {"min", 2, 11},   {"mix", 4, 35}, {"rnd", 2, 43}, {"scl", 5, 38}, {"sqr", 1, 10}, {"src", 3, 52},
    {"sub", 3, 16}, {"val", 3, 30},   {"c2d", 2, 44}, {"c2m", 2, 25}, {"cos", 1, 12}, {"r2x", 2, 23}, {"r2y", 2, 23},
    {"rad", 3, 95}, {"sin", 1, 12},   {"tan", 1, 12},
};

// Indexed by template number, with the constant first: FFAdd, number 14, counts 6 bytes.
const std::uint8_t FFTemplateBytes[26] = {6,  6, 17, 6, 6,  17, 15, 17, 13, 5, 13, 13, 5,
                                          13, 6, 8,  7, 15, 17, 11, 2,  2,  9, 5,  0,  1};

// D E F G H I J K L M N as 1 to 11.
const std::uint8_t FFPrecedence[22] = {0, 3, 1, 4, 5, 2, 6, 6, 7, 8, 7, 7, 8, 7, 9, 9, 10, 10, 10, 11, 11, 11};

}  // namespace filters
