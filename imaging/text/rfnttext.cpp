// Drawing and measuring text with bitmap fonts.
#include <algorithm>

#include "imaging/buffer.h"
#include "imaging/text/rfont.h"
#include "imaging/text/tfont.h"
#include "imaging/text/utf8.h"

namespace rasteron {

namespace {

// The system font of the fallback for sizes without glyphs.
const TFont& DefaultFont() {
  // Never freed, so text drawn at exit (by a global's destructor) still finds it.
  static const TFont& font = *new TFont;
  return font;
}

// Row r of character ch's glyph, or null when it has none.
const uint8_t* GlyphRow(const RFontEntry& e, int ch, int r) {
  if (!e.glyphs || ch < e.first || ch > e.last) return nullptr;
  const int i = ch - e.first;
  int g = i;
  if (e.Compressed()) {
    if (!e.widths[i]) return nullptr;  // no glyph is stored for an empty character
    g = e.index[i];
  }
  if (g >= e.glyph_count) return nullptr;
  return e.glyphs.get() + static_cast<size_t>(g) * e.bytes_per_glyph + static_cast<size_t>(r) * e.row_bytes;
}

bool Bit(const uint8_t* row, int c) { return row[c >> 3] >> (c & 7) & 1; }

// Columns of a's glyph up to and including its rightmost set pixel in row r.
int RightExtent(const RFontEntry& e, int ch, int r) {
  if (r < 0 || r >= e.height) return 0;
  const uint8_t* row = GlyphRow(e, ch, r);
  if (!row) return 0;
  for (int c = e.row_bytes * 8 - 1; c >= 0; --c)
    if (Bit(row, c)) return c + 1;
  return 0;
}

// Column of b's leftmost set pixel in row r; the row's bit count when empty.
int LeftExtent(const RFontEntry& e, int ch, int r) {
  const int bits = e.row_bytes * 8;
  const uint8_t* row = GlyphRow(e, ch, r);
  if (!row) return bits;
  for (int c = 0; c < bits; ++c)
    if (Bit(row, c)) return c;
  return bits;
}

// The advance from a to b: as close as their shapes allow, never closer than
// what the carry of the pair before asks, and never so that b ends before a.
int Kern(const RFontEntry& e, int a, int b, int spacing, int& carry) {
  const int wa = e.widths[a - e.first], wb = e.widths[b - e.first];
  int k = std::max({wa - wb - spacing, carry, 0});
  for (int r = 0; r < e.height; ++r) {
    const int right = std::max({RightExtent(e, a, r - 1), RightExtent(e, a, r), RightExtent(e, a, r + 1)});
    k = std::max(k, right - LeftExtent(e, b, r));
  }
  carry = wa - k;
  return k;
}

// Lays the text out from x; draw(x, ch) for every character that is drawn.
// Returns the sum of the advances and spacings.
template <class Draw>
int64_t Layout(const RFont& font, const std::vector<char32_t>& text, Draw draw) {
  const RFontEntry& e = *font.entry;
  const int space = font.GetSpaceSize(), spacing = font.GetSpacing();
  int64_t x = 0;
  int carry = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int64_t ch = text[i];
    const auto in_font = [&](int64_t c) { return c >= e.first && c <= e.last; };
    int64_t advance;
    if (ch == ' ') {
      advance = space;
      carry = 0;
    } else if (font.mode == 0) {
      draw(x, ch);
      advance = space;
    } else {
      draw(x, ch);
      if (!in_font(ch)) {
        advance = 0;
      } else if (font.mode > 0 && i + 1 < text.size() && text[i + 1] != ' ' && in_font(text[i + 1])) {
        advance = Kern(e, static_cast<int>(ch), static_cast<int>(text[i + 1]), spacing, carry);
      } else {
        advance = e.widths[ch - e.first];
        carry = 0;
      }
    }
    x += advance + spacing;
  }
  return x;
}

// OutChar once the font is prepared (drawing a text loads the font once).
void DrawChar(Buffer& buf, const RFont& font, Pair<int> pos, int ch, unsigned color) {
  const RFontEntry* e = font.entry;
  if (!e || !e->glyphs) {
    std::string s;
    if (ch >= 0 && ch <= 0x10FFFF) detail::AppendUtf8(s, static_cast<char32_t>(ch));
    buf.OutText(DefaultFont(), pos, s, color);
    return;
  }
  if (ch < e->first || ch > e->last || !buf.pixels) return;
  const int width = e->widths[ch - e->first];
  int64_t x0 = pos.x;
  if (font.mode == 0) x0 += (font.GetSpaceSize() - width) >> 1;
  // Never past the glyph's row, whatever the width table says.
  const int64_t cols = std::min(width, e->row_bytes * 8);
  const int64_t c0 = std::max<int64_t>(0, buf.clip.left - x0), c1 = std::min<int64_t>(cols, buf.clip.right - x0 + 1);
  const int64_t r0 = std::max<int64_t>(0, buf.clip.top - int64_t{pos.y});
  const int64_t r1 = std::min<int64_t>(e->height, buf.clip.bottom - int64_t{pos.y} + 1);
  if (c0 >= c1) return;
  for (int64_t r = r0; r < r1; ++r) {
    const uint8_t* row = GlyphRow(*e, ch, static_cast<int>(r));
    if (!row) return;
    unsigned* out = buf.PixelAt(static_cast<int>(x0 + c0), static_cast<int>(pos.y + r));
    for (int64_t c = c0; c < c1; ++c)
      if (Bit(row, static_cast<int>(c))) out[c - c0] = color;
  }
}

}  // namespace

void Buffer::OutChar(RFont& font, Pair<int> pos, int ch, unsigned color) {
  font.Prepare();
  DrawChar(*this, font, pos, ch, color);
}

void Buffer::OutText(RFont& font, Pair<int> pos, const std::string& text, unsigned color) {
  font.Prepare();
  if (!font.entry || !font.entry->widths) {
    OutText(DefaultFont(), pos, text, color);
    return;
  }
  Layout(font, detail::DecodeUtf8(text, true), [&](int64_t x, int64_t ch) {
    const int64_t at = pos.x + x;
    if (at >= INT32_MIN && at <= INT32_MAX)
      DrawChar(*this, font, Pair<int>(static_cast<int>(at), pos.y), static_cast<int>(ch), color);
  });
}

Pair<int> Buffer::GetTextExtent(RFont& font, const std::string& text) {
  font.Prepare();
  if (!font.entry || !font.entry->widths) return GetTextExtent(DefaultFont(), text);
  const std::vector<char32_t> chars = detail::DecodeUtf8(text, true);
  int64_t w = Layout(font, chars, [](int64_t, int64_t) {});
  if (!chars.empty()) w -= font.GetSpacing();
  return {static_cast<int>(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX)), font.entry->height};
}

}  // namespace rasteron
