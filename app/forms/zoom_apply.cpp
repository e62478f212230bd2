// The zoom of the active image window: the main window's zoom control read
// and set, and the active view laid out at it.
#include <algorithm>

#include "app/document/selection_outline.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/forms/zoom.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/event_scroll_box.h"
#include "platform/stdctrls.h"

namespace pixmora {

namespace {
int Position() { return MainForm ? MainForm->ZoomPosition() : 1; }
}  // namespace

double ZoomFactor() { return ZoomFactorAt(Position()); }

std::uint32_t ZoomRatio() { return ZoomRatioAt(Position()); }

// Goes through the position, so the result can differ from the factor asked for: 2.7 sets position
// 2 and returns 2. The outline takes its ratio from the local position and so follows even when
// there is no main window to store it.
double SetZoomFactor(double factor) {
  int position = Position();
  const double result = SetZoomFactor(position, factor);
  if (MainForm) MainForm->SetZoomPosition(position);
  if (CurImage && CurImage->Outline) ZoomSelectionOutline(*CurImage, ZoomRatioAt(position));
  return result;
}

// Gathers the window's state into a request, lets LayoutZoom decide, then writes the result back
// to the control, the view and the window.
void ApplyZoom() {
  TImageForm* window = ImageForm;
  if (!window || !MainForm) return;
  TBuffer* view = window->ShowBuf;
  TZoomRequest request;
  request.position = MainForm->ZoomPosition();
  // A window without pixels is laid out as a 1 by 1 image.
  request.image = window->Doc.pixels ? QSize(window->Doc.Width(), window->Doc.Height()) : QSize(1, 1);
  request.viewTopLeft = view->pos();
  request.anchor = ZoomAnchor(ToolContext().ViewMouse, request.viewTopLeft, window->MaxSize->VisibleSize());
  request.zoomValue = window->ZoomValue;
  const TZoomLayout layout = LayoutZoom(request);
  // The limits may have moved the position, so the control and the outline must be brought in line
  // with it.
  if (layout.position != request.position) {
    MainForm->SetZoomPosition(layout.position);
    if (CurImage && CurImage->Outline) ZoomSelectionOutline(*CurImage, layout.ratio);
  }
  // With keepView set, the layout's size and scroll are unset and must not reach the view.
  if (!layout.keepView) {
    view->SetZoom(layout.ratio);
    view->SetBounds(view->Left(), view->Top(), layout.viewSize.width(), layout.viewSize.height());
    window->MaxSizeResize(window->MaxSize);
    // The scroll was worked out for the new size, so it is set after the bounds.
    window->MaxSize->SetHorzPosition(layout.scroll.x());
    window->MaxSize->SetVertPosition(layout.scroll.y());
  }
  VisiblePartChanged(Clipping);
  MainForm->ZoomLabel->SetCaption(ZoomLabelAt(layout.position));
  // The next LayoutZoom scales from this factor and compares against it to decide on keepView.
  window->ZoomValue = layout.factor;
  view->update();
  window->ZoomPos = std::int16_t(layout.position);
  window->UpdateCaption(0);
}

}  // namespace pixmora
