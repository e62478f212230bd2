// The outline a drag or size loop shows over the desktop: a frame of
// single-pixel checker (0x55/0xAA rows) in a top-level window shaped to the
// frame, so what lies inside stays visible and clickable through it.
#pragma once

#include <QRect>
#include <QWidget>

namespace docking {

class TDragOutline : public QWidget {
  Q_OBJECT
public:
  TDragOutline();
  // Shows the frame of Rect (screen pixels) Thickness pixels wide; an empty
  // Rect hides it.
  void ShowFrame(const QRect& Rect, int Thickness);
  QRect FrameRect() const { return rect_; }
  int Thickness() const { return thickness_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QRect rect_;
  int thickness_ = 0;
};

}  // namespace docking
