// The toolbar button's painting and the pressed pattern the buttons share.
#include <QPainter>

#include "components/docking/toolbar_button.h"
#include "platform/drawing.h"

using namespace platform;

namespace docking {

namespace {

struct Pattern {
  QImage image;
  TColor face = 0, highlight = 0;
};

Pattern& ThePattern() {
  static Pattern pattern;
  return pattern;
}

}  // namespace

// Built on first use and then kept. The resolved RGB of both colours is stored with the image so
// that CheckPressedPattern can tell later whether they changed. The reference is to the shared
// image, which FreePressedPattern empties.
const QImage& PressedPattern() {
  Pattern& p = ThePattern();
  if (p.image.isNull()) {
    p.face = ColorToRGB(clBtnFace);
    p.highlight = ColorToRGB(clBtnHighlight);
    p.image = CheckerPattern(clBtnFace, clBtnHighlight);
  }
  return p.image;
}

bool PressedPatternBuilt() { return !ThePattern().image.isNull(); }

// Drops the image once either colour resolves to another RGB than the stored one; the next
// PressedPattern call builds it anew.
void CheckPressedPattern() {
  const Pattern& p = ThePattern();
  if (!p.image.isNull() && (p.face != ColorToRGB(clBtnFace) || p.highlight != ColorToRGB(clBtnHighlight)))
    FreePressedPattern();
}

void FreePressedPattern() { ThePattern().image = QImage(); }

void TToolbarButtonEx::Paint() {
  QPainter& screen = *Canvas();
  const int w = Width(), h = Height();
  // Opaque or raised: drawn off screen on the button's colour, then shown
  // at once; a transparent flat button draws over its parent.
  const bool offscreen = opaque_ || !flat_;
  QImage buffer;
  QPainter bufferPainter;
  QPainter* p = &screen;
  if (offscreen) {
    buffer = QImage(w, h, QImage::Format_RGB32);
    buffer.fill(ColorToQColor(Color()));
    bufferPainter.begin(&buffer);
    p = &bufferPainter;
  }
  const TButtonStateEx state = Enabled() ? state_ : bsDisabled;
  const bool combo = dropdownCombo_ && hasDropdown_;
  // While the arrow of a combo is held, only the arrow part sinks and the main part stays raised.
  const bool pressed = (state == bsDown || state == bsExclusive) && !(combo && arrowPressed_);
  const bool hot = mouseOver_ && Enabled();
  const bool border = !noBorder_ && (!flat_ || pressed || hot);
  // With w 40 and an arrow width of 9 the arrow part is 11: main covers 0 to 28, and the arrow's
  // edge starts at 29 and is 9 wide, leaving two pixels free at the right.
  const int arrowPart = dropdownArrowWidth_ + 2;

  QRect main(0, 0, combo ? w - arrowPart : w, h);
  auto edge = [&](QRect r, bool down) {
    if (!flat_) DrawEdge(*p, r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
    else DrawEdge(*p, r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  };
  if (border) {
    edge(main, pressed);
    if (combo) edge(QRect(w - arrowPart, 0, dropdownArrowWidth_, h), arrowPressed_);
  }
  QRect content = main;
  if (!noBorder_) {
    const int b = flat_ ? 1 : 2;
    content.adjust(b, b, -b, -b);
  }
  QPoint offset;
  if (pressed) {
    // The pattern marks a button that stays down, not one being clicked; a flat button goes
    // without it while the mouse is over it.
    if (state == bsExclusive && highlightWhenDown_ && !(flat_ && hot)) {
      // The pattern's cells stay put on the button, whatever the rectangle.
      QBrush brush(PressedPattern());
      p->fillRect(content, brush);
    }
    offset = QPoint(1, 1);
  }
  glyph_->DrawContent(*p, *Font(), content, state, dropdownArrowWidth_, hasDropdown_ && dropdownArrow_ && !combo,
                      spacing_, margin_, layout_, alignment_, wordWrap_, Caption(), displayMode_ != dmGlyphOnly,
                      displayMode_ != dmTextOnly, offset);
  if (combo)
    DrawDropdownArrow(*p, w - dropdownArrowWidth_ - 2, h / 2 - 1, dropdownArrowWidth_, state == bsDisabled,
                      Font()->Color());
  if (offscreen) {
    // The painter ends first, so that nothing is still painting on the image when it is drawn.
    bufferPainter.end();
    screen.drawImage(0, 0, buffer);
  }
}

}  // namespace docking
