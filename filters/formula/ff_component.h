// Make: a compiled formula written into a copy of the template component
// "ffpxc.dll". The template reserves an executable room that begins with the
// marker "FFCD" and the room's size in bytes (32-bit, little-endian); the
// block overwrites it from the marker: "ffcd", the four routines' sizes
// (setup, red, green, blue), their code, and the component's description.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "filters/formula/ff_context.h"

namespace filters {

class FFRoutines;

constexpr std::size_t FFBlockHeader = 20;  // the marker and the four sizes

// What the description takes from the dialog: the Title, Copyright and
// Author texts, the slider names and positions.
struct TFFComponentText {
  std::string Title, Copyright, Author;
  std::array<std::string, FFControlCount> Names;
  std::array<int, FFControlCount> Values{};
};

// "Ver=2.00\rName=...\rCopyright=...\rContact=...\rOpt=PW\r" and a slider line
// for every control: a named one shown ("Par1=S,Radius,0,255,12\r"), an
// unnamed one never shown but still sent ("Par2=S9,,0,255,0\r"), so the
// component gets the eight values in order. Commas in names become blanks
// (they would split the line's fields).
std::string FFComponentDescription(const TFFComponentText& text);

// The block for the routines and the text.
std::vector<std::uint8_t> FFComponentBlock(const FFRoutines& routines, const std::string& description);

// Where the template's last "FFCD" lies, and the room it announces; false
// when there is none or the room leaves the file.
bool FFFindRoom(const std::vector<std::uint8_t>& image, std::size_t& marker, std::size_t& room);

// Reads the template, puts the block at its room and writes the result
// (as long as the template) to a temporary file renamed over target. False,
// with nothing written, when the template cannot be read, holds no room, the
// block does not fit it with a zero after the text, or the write fails.
bool FFMakeComponent(const std::string& templatePath, const std::string& target,
                     const std::vector<std::uint8_t>& block);

}  // namespace filters
