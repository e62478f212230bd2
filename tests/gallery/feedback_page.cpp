// The "feedback" page: a view at zoom 2 of a striped image with the tool
// feedback of every kind on it - a round brush preview with the pixels under
// it saved, an XOR rectangle, a dotted curve with its arrow and an XOR filled
// ellipse in the image, and a cross-hair and a rectangle on the view canvas,
// drawn after the image with an XOR composition. A second shot shows the
// view after everything was hidden again.
#include <QPainter>

#include "app/document/udbuffer.h"
#include "app/forms/view.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "tests/gallery/pages.h"
#include "tests/support/gallery_shot.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_canvas.h"
#include "tools/core/feedback_xor.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace feedback_page {

using namespace platform;

namespace {

// The Qt side the page needs: invalidation and the overlay of one view.
class ViewHost : public tools::ToolHost {
public:
  pixmora::TBuffer* view = nullptr;
  void InvalidateView(int l, int t, int r, int b) override { view->update(QRect(l, t, r - l, b - t)); }
  void RepaintViewNow(int l, int t, int r, int b) override { view->repaint(QRect(l, t, r - l, b - t)); }
  void OverlayXorLine(int x1, int y1, int x2, int y2) override {
    QPainter* p = view->Canvas();
    if (!p) return;
    p->save();
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 0));
    p->drawLine(x1, y1, x2, y2);
    p->restore();
  }
};

// Draws its canvas figures whenever the view repaints.
class CanvasTool : public tools::P_icon {
public:
  bool shown = true;
  void RepaintFeedback() override {
    if (!shown) return;
    tools::CanvasCrossHair(100, 14);
    tools::CanvasRectangle(72, 44, 110, 70);
  }
};

struct PageState {
  pixmora::TToolContext shared;
  tools::ToolContext context{shared};
  ViewHost host;
  CanvasTool tool;
  pixmora::UDBuffer image;
};

PageState& State() {
  static PageState state;
  return state;
}

void DrawFeedback() {
  using tools::Point;
  tools::PrintBrush(22, 22);
  tools::FeedbackRectangle(44, 6, 66, 34);
  tools::CurvePreview(State().image, Point(6, 74), Point(30, 30), Point(60, 76), 2, 2);
  tools::FilledEllipse(State().image, 92, 40, 14, 9, tools::FeedbackColor);
}

void HideFeedback() {
  using tools::Point;
  tools::EraseBrushPreview(22, 22);
  tools::FeedbackRectangle(44, 6, 66, 34);
  tools::CurvePreview(State().image, Point(6, 74), Point(30, 30), Point(60, 76), 2, 2);
  tools::FilledEllipse(State().image, 92, 40, 14, 9, tools::FeedbackColor);
  State().tool.shown = false;
  tools::CanvasCrossHair(100, 14);
  tools::CanvasRectangle(72, 44, 110, 70);
}

TCustomForm* MakeFeedbackPage() {
  PageState& s = State();
  tools::SetContext(&s.context);
  s.context.Host = &s.host;
  s.context.CurrentTool = &s.tool;
  s.context.FeedbackOnCanvas = true;

  s.image.Alloc(rasteron::Pair<int>(120, 80));
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      *s.image.PixelAt(x, y) = ((x / 8 + y / 8) & 1) ? 0x00D8E4F0u : 0x0090B0D0u + (unsigned(x / 2) << 16);
  s.context.CurImage = &s.image;

  // A round brush of radius 6 in two colours.
  s.context.UserBrush->Alloc(rasteron::Pair<int>(13, 13));
  s.context.UserBrush->Box(s.context.UserBrush->clip, tools::TransparentPixel);
  tools::FilledCircle(*s.context.UserBrush, 6, 6, 0x00C02020, 6);
  tools::FilledCircle(*s.context.UserBrush, 6, 6, 0x00F0C000, 2);
  s.context.Brush.Multicolor = 1;
  tools::UpdatePaintBrush(false);

  auto* form = new TForm(Application());
  form->setObjectName(QStringLiteral("FeedbackPage"));
  form->SetCaption("Tool feedback at zoom 2");
  form->SetBounds(60, 60, 256, 196);
  auto* view = new pixmora::TBuffer(form, form);
  view->SetBounds(8, 8, 240, 160);
  view->SetBuffer(&s.image);
  view->SetZoom(2);
  view->OnPaint = [](TComponent*) { tools::RepaintCanvasFeedback(); };
  s.host.view = view;
  s.context.View = tools::ViewGeometry{.Zoom = 2, .ClientWidth = 240, .ClientHeight = 160};
  DrawFeedback();
  return form;
}

bool ShootFeedbackPage(TCustomForm* form, const QString& dir, const QString& name) {
  bool ok = gallery::SaveShot(form, dir, name);
  HideFeedback();
  gallery::WaitFor([] { return false; });
  ok = gallery::SaveShot(form, dir, name + QStringLiteral("-hidden")) && ok;
  return ok;
}

const gallery::PageRegistrar registered("feedback", MakeFeedbackPage, ShootFeedbackPage);

}  // namespace

}  // namespace feedback_page
