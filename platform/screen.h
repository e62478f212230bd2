// The class library's screen object: the cursor table and the screen cursor,
// the forms, the pixels per inch and the work area; with it the desktop
// state that tests replace - whether the application is in the foreground
// (activation is unreliable offscreen) and the system beep.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QCursor>
#include <QRect>

#include "platform/types.h"

namespace platform {

class TCustomForm;
class TControl;

class TScreen {
public:
  // The cursor of a number: the standard ones (crArrow ... crSizeAll) map
  // to Qt's shapes; a number no one defined gives the default cursor.
  QCursor Cursors(TCursor Index) const;
  // Puts a cursor into a slot; a standard number replaces that cursor.
  void SetCursors(TCursor Index, const QCursor& Cursor);
  // The slot holds the default cursor still (nothing was put there).
  bool IsDefaultCursor(TCursor Index) const;
  // Empties a slot again; every slot.
  void ClearCursor(TCursor Index);
  void ClearCursors();

  // The cursor shown over the whole application; crDefault lets every
  // control show its own.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value);

  // Every form alive, in creation order. All forms are custom forms here.
  int FormCount() const { return int(forms_.size()); }
  TCustomForm* Forms(int Index) const;
  int CustomFormCount() const { return FormCount(); }
  TCustomForm* CustomForms(int Index) const { return Forms(Index); }
  // The active form and its focused control, or null.
  TCustomForm* ActiveForm() const;
  TControl* ActiveControl() const;

  // Fixed, so sizes and pixels are the same on every screen.
  int PixelsPerInch() const { return 96; }
  QRect WorkAreaRect() const;
  int Width() const;
  int Height() const;

private:
  friend class TCustomForm;
  void AddForm(TCustomForm* Form);
  // Shows a slot's new cursor where it is in use.
  void CursorSlotChanged(TCursor Index);
  void RemoveForm(TCustomForm* Form);

  std::map<TCursor, QCursor> cursors_;
  std::vector<TCustomForm*> forms_;
  TCursor cursor_ = crDefault;
};

// The one screen object.
TScreen* Screen();

// The work areas of the screens, the primary one first.
std::vector<QRect> WorkAreas();
// The work area of the screen that holds most of R (the primary screen's
// when R is on none).
QRect NearestWorkArea(const QRect& R);
// A rectangle that meets no work area moved into the nearest one (as far
// as it fits, its top left corner kept inside); others come back as they
// are. A window off every screen could not be reached.
QRect MoveOntoWorkArea(const QRect& R, const std::vector<QRect>& Areas);
// Where a dialog of this size opens when it has no remembered place: centred
// on the primary work area and kept inside it (one larger than the area
// starts at its top left corner).
QPoint CentredOnWorkArea(QSize size);

// Whether the application is the foreground task: one of its windows has the
// focus (Qt's application state). Tests install their own answer; null
// restores the real one.
bool IsForegroundApplication();
using TForegroundSource = std::function<bool()>;
TForegroundSource SetForegroundSource(TForegroundSource Source);

// The pointer's position on the screen (QCursor::pos). Tests install their
// own answer; null restores the real one. Returns the source replaced.
QPoint GetCursorPos();
using TCursorPosSource = std::function<QPoint()>;
TCursorPosSource SetCursorPosSource(TCursorPosSource Source);

// The system beep of a kind (0: the default). Tests install a handler to
// count beeps; null restores the real beep. Returns the handler replaced.
void MessageBeep(unsigned Type);
using TBeepHandler = std::function<void(unsigned Type)>;
TBeepHandler SetBeepHandler(TBeepHandler Handler);

}  // namespace platform
