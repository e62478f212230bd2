// The component brush: the component of the pressed palette glyph applied
// under the user brush's shape at every position of a drag, each dab from
// the image as it was before the stroke.
#include <algorithm>

#include "app/document/selection_outline.h"
#include "app/document/undo.h"
#include "filters/components/component_dialog.h"
#include "filters/components/component_table.h"
#include "filters/components/component_tools.h"
#include "platform/application.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace filters {

namespace {

// The table entry of the glyph the tool's palette button shows, or -1.
int PressedComponent(const P_px_component_brush& tool) {
  const tools::ToolContext& c = tools::Context();
  if (!tool.Button || tool.Button->Tag < 0 || tool.Button->Tag >= int(c.ToolGroups.size())) return -1;
  const int variant = c.ToolGroups[std::size_t(tool.Button->Tag)].CurrentVariant;
  for (int i = 0; i < CompCount; ++i)
    if (CompTable[std::size_t(i)].ToolIndex == variant) return i;
  return -1;
}

// Within the image: a new image the component asked for may be smaller.
void ClearSelectionBits(pixmora::UDBuffer& image, const rasteron::Rect& r) {
  for (int y = std::max(r.top, image.clip.top); y <= std::min(r.bottom, image.clip.bottom); ++y)
    for (int x = std::max(r.left, image.clip.left); x <= std::min(r.right, image.clip.right); ++x)
      *image.PixelAt(x, y) &= ~pixmora::SelectionBit;
}

// The end of a stroke: the image counts a change, the step the window
// opened shrinks to the dabs' extent around their handles, and the next
// stroke starts from this one's result.
void EndStroke(P_px_component_brush& tool) {
  tools::ToolContext& c = tools::Context();
  pixmora::UDBuffer* image = c.CurImage;
  if (!image) return;
  ++image->Modified;
  const int w = c.PaintBrush->Width(), h = c.PaintBrush->Height();
  const rasteron::Pair<int> handle = tools::BrushHandleOffset(w, h, c.Brush.Handle);
  const tools::DirtyRectangle& d = c.DirtyRect;
  if (!d.IsEmpty())
    pixmora::TrimUndo(image, d.left - handle.x, d.top - handle.y, d.right + (w - 1 - handle.x),
                      d.bottom + (h - 1 - handle.y));
  tools::ResetDirtyRect();
  // The copy every dab of the next stroke reads.
  CopyWholeImage(tool.SavedImage, *image);
}

}  // namespace

void P_px_component_brush::Activate() {
  const int index = PressedComponent(*this);
  if (index < 0) {
    tools::ReselectLastTool(false);
    return;
  }
  ChosenComponent = index;
  if (!Prepare()) return;
  TCompSession& session = *Session;
  PXCDSTR& entry = session.Entry();
  // Every dab stays.
  Applied = 1;
  pixmora::UDBuffer* image = tools::Context().CurImage;
  auto* form = new TCompForm(session, platform::Application());
  session.CompForm = form;
  HasParams = 1;
  BuildCompForm(session, form, false);

  AimParams(session.CompParams, SavedImage, *image, rasteron::Rect(0, 0, image->Width() - 1, image->Height() - 1),
            false);
  session.CompParams.Final = 0;
  RunComponentCommand(PXC_INIT);
  if (RunningComponentTool() != this || Session != &session || session.CompForm != form) return;
  form->ParamsChanged(nullptr);
  form->Show();
  // The user paints at once.
  tools::Host().ActivateMainWindow();
  StatusHint = entry.Name;
  // The tool works with the selection bit: a selection goes, and the copy
  // the dabs read keeps none of its bits.
  pixmora::ClearSelection(*image, true);
  CopyWholeImage(SavedImage, *image);
  IconName = TranslateCompName(entry.Name);
  tools::ResetDirtyRect();
}

void P_px_component_brush::ShowFeedback() {
  tools::ToolContext& c = tools::Context();
  const int x = c.ShownCursor.x(), y = c.ShownCursor.y();
  switch (c.ClickStage) {
    case tools::csNone: tools::PrintBrush(x, y); break;
    case tools::csPressHeld:
      ApplyComponentUnderBrush(*this, x, y);
      tools::ExtendDirtyRect(x, y, x, y);
      break;
    case tools::csOneClick:
      // A press released in place: the stroke ends here.
      EndStroke(*this);
      c.ClickStage = tools::csNone;
      tools::PrintBrush(x, y);
      break;
    default: break;
  }
}

void P_px_component_brush::HideFeedback() {
  tools::ToolContext& c = tools::Context();
  if (c.ClickStage == tools::csNone) tools::EraseBrushPreview(c.ShownCursor.x(), c.ShownCursor.y());
}

void P_px_component_brush::Click() {
  tools::ToolContext& c = tools::Context();
  if (c.ClickStage == tools::csPressHeld) {
    // The release of a drag ends the stroke too; the window then starts
    // the next sequence and shows the brush again.
    EndStroke(*this);
    c.ClickStage = tools::csTwoClicks;
  } else if (c.ClickStage != tools::csNone) {
    c.ClickStage = tools::csNone;
  }
}

void ApplyComponentUnderBrush(P_px_component& tool, int x, int y) {
  tools::ToolContext& c = tools::Context();
  pixmora::UDBuffer* image = c.CurImage;
  if (!image || !image->pixels || !tool.Session || !tool.SavedImage.pixels || !c.UserBrush->pixels ||
      !c.ClipView->pixels)
    return;
  // The copy and the image must match, pixel for pixel.
  if (tool.SavedImage.Width() != image->Width() || tool.SavedImage.Height() != image->Height()) return;
  const pixmora::UDBuffer& brush = *c.UserBrush;
  const rasteron::Pair<int> handle =
      tools::BrushHandleOffset(c.PaintBrush->Width(), c.PaintBrush->Height(), c.Brush.Handle);
  const int x0 = x - handle.x, y0 = y - handle.y;
  const int bw = brush.Width(), bh = brush.Height();
  const rasteron::Rect r(std::max(x0, 0), std::max(y0, 0), std::min(x0 + bw - 1, c.ClipView->clip.right),
                         std::min(y0 + bh - 1, c.ClipView->clip.bottom));
  if (r.left > r.right || r.top > r.bottom) return;
  // The brush's shape, and nothing else, as the selection the component
  // works on: a bit left from elsewhere would widen the dab.
  for (int py = r.top; py <= r.bottom; ++py)
    for (int px = r.left; px <= r.right; ++px) {
      const bool shape = *brush.PixelAt(brush.clip.left + px - x0, brush.clip.top + py - y0) != tools::TransparentPixel;
      for (unsigned* pixel : {tool.SavedImage.PixelAt(px, py), image->PixelAt(px, py)})
        *pixel = shape ? *pixel | pixmora::SelectionBit : *pixel & ~pixmora::SelectionBit;
    }
  AimParams(tool.Session->CompParams, tool.SavedImage, *image, r, true);
  tool.Session->CompParams.Final = 0;
  RunComponentCommand(PXC_PROCESS);
  ClearSelectionBits(tool.SavedImage, r);
  ClearSelectionBits(*image, r);
  tools::InvalidateImageRect(x0, y0, x0 + bw - 1, y0 + bh - 1);
}

}  // namespace filters
