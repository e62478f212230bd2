// Text in system fonts: the text is drawn into a private bitmap of the visible
// part of its box, on a background that cannot equal the text colour, and
// copied into the target with that background as the key. The box is widened
// by the first glyph's left and the last glyph's right overhang, so italic
// text is never cut at its ends.
#include <memory>
#include <mutex>

#include "imaging/base/exception.h"
#include "imaging/buffer.h"
#include "imaging/text/fontdc.h"
#include "imaging/text/utf8.h"

namespace rasteron {

namespace {

// The one drawing context all text shares, made on first use and kept for
// the life of the process (other threads may still be drawing at exit).
struct SharedDC {
  std::mutex lock;
  FontDC dc;
};

SharedDC& Shared() {
  static std::once_flag once;
  static SharedDC* shared = nullptr;
  // A failed start raises here and is tried again on the next call.
  std::call_once(once, [] { shared = new SharedDC; });
  return *shared;
}

struct Extent {
  int cx = 0, cy = 0, lead = 0;
};

Extent Measure(FontDC& dc, const std::string& text) {
  Extent e;
  const Pair<int> size = dc.GetTextExtentPoint(text);
  e.cx = size.x;
  e.cy = size.y;
  const std::vector<char32_t> chars = detail::DecodeUtf8(text);
  if (chars.empty()) return e;
  ABC abc;
  if (dc.GetCharABCWidths(chars.front(), abc)) {
    if (abc.abcA < 0) e.lead = -abc.abcA, e.cx -= abc.abcA;
    if (dc.GetCharABCWidths(chars.back(), abc) && abc.abcC < 0) e.cx -= abc.abcC;
  } else {
    ABCFloat f;
    if (dc.GetCharABCWidthsFloat(chars.front(), f) && f.abcfA < 0) {
      e.lead = static_cast<int>(0.5f - f.abcfA);
      e.cx += e.lead;
    }
    if (dc.GetCharABCWidthsFloat(chars.back(), f) && f.abcfC < 0) e.cx += static_cast<int>(0.5f - f.abcfC);
  }
  return e;
}

}  // namespace

Pair<int> Buffer::GetTextExtent(const TFont& font, const std::string& text) {
  if (text.empty()) return {0, 0};
  SharedDC& shared = Shared();
  std::lock_guard guard(shared.lock);
  shared.dc.SelectFont(font);
  const Extent e = Measure(shared.dc, text);
  return {e.cx, e.cy};
}

void Buffer::OutText(const TFont& font, Pair<int> pos, const std::string& text, unsigned color) {
  SharedDC& shared = Shared();
  // Never equal to the text colour. 0xFFFFFFFF would mean "no key" to Copy,
  // so black in a top byte of 0xFF gets another background.
  unsigned back = color ^ 0xFFFFFFu;
  if (back == 0xFFFFFFFFu) back = 0x00FFFFFFu;
  Buffer bitmap, view;
  {
    std::lock_guard guard(shared.lock);
    FontDC& dc = shared.dc;
    dc.SelectFont(font);
    const Extent e = Measure(dc, text);
    // The visible part of the text box, in 64 bits: pos may lie near the ends
    // of the int range.
    const int64_t l = std::max<int64_t>(pos.x, clip.left), t = std::max<int64_t>(pos.y, clip.top);
    const int64_t r = std::min<int64_t>(int64_t{pos.x} + e.cx - 1, clip.right);
    const int64_t b = std::min<int64_t>(int64_t{pos.y} + e.cy - 1, clip.bottom);
    if (!pixels || r < l || b < t) return;
    const Pair<int> size(static_cast<int>(r - l + 1), static_cast<int>(b - t + 1));
    bitmap.Alloc(size);
    if (!bitmap.pixels) throw EOutOfMemory("Out of memory");
    // Filled directly, not with Box: the XOR rule would leave a background
    // that no longer matches the key when the colour has bit 31 set.
    for (int y = 0; y < size.y; ++y) std::fill_n(bitmap.PixelAt(0, y), size.x, back);
    // The bitmap in text-box coordinates.
    view.Alloc(size, bitmap.pixels, bitmap.stride);
    view.clip = Rect(static_cast<int>(l - pos.x), static_cast<int>(t - pos.y), static_cast<int>(r - pos.x),
                     static_cast<int>(b - pos.y));
    dc.TextOut(view, e.lead, 0, text, color & 0xFFFFFFu);
    if (color >> 24) view.ChColor(color & 0xFFFFFFu, color);
  }
  Copy(view, pos, back);
}

}  // namespace rasteron
