// Where Window > Cascade puts the image windows: a step apart, down and to
// the right, each frame inside the work area.
#pragma once

#include <QRect>

namespace pixmora {

// Where the cascade starts: on the main window's bottom row, at its left
// edge, inside the work area (a maximised main window's side borders lie
// outside it).
QPoint CascadeStart(const QRect& mainWindow, const QRect& workArea);

// The places of the windows cascaded one after the other.
class TCascade {
public:
  TCascade(QPoint start, int step, const QRect& workArea) : start_(start), at_(start), step_(step), area_(workArea) {}

  // The frame of the next window, whose frame has the size given and may be
  // made as small as least: at the cascade's place, made smaller to end at
  // the work area's edges; when even its least size does not fit there, the
  // cascade starts over. The next place is a step further on, or the start
  // once it leaves less than 96 pixels at the right or a step at the bottom.
  QRect Place(QSize size, QSize least);

private:
  QRect FitAt(QPoint at, QSize size, QSize least) const;

  QPoint start_, at_;
  int step_;
  QRect area_;
};

}  // namespace pixmora
