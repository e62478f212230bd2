/*
 * Sets a form's position from the given corner, or centres it when left is -1, ignoring top; its
 * size is kept.
 */
#include "platform/remembered_place.h"

#include "platform/controls.h"
#include "platform/screen.h"

namespace platform {

void PlaceAtRememberedPlace(TControl& form, int left, int top) {
  if (left == -1) {
    const QPoint at = CentredOnWorkArea({form.Width(), form.Height()});
    form.SetBounds(at.x(), at.y(), form.Width(), form.Height());
  } else {
    form.SetBounds(left, top, form.Width(), form.Height());
  }
}

}  // namespace platform
