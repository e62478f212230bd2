// The state the image windows and the tool core share: where the pointer is,
// the buttons and the click stage. Without Qt, so that the tool core's
// context reads it without the windows' headers.
#pragma once

#include <concepts>

#include "app/document/tool_codes.h"

namespace pixmora {

// A point of integers. It converts to and from any point type with x() and
// y() and an (x, y) constructor (QPoint), so the Qt side keeps its own type.
class TPoint {
public:
  constexpr TPoint() = default;
  constexpr TPoint(int x, int y) : x_(x), y_(y) {}
  template <class P>
  requires requires(const P& p) {
    { p.x() } -> std::convertible_to<int>;
    { p.y() } -> std::convertible_to<int>;
  }
  constexpr TPoint(const P& p) : x_(p.x()), y_(p.y()) {}
  template <class P>
  requires requires(const P& p) { P(0, 0).x(); }
  constexpr operator P() const { return P(x_, y_); }

  constexpr int x() const { return x_; }
  constexpr int y() const { return y_; }
  constexpr int& rx() { return x_; }
  constexpr int& ry() { return y_; }
  constexpr void setX(int x) { x_ = x; }
  constexpr void setY(int y) { y_ = y; }

  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
  // Against another point type, without a conversion to choose.
  template <class P>
  requires(!std::same_as<P, TPoint> && std::constructible_from<TPoint, const P&>) friend constexpr bool operator==(
      const TPoint& a, const P& b) {
    return a == TPoint(b);
  }

private:
  int x_ = 0, y_ = 0;
};

// ImageCursor's x and y while no view has the mouse.
inline constexpr int OutsideImage = -32768;

// The fields the shell writes and the tools read.
struct TToolContext {
  // The pointer in image pixels; far outside while no view has the mouse.
  TPoint ImageCursor{OutsideImage, OutsideImage};
  // The last mouse position in view pixels; x -1 while there is none.
  TPoint ViewMouse{-1, -1};
  // MouseShiftBit bits (app/document/tool_codes.h).
  unsigned char MouseShift = 0;
  bool MouseButtonDown = false;
  // A ClickStageCode: csNone, csOneClick .. Clicks - 1, csPressHeld.
  int ClickStage = csNone;
  // No feedback is drawn until the pointer is over a view again.
  bool FeedbackOutside = true;
  // The view calls RepaintFeedback after each repaint.
  bool FeedbackOnCanvas = false;
  // The ImageCursor at which feedback was last shown.
  TPoint ShownCursor{OutsideImage, OutsideImage};
};

TToolContext& ToolContext();

}  // namespace pixmora
