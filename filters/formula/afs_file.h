// Formula Filter sources (*.afs): text with a CR after every line, read with
// CR, LF or CR LF as line ends. "%RGB-1.0", the eight slider values, the
// red, green, blue and fourth expressions, the four information texts and
// the eight slider names, each section ended by an empty line.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "filters/formula/ff_context.h"

namespace filters {

constexpr int AFSLineSize = 1024;

// Reads up to CR (an LF right after it is taken too), LF or the end of the
// file into buffer, ended by a zero. A line longer than size - 1 characters
// is cut there, the next character put back to start the next line. False
// only at the end of the file; what was read before it is still the line.
bool ReadTextLine(char* buffer, int size, std::FILE* file);

// A filter's source as the dialog holds it: the red, green and blue
// expressions as lines, the fourth as one text, Category, Title, Author and
// Copyright, the slider names and values (0 to 255).
struct TAFSSource {
  std::array<std::vector<std::string>, 3> Channels;
  std::string Fourth;
  std::array<std::string, 4> Info;
  std::array<std::string, FFControlCount> Names;
  std::array<int, FFControlCount> Values{};
};

enum class TAFSResult { Ok, CantOpen, NotValid };

// How far a load got: a rejected file still gives what was read before the
// fault (the dialog keeps it).
struct TAFSRead {
  TAFSResult Result = TAFSResult::Ok;
  int ValuesRead = 0;      // slider values read, each within 0..255
  bool TextsRead = false;  // the expressions and the information texts
  int NamesRead = 0;       // slider names read
};

// Reads the file into source as far as it is valid.
TAFSRead LoadAFS(const std::string& path, TAFSSource& source);

// The file's bytes: an expression's lines each with CR LF, then CR CR; an
// empty information text as "-". What LoadAFS reads back as it was: an
// empty line of an expression is written as a blank and a line of blanks
// with one blank more (LoadAFS takes one blank from a line of blanks); a
// long fourth expression goes in pieces, and an information or name line
// is never longer than the line reader takes (a longer text is cut).
std::string AFSText(const TAFSSource& source);

// Written to a temporary file renamed over the target: a failure leaves the
// old file. False on failure.
bool SaveAFS(const std::string& path, const TAFSSource& source);

// A value line: one decimal number, blanks before it allowed, nothing after
// it. The number is kept within 0..255.
bool ParseAFSValue(const char* line, int& value);

}  // namespace filters
