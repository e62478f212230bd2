/*
 * Ties the swatches, the palette bar and the variant panel to one main window. InstallColourTools
 * fills the global hooks, gives the swatches their starting colours and then builds the palette
 * through its own link, which also fits the panel around it. Later swatch changes come back
 * through SwatchesChanged into the tool context. The tool palette reaches the variant panel
 * through TIconPanelWindows, which points the panel's global link at the palette that opened it.
 * When the main window is destroyed, the global pointers are replaced before the object behind
 * them is deleted.
 */
#include "program/colour_wiring.h"

#include <algorithm>
#include <memory>

#include <QPointer>

#include "app/document/tool_codes.h"
#include "app/forms/image_form.h"
#include "app/forms/image_forms.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/services/colour_link.h"
#include "app/services/tool_link.h"
#include "components/docking/docktlbr.h"
#include "components/docking/friendly_status_bar.h"
#include "components/docking/toolbar_button.h"
#include "platform/application.h"
#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "platform/screen.h"
#include "tools/colour/color_sel.h"
#include "tools/colour/colour_hooks.h"
#include "tools/colour/colour_tools.h"
#include "tools/colour/icon_panel.h"
#include "tools/colour/palette_bar.h"
#include "tools/core/brush.h"
#include "tools/core/tool_context.h"
#include "tools/tool_table.h"

namespace pixmora {

namespace {

// The palette lies under the two swatches, which end 48 pixels down.
constexpr int PaletteTop = 52;
constexpr int PalettePanelWidth = 56;

// The palette bar's picture is shown at zoom 2; its panel grows to hold it.
void FitPalettePanel(TMainForm& main, platform::TScrollBox& box, TBuffer& holder) {
  // PalettePanelWidth is the least width: a holder 40 wide still gives 56, one of 130 gives 130.
  // The height simply follows, so a holder 200 high makes the panel 52 + 200 = 252. The bar is
  // arranged last, when the panel has its new size.
  const int width = std::max(PalettePanelWidth, holder.Width());
  box.SetBounds(0, PaletteTop, width, holder.Height());
  main.PalettePanel->SetBounds(main.PalettePanel->Left(), main.PalettePanel->Top(), width,
                               PaletteTop + holder.Height());
  main.Palettebar->ArrangeControls();
}

class TMainColourTools : public tools::TColourTools {
public:
  TMainColourTools(TMainForm& main, tools::TPaletteBar* bar, platform::TScrollBox* box)
      : TColourTools(bar), main_(main), bar_(bar), box_(box) {}
  // The base class builds first, so the fit measures the holder as it is after the new palette,
  // not before.
  void BuildPalette(int size, bool reset) override {
    TColourTools::BuildPalette(size, reset);
    FitPalettePanel(main_, *box_, *bar_->PaletteHolder);
  }

private:
  TMainForm& main_;
  tools::TPaletteBar* bar_;
  platform::TScrollBox* box_;
};

// The variant panel as the tool palette opens it: a new panel each time,
// filled with the group's variants, beside the pressed button.
class TIconPanelWindows : public TPaletteWindows {
public:
  void CloseIconPanel() override {
    if (tools::IconPanel) tools::IconPanel->Close();
  }
  void FocusIconPanel() override {
    if (!tools::IconPanel) return RaiseMainForm();
    tools::IconPanel->activateWindow();
    tools::IconPanel->setFocus();
  }
  bool OpenIconPanel(const QRect& bounds, const std::vector<TIconPanelItem>& items,
                     docking::TToolbarButtonEx* groupButton) override {
    TToolPalette* palette = Opener;
    // Without an opening palette or a pressed button the call fails before it touches a panel that
    // is already open.
    if (!palette || !groupButton) return false;
    // The old panel is told to close before the global link moves on, as that link serves just one
    // palette at a time.
    CloseIconPanel();
    LinkPalette(palette);

    auto* panel = new tools::TIconPanel(platform::Application());
    panel->SetGroupButton(groupButton);
    panel->SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    panel->IconBevel->SetBounds(0, 0, bounds.width(), bounds.height());
    // Goes through all the panel's buttons, not just the items: with 3 items the first three are
    // filled and the rest hidden. Items beyond IconPanelButtonCount are not shown.
    for (int i = 0; i < tools::IconPanelButtonCount; ++i) {
      docking::TToolbarButtonEx* b = panel->IconPanelButtons[i];
      const bool used = std::size_t(i) < items.size();
      b->SetVisible(used);
      if (!used) continue;
      const TIconPanelItem& item = items[std::size_t(i)];
      b->SetGlyph(item.Glyph);
      b->SetHint(item.Hint);
      b->SetFlat(true);
      b->SetBounds(item.Pos.x(), item.Pos.y(), IconPanelButtonSize, IconPanelButtonSize);
    }

    // The palette keeps its own state bytes; the panel reads them at the
    // moment it loses the focus, and tells the palette when it goes.
    QPointer<QWidget> paletteAlive(palette->ToolPanel()->Widget());
    // The palette is held as a plain pointer, so the QPointer on its widget tells whether it may
    // still be used. The state is copied before CloseForm runs; once the widget is gone, the copy
    // is skipped and the panel still closes.
    panel->OnDeactivate = [panel, palette, paletteAlive](platform::TComponent* Sender) {
      if (paletteAlive) tools::IconPanelState[0] = palette->IconPanelState.CloseOnDeactivate;
      panel->CloseForm(Sender);
    };
    panel->OnClose = [panel, palette, paletteAlive](platform::TComponent* Sender, platform::TCloseAction& Action) {
      if (paletteAlive) palette->IconPanelState.Open = false;
      panel->FormClose(Sender, Action);
    };
    // Set before the panel is shown, because a focus change from then on can run OnDeactivate,
    // which copies this flag.
    palette->IconPanelState.CloseOnDeactivate = true;
    tools::IconPanelState[1] = 1;
    panel->Show();
    panel->activateWindow();
    panel->setFocus();
    return true;
  }
  void RaiseMainForm() override {
    // Raises the main form only when it is already the active one, so another active form is not
    // covered.
    if (MainForm && platform::Screen()->ActiveForm() == MainForm) MainForm->raise();
  }

private:
  // The link is global and its functions keep the palette as a plain pointer, so they are good
  // only while that palette lives. Each opening replaces them, and the main window's teardown
  // empties the link. Group and variant are used directly as indices, so callers must pass numbers
  // inside ToolGroups and ToolVariants.
  static void LinkPalette(TToolPalette* palette) {
    tools::TIconPanelLink& link = tools::IconPanelLink();
    link.FirstVariant = [palette](int group) { return palette->ToolGroups[std::size_t(group)].first; };
    link.SetCurrentVariant = [palette](int group, int variant) {
      const TToolGroup& g = palette->ToolGroups[std::size_t(group)];
      palette->ShowToolVariant(g.button, palette->ToolVariants[std::size_t(variant)].tool, variant);
    };
    link.VariantGlyph = [palette](int variant) { return palette->ToolVariants[std::size_t(variant)].glyph.get(); };
    link.VariantTool = [palette](int variant) { return palette->ToolVariants[std::size_t(variant)].tool; };
  }
};

// What lives as long as one main window.
struct TColourWiring {
  // Members are destroyed in reverse order, so link, which keeps a plain pointer to bar, goes
  // before it.
  std::unique_ptr<tools::TPaletteBar> bar;
  std::unique_ptr<TMainColourTools> link;
  TIconPanelWindows windows;
  TColourLink* previousLink = nullptr;
};

// The tools draw with pixels; the swatches hold the class library's colours.
void ReadSwatchColours() {
  // A swatch that is not hooked up leaves its colour in the tool context as it was.
  const tools::TColourHooks& hooks = tools::ColourHooks();
  tools::ToolContext& c = tools::Context();
  if (hooks.DrawCol) c.DrawColor = tools::SwatchPixel(hooks.DrawCol);
  if (hooks.BackCol) c.BackColor = tools::SwatchPixel(hooks.BackCol);
}

void SetStatusPanel2(const QString& text) {
  // The text is dropped when no image window is open, as the status bar belongs to the image form.
  if (ImageForm) ImageForm->StatusBar->Panels()->Items(spSizes)->SetText(text);
}

}  // namespace

void InstallColourTools(TMainForm& main) {
  auto* wiring = new TColourWiring;

  tools::TColourHooks& hooks = tools::ColourHooks();
  hooks.DrawCol = main.DrawCol;
  hooks.BackCol = main.BackCol;
  hooks.CurrentTool = [] {
    const P_icon* tool = tools::Context().CurrentTool;
    // Component tools and component brushes are asked for first; of the rest, only text_tool
    // counts as Text.
    if (FilterHosts().IsComponentTool(tool) || FilterHosts().IsComponentBrushTool(tool))
      return tools::TColourTool::Component;
    return tool == &tools::text_tool ? tools::TColourTool::Text : tools::TColourTool::Other;
  };
  // The component dialog's side: its previews go stale and it re-reads its
  // controls; its colour parameters name the colour dialog.
  hooks.ComponentColorsChanged = [] { FilterHosts().ComponentParamsChanged(); };
  hooks.ComponentSwatchLabel = [](platform::TShape* swatch, QString& label) {
    return FilterHosts().ComponentSwatchLabel(swatch, label);
  };
  hooks.SwatchesChanged = ReadSwatchColours;
  hooks.TextColorsChanged = [] { tools::text_tool.ColorsChanged(); };
  hooks.UpdatePaintBrush = tools::UpdatePaintBrush;
  hooks.SetStatusPanel2 = SetStatusPanel2;
  hooks.CaptionActiveColor = CaptionActiveColor;
  hooks.CaptionInactiveColor = CaptionInactiveColor;

  // The swatches keep the hue of their colour in Tag, so a grey keeps it.
  tools::SetSwatchColour(main.DrawCol, tools::SwatchPixel(main.DrawCol));
  tools::SetSwatchColour(main.BackCol, tools::SwatchPixel(main.BackCol));
  // Called directly, so the tool context has the swatches' colours from the start without relying
  // on a change being reported.
  ReadSwatchColours();
  // One handler serves both swatches: Sender tells which was pressed, and the cast gives null for
  // anything but a TShape.
  const auto edit = [](platform::TComponent* Sender, platform::TMouseButton, platform::TShiftState, int, int) {
    Colours().EditColor(dynamic_cast<platform::TShape*>(Sender));
  };
  main.DrawCol->OnMouseDown = edit;
  main.BackCol->OnMouseDown = edit;

  new tools::TColorSel(&main);

  auto* box = new platform::TScrollBox(&main, main.PalettePanel->ClientWidget());
  box->SetName("PaletteBox");
  box->SetBorderStyle(platform::bsNone);
  auto* holder = new TBuffer(&main, box->ClientWidget());
  holder->SetName("PaletteHolder");
  // The order matters: the bar needs the holder, the link needs the bar and the box, and
  // BuildPalette has to run on the derived link so that the panel gets its first fit.
  wiring->bar = std::make_unique<tools::TPaletteBar>(holder);
  wiring->link = std::make_unique<TMainColourTools>(main, wiring->bar.get(), box);
  wiring->previousLink = SetColourLink(wiring->link.get());
  wiring->link->BuildPalette(Palette, true);

  SetPaletteWindows(&wiring->windows);

  // The signal comes from the QObject destructor, when main is no longer a TMainForm, so the
  // handler uses just the wiring and the globals. The windows and link objects live inside the
  // wiring, so it is deleted last.
  QObject::connect(&main, &QObject::destroyed, [wiring] {
    if (tools::IconPanel) delete tools::IconPanel;
    SetPaletteWindows(nullptr);
    SetColourLink(wiring->previousLink);
    tools::ColourHooks() = tools::TColourHooks();
    tools::IconPanelLink() = tools::TIconPanelLink();
    delete wiring;
  });
}

}  // namespace pixmora
