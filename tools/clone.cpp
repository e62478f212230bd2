#include "tools/clone.h"

#include <algorithm>
#include <string>

#include "app/document/undo.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_canvas.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace tools {

namespace {

using rasteron::Pair;

constexpr int MarkerArm = 4;  // view pixels from the centre to a corner

std::string Bracketed(int x, int y) { return "[" + std::to_string(x) + "," + std::to_string(y) + "]"; }

// Option 0 as the bar holds it; without the bar the remembered value stands.
bool PickUpNewOption(bool remembered) {
  const OptionControl* control = Options().OptionControls(clPickUpNew);
  return control ? control->Value != 0 : remembered;
}

int Clamp(long long v, int hi) { return int(std::clamp<long long>(v, 0, hi)); }

}  // namespace

void P_clone::Activate() {
  SetStatusHint("CloneIP");
  SetToolOption(clPickUpNew, PickUpNew ? 1.0f : 0.0f);
  ResetDirtyRect();
}

void P_clone::Deactivate(P_icon* next) {
  ToolContext& c = Context();
  // Suspended in the middle of a stroke: what was cloned stands as a
  // finished step. A tool switch has taken the step back already.
  if (!next && c.ClickStage != csNone) EndStroke();
  PickUpNew = PickUpNewOption(PickUpNew);
  RemoveMarker();
  c.FeedbackOnCanvas = false;
}

void P_clone::Click() {
  ToolContext& c = Context();
  const pixmora::TPoint p = c.ShownCursor;
  if (c.ClickStage != csNone) {
    EndStroke();
    return;
  }
  if (c.MouseShift & AltKey) {
    Picking = true;
    SourceX = p.x();
    SourceY = p.y();
    // The press opened a step, and picking paints nothing.
    pixmora::UndoStep(Context().CurImage, false);
    c.ClickStage = csOneClick;  // the window ends the sequence at once
  } else if (Picking) {
    Picking = false;
    SourceX -= p.x();
    SourceY -= p.y();
  }
  CloneMode = PickUpNewOption(PickUpNew) ? 0 : 1;
}

void P_clone::EndStroke() {
  ToolContext& c = Context();
  c.MarkModified();
  const Buffer& brush = *c.UserBrush;
  const Pair<int> h = BrushHandleOffset(brush.Width(), brush.Height(), c.Brush.Handle);
  const DirtyRectangle& d = c.DirtyRect;
  FinishToolUndo(d.left - h.x, d.top - h.y, d.right + brush.Width() - 1 - h.x, d.bottom + brush.Height() - 1 - h.y);
}

void P_clone::ShowFeedback() {
  ToolContext& c = Context();
  const pixmora::TPoint p = c.ShownCursor;
  Host().SetStatusText(spSizes, Picking ? Bracketed(SourceX - p.x(), SourceY - p.y()) : Bracketed(SourceX, SourceY));
  switch (c.ClickStage) {
    case csNone: PrintBrush(p.x(), p.y()); break;
    case csPressHeld:
      // Each mouse event clones once; fast moves leave gaps.
      CloneAt(p.x(), p.y());
      ExtendDirtyRect(p.x(), p.y(), p.x(), p.y());
      break;
    case csOneClick:
      // A short press the window turned into a click: the stroke ends here.
      CloneAt(p.x(), p.y());
      ExtendDirtyRect(p.x(), p.y(), p.x(), p.y());
      EndStroke();
      PrintBrush(p.x(), p.y());
      c.ClickStage = csNone;
      // Activate's work but the option: it holds the user's choice.
      SetStatusHint("CloneIP");
      ResetDirtyRect();
      break;
    default: break;
  }
  const double z = c.View.Factor();
  const int sx = Picking ? SourceX : p.x() + SourceX, sy = Picking ? SourceY : p.y() + SourceY;
  PlaceMarker(int(z * sx + z / 2), int(z * sy + z / 2));
  c.FeedbackOnCanvas = true;
}

void P_clone::HideFeedback() {
  ToolContext& c = Context();
  if (c.ClickStage == csNone) EraseBrushPreview(c.ShownCursor.x(), c.ShownCursor.y());
  RemoveMarker();
  c.FeedbackOnCanvas = false;
}

void P_clone::PlaceMarker(int x, int y) {
  markerX_ = x;
  markerY_ = y;
  markerShown_ = true;
  RepaintFeedback();
}

void P_clone::RepaintFeedback() {
  if (!markerShown_) return;
  const int x = markerX_, y = markerY_, a = MarkerArm;
  if (!PaintingCanvasFeedback()) {
    Host().InvalidateView(x - a, y - a, x + a + 1, y + a + 1);
    return;
  }
  Host().OverlayXorLine(x - a, y - a, x + a, y + a);
  Host().OverlayXorLine(x + a, y - a, x - a, y + a);
}

void P_clone::RemoveMarker() {
  if (!markerShown_) return;
  markerShown_ = false;
  const int a = MarkerArm;
  Host().InvalidateView(markerX_ - a, markerY_ - a, markerX_ + a + 1, markerY_ + a + 1);
}

void P_clone::CloneAt(int x, int y) {
  ToolContext& c = Context();
  pixmora::UDBuffer* image = c.CurImage;
  const Buffer& brush = *c.UserBrush;
  if (!image || !image->pixels || !brush.pixels) return;
  SetupClipView();
  if (!c.ClipView->pixels) return;
  const rasteron::Rect& visible = c.ClipView->clip;
  const int iw = image->Width(), ih = image->Height();
  const int w = brush.Width(), h = brush.Height();
  const Pair<int> handle = BrushHandleOffset(w, h, c.Brush.Handle);
  const int bx = x - handle.x, by = y - handle.y;
  // Inside ClipView on all four sides: with "Clipping" nothing outside the
  // visible part is written.
  const int xl = std::max({bx, visible.left, 0}), yt = std::max({by, visible.top, 0});
  const int xr = std::min({bx + w - 1, visible.right, iw - 1}), yb = std::min({by + h - 1, visible.bottom, ih - 1});
  if (xl <= xr && yt <= yb) {
    if (CloneMode == 1) {
      // The stroke's step holds the image as it was; outside the image its
      // edges repeat.
      Buffer before;
      pixmora::GetUndoRegion(image, &before, xl + SourceX, yt + SourceY, xr + SourceX, yb + SourceY);
      if (!before.pixels) return;
      for (int ty = yt; ty <= yb; ++ty) {
        const unsigned* shape = brush.PixelAt(xl - bx, ty - by);
        const unsigned* from = before.PixelAt(0, ty - yt);
        unsigned* to = image->PixelAt(xl, ty);
        for (int i = 0; i <= xr - xl; ++i)
          if (shape[i] != TransparentPixel) to[i] = from[i];
      }
    } else {
      // Rows from the top, left to right: a source written earlier in this
      // print is read as it now is.
      for (int ty = yt; ty <= yb; ++ty) {
        const unsigned* shape = brush.PixelAt(xl - bx, ty - by);
        const int sy = Clamp((long long)ty + SourceY, ih - 1);
        for (int tx = xl; tx <= xr; ++tx)
          if (shape[tx - xl] != TransparentPixel)
            *image->PixelAt(tx, ty) = *image->PixelAt(Clamp((long long)tx + SourceX, iw - 1), sy);
      }
    }
  }
  InvalidateImageRect(bx, by, bx + w - 1, by + h - 1);
}

}  // namespace tools
