// Small value types shared by the library and the program: points and sizes,
// inclusive rectangles and the 2 x 2 matrix of linear transforms.
#pragma once

#include "imaging/base/export.h"

namespace rasteron {

template <class T>
struct Pair {
  T x{}, y{};
  constexpr Pair() = default;
  constexpr Pair(T x_, T y_) : x(x_), y(y_) {}
  friend constexpr bool operator==(const Pair&, const Pair&) = default;
};

// Both corners inclusive: the width is right - left + 1.
struct Rect {
  int left = 0, top = 0, right = -1, bottom = -1;
  constexpr Rect() = default;
  constexpr Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  constexpr bool Empty() const { return right < left || bottom < top; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The empty rectangle every empty buffer holds.
inline constexpr Rect EmptyRect{0, 0, -1, -1};
// As a view's rectangle: the whole parent, moved to 0,0. Only left is tested.
inline constexpr int WholeParentLeft = static_cast<int>(0x80000001u);
inline constexpr Rect WholeParent{WholeParentLeft, WholeParentLeft, 0x7FFFFFFF, 0x7FFFFFFF};

// A point (x, y) maps to (x*xx + y*yx, x*xy + y*yy).
struct Matrix2D {
  double xx = 0, xy = 0, yx = 0, yy = 0;
  constexpr Matrix2D() = default;
  constexpr Matrix2D(double a, double b, double c, double d) : xx(a), xy(b), yx(c), yy(d) {}
  friend constexpr bool operator==(const Matrix2D&, const Matrix2D&) = default;
};

extern RASTERON_API const Pair<int> PointZero;
extern RASTERON_API const Pair<int> PointOne;
extern RASTERON_API const Pair<int> PointUnitX;
extern RASTERON_API const Pair<int> PointUnitY;
extern RASTERON_API const Pair<double> Vector2DZero;
extern RASTERON_API const Pair<double> Vector2DOne;
extern RASTERON_API const Pair<double> Vector2DUnitX;
extern RASTERON_API const Pair<double> Vector2DUnitY;
extern RASTERON_API const Matrix2D Matrix2DUnit;

}  // namespace rasteron
