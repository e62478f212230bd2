// The zoom of the active image: the zoom control's position (-8 .. 32) is the
// only store; factor, packed view ratio and label derive from it. Positions 1 ..
// 32 are whole factors, 0 .. -8 the fractions 3/4 .. 1/10. Headless, so the
// main window's control and the image window only feed numbers in and out.
#pragma once

#include <cstdint>

#include <QPoint>
#include <QSize>
#include <QString>

namespace pixmora {

constexpr int ZoomLowest = -8, ZoomHighest = 32;
// A view side never grows past this many pixels.
constexpr int ZoomViewLimit = 32000;

// Indexed by minus the position (0 .. 8).
extern const double ZoomFractions[9];
extern const std::uint32_t ZoomRatios[9];  // numerator low 16 bits, denominator high
extern const char* const ZoomLabels[9];

double ZoomFactorAt(int position);
std::uint32_t ZoomRatioAt(int position);
QString ZoomLabelAt(int position);

// The position SetZoomFactor chooses: whole factors truncated (above 32 gives
// 32), below 1 the largest fraction no more than 0.005 above the factor, else
// 1/10.
int ZoomPositionOf(double factor);
// Sets position from factor and returns the factor now in force.
double SetZoomFactor(int& position, double factor);

// The extra step Shift adds after the control's own step: up (button 0) while
// below 32, down (button 1) while above -8.
int ZoomShiftStep(int position, int button);

// The point of the scroll box's client area that stays put: the mouse over the
// view (viewMouse.x() -1: none) in box coordinates, else the box's centre.
QPoint ZoomAnchor(QPoint viewMouse, QPoint viewTopLeft, QSize boxClient);

// What laying the active view out at a zoom needs and gives.
struct TZoomRequest {
  int position = 1;      // the zoom control's position
  QSize image;           // the document's size
  QPoint anchor;         // from ZoomAnchor
  QPoint viewTopLeft;    // the view's place in the box before the change
  double zoomValue = 1;  // the factor the view was last laid out at
};
struct TZoomLayout {
  int position = 1;         // position in force (corrected by the limits)
  double factor = 1;        // factor in force: the window's next ZoomValue
  bool keepView = false;    // the view stays as it is (size, ratio, scroll)
  std::uint32_t ratio = 1;  // the view's packed ratio
  QSize viewSize;           // the view's new size
  QPoint scroll;            // the box's new scroll position
};
// A step past the 32000-pixel limit is taken back to the largest zoom within
// it; the view keeps its layout when that is the zoom it shows already. Images
// under 4 pixels on a side are never reduced.
TZoomLayout LayoutZoom(const TZoomRequest& request);

}  // namespace pixmora
