/*
 * Turns a zoom position into a factor, a packed ratio or a label, and works out where a view goes
 * when the zoom changes. The three lookups clamp the position first, then use it directly from 1
 * up and index the tables by its negative below that. LayoutZoom builds on them: it corrects the
 * position through SetZoomFactor where a limit applies, then derives size and scroll from what is
 * left. Nothing is kept between calls.
 */
#include "app/forms/zoom.h"

#include <algorithm>
#include <cmath>

namespace pixmora {

const double ZoomFractions[9] = {3.0 / 4, 2.0 / 3, 1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 5, 1.0 / 6, 1.0 / 8, 1.0 / 10};
// Each entry must be the same fraction as its neighbours at that index in ZoomFractions and
// ZoomLabels.
const std::uint32_t ZoomRatios[9] = {3 | 4u << 16, 2 | 3u << 16, 1 | 2u << 16, 1 | 3u << 16, 1 | 4u << 16,
                                     1 | 5u << 16, 1 | 6u << 16, 1 | 8u << 16, 1 | 10u << 16};
const char* const ZoomLabels[9] = {"3/4", "2/3", "1/2", "1/3", "1/4", "1/5", "1/6", "1/8", "1/10"};

namespace {
int Clamp(int position) { return std::clamp(position, ZoomLowest, ZoomHighest); }
}  // namespace

double ZoomFactorAt(int position) {
  position = Clamp(position);
  return position >= 1 ? position : ZoomFractions[-position];
}

std::uint32_t ZoomRatioAt(int position) {
  position = Clamp(position);
  return position >= 1 ? std::uint32_t(position) | 1u << 16 : ZoomRatios[-position];
}

QString ZoomLabelAt(int position) {
  position = Clamp(position);
  return position >= 1 ? QString::number(position) : QString::fromLatin1(ZoomLabels[-position]);
}

int ZoomPositionOf(double factor) {
  if (factor >= 1) return factor >= ZoomHighest ? ZoomHighest : int(factor);
  // The table falls from 3/4 to 1/10, so the first entry that fits is the largest: 0.33 gives -3,
  // as 1/3 is below 0.335.
  for (int i = 0; i < 9; ++i)
    if (ZoomFractions[i] <= factor + 0.005) return -i;
  return ZoomLowest;
}

double SetZoomFactor(int& position, double factor) {
  position = ZoomPositionOf(factor);
  return ZoomFactorAt(position);
}

int ZoomShiftStep(int position, int button) {
  if (button == 0 && position < ZoomHighest) return position + 1;
  if (button == 1 && position > ZoomLowest) return position - 1;
  return position;
}

QPoint ZoomAnchor(QPoint viewMouse, QPoint viewTopLeft, QSize boxClient) {
  if (viewMouse.x() == -1) return {boxClient.width() / 2, boxClient.height() / 2};
  return viewMouse + viewTopLeft;
}

TZoomLayout LayoutZoom(const TZoomRequest& r) {
  TZoomLayout out;
  out.position = Clamp(r.position);
  double z = ZoomFactorAt(out.position);
  const int w = r.image.width(), h = r.image.height();
  const int longest = std::max({w, h, 1});
  // A side of 20000 at position 2 would need 40000 pixels; 32000 / 20000 = 1.6 is truncated to
  // position 1.
  if (longest * z > ZoomViewLimit) {
    // The factor in force is stored, not the refused one, so the next step
    // starts from what the view shows.
    z = SetZoomFactor(out.position, double(ZoomViewLimit) / longest);
    // viewSize and scroll stay unset here, so the caller must test keepView before using them.
    if (z == r.zoomValue) {
      out.factor = z;
      out.keepView = true;
      out.ratio = ZoomRatioAt(out.position);
      return out;
    }
  }
  if ((w < 4 || h < 4) && z < 1) z = SetZoomFactor(out.position, 1);
  out.factor = z;
  out.ratio = ZoomRatioAt(out.position);
  const std::int64_t p = out.ratio & 0xFFFF, q = out.ratio >> 16;
  // Integer division rounds down: 101 pixels at 3/4 give 303 / 4 = 75.
  out.viewSize = QSize(int(p * w / q), int(p * h / q));
  const double scale = r.zoomValue > 0 ? z / r.zoomValue : 1;
  // With the anchor at 100, the view at -50 and the zoom doubled, 150 * 2 - 100 = 200, which keeps
  // the same image point under the anchor.
  out.scroll = QPoint(std::max(0, int(std::trunc((r.anchor.x() - r.viewTopLeft.x()) * scale - r.anchor.x()))),
                      std::max(0, int(std::trunc((r.anchor.y() - r.viewTopLeft.y()) * scale - r.anchor.y()))));
  return out;
}

}  // namespace pixmora
