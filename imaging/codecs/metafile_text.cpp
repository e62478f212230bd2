// The player's text records.
#include <algorithm>
#include <cmath>

#include "imaging/codecs/metafile_player.h"

namespace rasteron::metafile {

void Player::TextOut(PointD ref, const std::string& text, const std::vector<double>& dx, int options,
                     const PointD* rect) {
  (void)ref, (void)text, (void)dx;
  // The opaque rectangle is filled with the background colour.
  if (rect && (options & ETO_OPAQUE)) {
    const Xform& m = ToPixels();
    Polygons box{{m.Apply(rect[0]), m.Apply({rect[1].x, rect[0].y}), m.Apply(rect[1]), m.Apply({rect[0].x, rect[1].y})}};
    Ink ink;
    ink.color = st_.bk_color;
    ScanPolygons(box, kAlternate, st_.clip->Bounds(), [&](int y, int a, int b) { PaintSpan(ink, y, a, b); });
  }
}

}  // namespace rasteron::metafile
