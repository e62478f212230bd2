// The drawing context of system-font text: a font source (fontconfig) and a
// rasteriser (FreeType) behind the few calls the text operations need - select
// a font, measure a text, the A, B and C widths of a character, and draw a text
// hard-edged in one colour into a 32-bit pixel block.
//
// Fonts are matched by family, weight and slant; a face without the bold or
// italic style asked for is emboldened or slanted. Sizes are points at 96 dpi.
// A text is laid out glyph by glyph with whole-pixel advances and no kerning;
// its height is the face's ascent plus descent.
//
// A FontDC is not thread-safe: Buffer's text operations share one under a lock.
#pragma once

#include <memory>
#include <string>

#include "imaging/base/export.h"
#include "imaging/buffer.h"
#include "imaging/text/tfont.h"

namespace rasteron {

// Widths of a character: A from the pen position to the first column of its
// glyph, B the glyph's width, C from the glyph's end to the next pen position.
// A negative A or C means the glyph overhangs its cell on that side.
struct ABC {
  int abcA = 0;
  unsigned abcB = 0;
  int abcC = 0;
};

struct ABCFloat {
  float abcfA = 0, abcfB = 0, abcfC = 0;
};

// What a font selection resolved to.
struct FontFace {
  std::string family;  // the face's own family name
  std::string file;    // its file
  int ppem = 0;        // em size in pixels
  int ascent = 0;      // pixels above the baseline
  int descent = 0;     // pixels below it
  bool scalable = false;
  bool synthetic_bold = false;
  bool synthetic_oblique = false;
};

// The error the text operations raise when no font can be set up.
inline constexpr const char* kNoDeviceContext = "Cannot create device context.";

class RASTERON_API FontDC {
public:
  // Starts FreeType and loads the fontconfig configuration ($FONTCONFIG_FILE
  // when set). Raises Exception(kNoDeviceContext) when either fails.
  FontDC();
  ~FontDC();
  FontDC(const FontDC&) = delete;
  FontDC& operator=(const FontDC&) = delete;

  // Makes font the current one. Raises Exception(kNoDeviceContext) when no
  // face at all can be loaded for it.
  void SelectFont(const TFont& font);
  const FontFace& Face() const;

  // Sum of the advances of the text's characters, and the cell height.
  Pair<int> GetTextExtentPoint(const std::string& text);
  // False for a face without outlines (a bitmap face).
  bool GetCharABCWidths(char32_t ch, ABC& abc);
  bool GetCharABCWidthsFloat(char32_t ch, ABCFloat& abc);
  // Draws the text with the top-left of its first cell at (x, y): glyph pixels
  // become rgb (0x00RRGGBB), every other pixel is left alone; underline and
  // strike-out run along the text's advance width. Clipped to target's clip.
  void TextOut(Buffer& target, int x, int y, const std::string& text, unsigned rgb);

  // Whether a face of the given weight and slant needs synthetic bold or
  // oblique strokes to give the style asked for.
  static bool NeedsSyntheticBold(bool bold, int fc_weight);
  static bool NeedsSyntheticOblique(bool italic, int fc_slant);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rasteron
