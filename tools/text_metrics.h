// How the text tool measures and draws a line in its font. The program uses
// the imaging library's system-font text; tests put in exact fakes, so the
// block arithmetic is checked without depending on a face's shapes.
#pragma once

#include <string>

#include "imaging/geometry.h"

namespace rasteron {
class Buffer;
class TFont;
}  // namespace rasteron

namespace tools {

class TextMetrics {
public:
  virtual ~TextMetrics();
  // The size of the text's box in the font.
  virtual rasteron::Pair<int> Extent(const rasteron::TFont& font, const std::string& text) = 0;
  // Draws the text with its box's top-left at (x, y); only glyph pixels change.
  virtual void Draw(rasteron::Buffer& target, const rasteron::TFont& font, int x, int y, const std::string& text,
                    unsigned colour) = 0;
};

// The imaging library's system-font text.
class SystemTextMetrics : public TextMetrics {
public:
  rasteron::Pair<int> Extent(const rasteron::TFont& font, const std::string& text) override;
  void Draw(rasteron::Buffer& target, const rasteron::TFont& font, int x, int y, const std::string& text,
            unsigned colour) override;
};

// The metrics in use (the system's until replaced); Set returns the previous
// one, null puts the system's back.
TextMetrics& CurrentTextMetrics();
TextMetrics* SetTextMetrics(TextMetrics* metrics);

}  // namespace tools
