/*
 * Carries out the crop, the showing and hiding of the bars, the brush modes and the walk through
 * the image windows, and connects the menu items to them. BindMainCommands installs the handlers,
 * which work on the shared CurImage, ImageForm and ImgForms and pass tool and colour work on
 * through Tools() and Colours(). Cropping opens a new image, which becomes CurImage, and
 * CropSelection then fills it from the old one.
 */
#include "app/commands/main_commands.h"

#include <QMenu>

#include "app/document/selection_outline.h"
#include "app/document/udbuffer.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_dialogs.h"
#include "app/forms/main_form.h"
#include "app/forms/new_blank.h"
#include "app/forms/view.h"
#include "app/services/colour_link.h"
#include "app/services/tool_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/dockwin.h"
#include "components/docking/toolbar_button.h"
#include "platform/application.h"
#include "platform/extctrls.h"
#include "platform/menus.h"

namespace pixmora {

QString WindowItemCaption(int n, const QString& name) { return QStringLiteral("[%1] ").arg(n + 1, 2) + name; }

// The box is copied whole, selection marks included, and the second pass then uses those marks to
// tell which pixels to keep. The pass runs without a copy too: target pixels that carry no mark
// become back.
void CropSelection(const UDBuffer& source, UDBuffer& target, unsigned back, bool copySource) {
  if (copySource) {
    const rasteron::Rect box(source.SelLeft, source.SelTop, source.SelRight, source.SelBottom);
    rasteron::Buffer view;
    view.Alloc(const_cast<UDBuffer&>(source), box, false);
    target.Copy(view, rasteron::Pair<int>(target.clip.left, target.clip.top), 0xFFFFFFFF);
  }
  for (int y = target.clip.top; y <= target.clip.bottom; ++y) {
    std::uint32_t* p = target.PixelAt(target.clip.left, y);
    // A kept pixel loses only its SelectionBit; its other bits stay as copied.
    for (int x = 0; x < target.Width(); ++x) p[x] = (p[x] & SelectionBit) ? p[x] & ~SelectionBit : back;
  }
}

void TMainForm::Crop2Click(platform::TComponent*) {
  if (!CurImage || !CurImage->Outline) return;
  // Swapping the bytes and dropping the lowest turns 0x00332211 into 0x00112233, which exchanges
  // the outer colour bytes and leaves the top byte, where pixel flags sit, at zero.
  const unsigned back = BSwap(platform::ColorToRGB(BackColor())) >> 8;
  Tools().SuspendTool();
  // The pointer and the blank state are taken now because the new window replaces CurImage, which
  // is the target from then on.
  UDBuffer* source = CurImage;
  const bool blank = source->Untouched && source->Modified == 0;
  // Without the new window the source stays as it is.
  if (!NewSuspendedBlankImage(source->SelRight - source->SelLeft + 1, source->SelBottom - source->SelTop + 1)) return;
  CurImage->Modified += 1;
  CropSelection(*source, *CurImage, back, !blank);
  ImageForm->ShowBuf->Invalidate();
  Tools().ResumeTool();
}

void TMainForm::CustomFilter1Click(platform::TComponent*) {
  if (P_icon* filter = FilterHosts().CustomFilterTool()) Tools().SelectTool(filter, true, -1);
}

void TMainForm::ActivateColorSel(platform::TComponent* Sender) {
  // EditColor gets null when the sender is not a TShape.
  Colours().EditColor(dynamic_cast<platform::TShape*>(Sender));
}

void TMainForm::ToolbarVisibClick(platform::TComponent*) {
  // Bar and check mark are each flipped from their own state, so they must agree beforehand;
  // ToolbarClose clears the mark when the bar reports that it closed.
  Toolbar->SetVisible(!Toolbar->Visible());
  UndockBar(Toolbar);
  ToolbarVisib->SetChecked(!ToolbarVisib->Checked());
}

void TMainForm::PaletteVisibClick(platform::TComponent*) {
  Palettebar->SetVisible(!Palettebar->Visible());
  UndockBar(Palettebar);
  PaletteVisib->SetChecked(!PaletteVisib->Checked());
}

void TMainForm::ToolbarClose(platform::TComponent*) { ToolbarVisib->SetChecked(false); }
void TMainForm::PalettebarClose(platform::TComponent*) { PaletteVisib->SetChecked(false); }

void TMainForm::StdFuncVisibClick(platform::TComponent*) {
  FuncDock->SetVisible(!FuncDock->Visible());
  Funcbar->SetVisible(!Funcbar->Visible());
  StdFuncVisib->SetChecked(!StdFuncVisib->Checked());
  FitToolbars();
}

void TMainForm::Paint1Click(platform::TComponent*) {
  Tools().SetBrushMode(0);
  Tools().UpdateToolFeedback(true, true);
}

void TMainForm::Color1Click(platform::TComponent*) {
  Tools().SetBrushMode(1);
  Tools().UpdateToolFeedback(true, true);
}

void TMainForm::Replace1Click(platform::TComponent*) {
  Tools().SetBrushMode(2);
  Tools().UpdateToolFeedback(true, true);
}

void TMainForm::WindowMenuClick(platform::TComponent*) {
  // Stops at the shorter of the two lists, so a window without a menu item, or an item without a
  // window, is left alone. The tag keeps the window's index behind the caption.
  for (int n = 0; n < ImgFormCount && n < Window1->Count(); ++n) {
    platform::TMenuItem* item = Window1->Items(n);
    item->SetCaption(WindowItemCaption(n, QString::fromStdString(DisplayName(ImgForms[n]->Doc))));
    item->SetChecked(&ImgForms[n]->Doc == CurImage);
    item->SetTag(n);
  }
}

// Steps back with wrap-around: from window 0 of 3 it goes to window 2.
void TMainForm::PrevImage1Click(platform::TComponent*) {
  if (ImgFormCount > 0 && ImageForm)
    ActivateImageForm(ImageForm->WindowIndex > 0 ? ImageForm->WindowIndex - 1 : ImgFormCount - 1);
}

void TMainForm::NextImage1Click(platform::TComponent*) {
  // The remainder wraps the last window round to the first: with 3 windows, (2 + 1) % 3 is 0.
  if (ImgFormCount > 0 && ImageForm) ActivateImageForm((ImageForm->WindowIndex + 1) % ImgFormCount);
}

void TMainForm::Cascade1Click(platform::TComponent*) { CascadeImageForms(); }

void TMainForm::FitToImage1Click(platform::TComponent*) {
  if (ImageForm) FitImageForm(ImageForm);
}

void TMainForm::Contents1Click(platform::TComponent*) { platform::Application()->HelpContents(); }

void TMainForm::Tod1Click(platform::TComponent*) {
  // The dialog may be null, and then nothing is shown; otherwise it is destroyed when the if ends.
  if (std::unique_ptr<TTipDialog> tip = CreateTipDialog(*this)) tip->ShowModal();
}

void TMainForm::BindMainCommands() {
  const auto bind = BindCommand;
  bind(Crop2, nullptr, [this](platform::TComponent* s) { Crop2Click(s); });
  // The custom filter runs as a tool once the filter exists.
  if (FilterHosts().CustomFilterTool())
    bind(CustomFilter1, nullptr, [this](platform::TComponent* s) { CustomFilter1Click(s); });
  bind(ToolbarVisib, nullptr, [this](platform::TComponent* s) { ToolbarVisibClick(s); });
  bind(PaletteVisib, nullptr, [this](platform::TComponent* s) { PaletteVisibClick(s); });
  bind(StdFuncVisib, nullptr, [this](platform::TComponent* s) { StdFuncVisibClick(s); });
  Toolbar->OnClose = [this](platform::TComponent* s) { ToolbarClose(s); };
  Palettebar->OnClose = [this](platform::TComponent* s) { PalettebarClose(s); };
  bind(Paint1, nullptr, [this](platform::TComponent* s) { Paint1Click(s); });
  bind(Color1, nullptr, [this](platform::TComponent* s) { Color1Click(s); });
  bind(Replace1, nullptr, [this](platform::TComponent* s) { Replace1Click(s); });
  bind(PrefsMenu, PrefsBtn, [this](platform::TComponent* s) { PrefsMenuClick(s); });
  bind(PrevImage1, nullptr, [this](platform::TComponent* s) { PrevImage1Click(s); });
  bind(NextImage1, nullptr, [this](platform::TComponent* s) { NextImage1Click(s); });
  bind(Cascade1, CascadeBtn, [this](platform::TComponent* s) { Cascade1Click(s); });
  bind(FitToImage1, nullptr, [this](platform::TComponent* s) { FitToImage1Click(s); });
  bind(Contents1, nullptr, [this](platform::TComponent* s) { Contents1Click(s); });
  bind(Tod1, nullptr, [this](platform::TComponent* s) { Tod1Click(s); });
  // Shared by both colour fields: the mouse button and position are ignored, and the sender tells
  // EditColor which field was pressed.
  auto colour = [this](platform::TComponent* Sender, platform::TMouseButton, platform::TShiftState, int, int) {
    ActivateColorSel(Sender);
  };
  DrawCol->OnMouseDown = colour;
  BackCol->OnMouseDown = colour;
  // The window items are named as the menu opens.
  if (QMenu* menu = Window1->SubMenu()) connect(menu, &QMenu::aboutToShow, this, [this] { WindowMenuClick(Window1); });
}

}  // namespace pixmora
