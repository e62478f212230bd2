// Drag and drop between the program's controls, as the class library does it:
// a control begins a drag (BeginDrag, or by itself with dmAutomatic), each
// control the pointer passes is asked whether it takes the drag (DragOver,
// with dsDragEnter, dsDragMove, dsDragLeave), the one under the pointer at the
// release gets the drop when it took it (DragDrop), and the source hears how
// it ended (DoEndDrag). No data leaves the program: what is dropped is the
// source control itself. This is not Qt's drag and drop.
//
// One drag runs at a time in the whole program. While it runs the mouse is
// the drag's: no control sees mouse events, and Escape cancels.
#pragma once

#include <QPoint>

#include "platform/types.h"

namespace platform {

class TComponent;
class TControl;

// Pixels the mouse moves with a button held before a waiting drag starts.
constexpr int DefaultDragThreshold = 5;

// The Qt cursor of a class library cursor number; the arrow for numbers
// without a standard cursor.
Qt::CursorShape CursorShapeOf(TCursor Cursor);

// The control under a point of the screen: a plain Qt widget inside a
// control (a list's viewport) and, unless AllowDisabled, a disabled control
// stand for the nearest control around them; an inner client area is its
// control. Null over no control of the program.
TControl* FindDragTarget(QPoint Global, bool AllowDisabled);

// The control being dragged or waiting for the threshold; null for none.
TControl* DragControl();
// Whether the drag has started (past the threshold, or begun at once).
bool DragStarted();
// The control under the pointer that the drag was last sent to, and whether
// it takes the drag; null when the drag is over no enabled control.
TControl* DragTarget();
bool DragAccepted();

// The drag moves to a point on the screen: a waiting drag starts once the
// point lies more than the threshold away from where it began; a running drag
// finds the control there and asks it. The mouse handling calls it for every
// move, and tests call it directly.
void DragTo(QPoint Global);
// Ends the drag: with Drop, drops it on the target when the target takes it;
// otherwise cancels. A drag still waiting for the threshold ends silently.
void DragDone(bool Drop);

// What TControl needs of the drag beyond the functions above.
class TDragEngine {
public:
  static void Begin(TControl* Source, bool Immediate, int Threshold);
  // The pointer position of the latest mouse event a control got: where a
  // drag begun by a mouse handler starts.
  static void NotePointer(QPoint Global);
  // Called first thing by TControl's destructor.
  static void ControlDestroyed(TControl* Control);

  static void To(QPoint Global);
  static void Done(bool Drop);

private:
  static void Start(QPoint Global);
  static void Move(QPoint Global);
  static bool Over(TControl* Target, TComponent* Source, QPoint Global, TDragState State);
  static void Finish();
  static void UpdateCursor();
};

}  // namespace platform
