#include "app/forms/image_window.h"

#include <algorithm>

#include "app/document/selection_outline.h"
#include "app/forms/view.h"
#include "app/services/tool_link.h"
#include "platform/colors.h"
#include "platform/extctrls.h"

namespace pixmora {

namespace {
std::vector<TImageWindow*>& OpenWindows() {
  static std::vector<TImageWindow*> windows;
  return windows;
}
}  // namespace

const std::vector<TImageWindow*>& OpenImageWindows() { return OpenWindows(); }

TImageWindow::TImageWindow(platform::TComponent* AOwner) : TGradientForm(AOwner) {
  BeginLoad();
  MaxSize = new platform::TScrollBox(this);
  MaxSize->SetName("MaxSize");
  MaxSize->SetParent(ClientWidget());
  MaxSize->SetAlign(platform::alClient);
  MaxSize->SetBorderStyle(platform::bsNone);
  MaxSize->SetColor(platform::clAppWorkSpace);
  ShowBuf = new TBuffer(this);
  ShowBuf->SetName("ShowBuf");
  ShowBuf->SetParent(MaxSize->ClientWidget());
  ShowBuf->SetBuffer(&Doc);
  ShowBuf->SetZoom(1);
  // The selection's moving outline, then the tool's feedback on the view,
  // are drawn over every repaint of the view.
  ShowBuf->OnPaint = [this](platform::TComponent*) {
    DrawSelectionOutline(Doc, false);
    if (ToolContext().FeedbackOnCanvas) Tools().RepaintFeedback();
  };
  ShowBuf->SetCursor(Tools().CurrentToolCursor());
  OnClose = [](platform::TComponent*, platform::TCloseAction& Action) { Action = platform::caFree; };
  EndLoad();
  OpenWindows().push_back(this);
}

TImageWindow::~TImageWindow() {
  std::erase(OpenWindows(), this);
  // The view must not outlive the buffer it shows.
  if (ShowBuf) ShowBuf->SetBuffer(nullptr);
}

void TImageWindow::ShowDocument(QPoint topLeft) {
  const std::uint32_t z = ShowBuf->GetZoom();
  const int zoom = int(std::int64_t(ZoomNumerator(z)) * 100 / ZoomDenominator(z));
  SetCaptionText(QString::fromStdString(DisplayName(Doc)) + QStringLiteral(" [%1%]").arg(zoom));
  const int w = Doc.pixels ? Doc.Width() : 0, h = Doc.pixels ? Doc.Height() : 0;
  ShowBuf->SetBounds(0, 0, w, h);

  // The window fits the image, as far as the work area allows.
  const QRect area = platform::DesktopWorkArea();
  SetBounds(topLeft.x(), topLeft.y(), 200, 100);
  const int extraW = Width() - ClientWidth(), extraH = Height() - ClientHeight();
  const int maxW = std::max(192, area.right() + 1 - topLeft.x()), maxH = std::max(96, area.bottom() + 1 - topLeft.y());
  SetBounds(topLeft.x(), topLeft.y(), std::clamp(w + extraW, 192, maxW), std::clamp(h + extraH, 96, maxH));
  Show();
  // The newest window is the active one, as when the user opens an image.
  raise();
  activateWindow();
}

void TImageWindow::DocumentRestored() {
  // A whole-image step may have given the document other pixels and another size.
  ShowBuf->SetBuffer(&Doc);
  const std::uint32_t z = ShowBuf->GetZoom();
  const int w = Doc.pixels ? Doc.Width() : 0, h = Doc.pixels ? Doc.Height() : 0;
  ShowBuf->SetBounds(0, 0, int(std::int64_t(w) * ZoomNumerator(z) / ZoomDenominator(z)),
                     int(std::int64_t(h) * ZoomNumerator(z) / ZoomDenominator(z)));
  TraceSelection(Doc, true);
  ZoomSelectionOutline(Doc, z);
}

}  // namespace pixmora
