// The shared view of the four previews: zoom, pan, the drag with the hand,
// and the switch between four and two slots.
#include "app/document/udbuffer.h"
#include "app/forms/view.h"
#include "filters/saveoptim/save_optim_form.h"
#include "platform/extctrls.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "platform/tab_control.h"
#include "tools/core/tool_context.h"

namespace filters {

using namespace platform;

namespace {

// Without an image the side counts as 1, which keeps the zoom arithmetic above zero.
int ImageWidth() {
  return tools::Context().CurImage && tools::Context().CurImage->pixels ? tools::Context().CurImage->Width() : 1;
}
int ImageHeight() {
  return tools::Context().CurImage && tools::Context().CurImage->pixels ? tools::Context().CurImage->Height() : 1;
}

}  // namespace

// Gives the four views the same bounds, so the first one's position stands for all. zoom_ and
// boxWidth_ must be set before the call.
void TSaveOptimForm::ApplyPreviewZoom() {
  zoom_ = ShownZoom(zoom_, ImageWidth(), ImageHeight());
  // A 5-pixel side at 10% would come to 0, so 1 is the least; the cap below keeps the size within
  // int.
  const long long w = std::max(1LL, (long long)ImageWidth() * zoom_ / 100);
  const long long h = std::max(1LL, (long long)ImageHeight() * zoom_ / 100);
  const int viewW = int(std::min(w, 1LL << 30)), viewH = int(std::min(h, 1LL << 30));
  pixmora::TBuffer* first = PreviewBuf[0];
  const int left = ZoomOffset(first->Left(), SBox[0]->ClientWidth() / 2, zoom_, lastZoom_, boxWidth_, viewW);
  const int top = ZoomOffset(first->Top(), SBox[0]->ClientHeight() / 2, zoom_, lastZoom_, BoxHeight, viewH);
  for (pixmora::TBuffer* view : PreviewBuf) {
    view->SetBounds(left, top, viewW, viewH);
    view->SetZoom(pixmora::MakeZoom(unsigned(zoom_), 100));
  }
  ZoomLab->SetCaption(QStringLiteral("Mag: %1 %").arg(zoom_));
  ZoomLab->SetLeft(ProgPanel->Width() - ZoomLab->Width() - 10);
  // Updated last, because ZoomOffset needs the zoom the old offsets belong to.
  lastZoom_ = zoom_;
}

void TSaveOptimForm::PanPreviews(int dx, int dy) {
  pixmora::TBuffer* first = PreviewBuf[0];
  const int left = PanOffset(first->Left(), dx, boxWidth_, first->Width());
  const int top = PanOffset(first->Top(), dy, BoxHeight, first->Height());
  // At an edge the clamped offsets do not change, and the views need no new bounds.
  if (left == first->Left() && top == first->Top()) return;
  for (pixmora::TBuffer* view : PreviewBuf) view->SetBounds(left, top, view->Width(), view->Height());
  for (TScrollBox* box : SBox) box->update();
}

void TSaveOptimForm::PreviewBufMouseDown(TComponent* Sender, TMouseButton, TShiftState, int X, int Y) {
  // Tags count from one ViewTagStep: twice the step gives slot 1. The TabCount test below rules
  // out slots 2 and 3 while just two tabs exist.
  const int slot = int(Sender->Tag()) / ViewTagStep - 1;
  if (slot != currentSlot_ && slot >= 0 && slot < TabControl->TabCount()) {
    TabControl->SetTabIndex(slot);
    PageChange(Sender);
  }
  dragging_ = true;
  // The press point is in the view's own coordinates and stays fixed during the drag. Pressed at
  // 50 and moved to 60, the view pans by 10, which puts the pointer at 50 again.
  dragX_ = X;
  dragY_ = Y;
  Screen()->SetCursor(tools::crClosedHand);
}

void TSaveOptimForm::PreviewBufMouseMove(TComponent*, TShiftState, int X, int Y) {
  // The views move with the hand, so the press point stays under it.
  if (dragging_) PanPreviews(X - dragX_, Y - dragY_);
}

void TSaveOptimForm::PreviewBufMouseUp(TComponent*, TMouseButton, TShiftState, int, int) {
  dragging_ = false;
  Screen()->SetCursor(crDefault);
}

void TSaveOptimForm::ExpandBtnClick(TComponent*) {
  expanded_ = !expanded_;
  if (expanded_) {
    ExpandBtn->SetCaption(QStringLiteral("<<"));
    boxWidth_ = BoxWidth4;
    TabControl->AddTab(tabText3_);
    TabControl->AddTab(tabText4_);
  } else {
    ExpandBtn->SetCaption(QStringLiteral(">>"));
    boxWidth_ = BoxWidth2;
    // A slot about to lose its tab is left first, while its tab still exists.
    if (currentSlot_ >= 2) {
      TabControl->SetTabIndex(1);
      PageChange(this);
    }
    // The higher tab goes first, since deleting tab 2 would renumber tab 3.
    TabControl->DeleteTab(3);
    TabControl->DeleteTab(2);
  }
  SBox[2]->SetVisible(expanded_);
  SBox[3]->SetVisible(expanded_);
  for (int i = 0; i < 2; ++i) SBox[size_t(i)]->SetWidth(boxWidth_);
  // Comes after the box widths are set, because it reads them. The zoom is normally unchanged
  // here, so a view keeps its offset unless it must be centred or would leave a gap.
  ApplyPreviewZoom();
}

}  // namespace filters
