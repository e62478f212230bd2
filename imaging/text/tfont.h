// A system font as the text operations see it: a family name, a size and a
// style. It only describes the font; the text layer finds the face that fits
// best when the font is used (see fontdc.h).
#pragma once

#include <string>

#include "imaging/base/export.h"

namespace rasteron {

enum TFontStyle : unsigned {
  fsBold = 1,
  fsItalic = 2,
  fsUnderline = 4,
  fsStrikeOut = 8,
};

class RASTERON_API TFont {
public:
  // Sizes are in points at this resolution.
  static constexpr int PixelsPerInch = 96;

  std::string Name = "MS Sans Serif";
  unsigned Style = 0;  // TFontStyle bits
  // Character set the font should cover (0 western, 1 default, 161 Greek,
  // 162 Turkish, 186 Baltic, 204 Cyrillic, 238 central European); it steers
  // the choice of face, the text itself is always Unicode.
  int Charset = 1;

  // Height in pixels: negative, the em size; positive, the cell height
  // (ascent + descent); 0, the default size.
  int GetHeight() const { return height_; }
  void SetHeight(int height) { height_ = height; }
  // Size in points; setting it sets the height to -size * 96 / 72, rounded.
  int GetSize() const;
  void SetSize(int points);

private:
  int height_ = -11;  // 8 points
};

}  // namespace rasteron
