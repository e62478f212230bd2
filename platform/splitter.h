// The class library's splitter: a thin bar aligned to a side of its parent
// that, dragged, resizes the control aligned before it on the same side.
// Neither that control nor the parent's alClient control gets smaller than
// MinSize or its own minimum width (height); the size follows the pointer.
#pragma once

#include <QWidget>

#include "platform/controls.h"

namespace platform {

class TSplitter : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
  Q_PROPERTY(int MinSize READ MinSize WRITE SetMinSize)
public:
  explicit TSplitter(TComponent* AOwner, QWidget* AParent = nullptr);

  int MinSize() const { return minSize_; }
  void SetMinSize(int v) { minSize_ = v < 1 ? 1 : v; }
  // The control the splitter resizes now: the visible sibling aligned the
  // same way whose edge touches the splitter's.
  TControl* ResizedControl() const;
  // Moves the splitter's edge by Delta pixels (towards the right or the
  // bottom for positive values), within the limits; what a drag does.
  void MoveBy(int Delta);

  TNotifyEvent OnMoved;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void paintEvent(QPaintEvent* event) override;

private:
  bool Horizontal() const { return Align() == alLeft || Align() == alRight; }

  int minSize_ = 30;
  bool dragging_ = false;
  int downAt_ = 0;
};

}  // namespace platform
