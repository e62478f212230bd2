#include "program/tool_wiring.h"

#include <cstring>
#include <iterator>

#include "app/document/undo_hooks.h"
#include "app/forms/image_form.h"
#include "app/forms/main_form.h"
#include "app/forms/tool_palette.h"
#include "app/forms/view.h"
#include "app/services/tool_link.h"
#include "components/docking/event_scroll_box.h"
#include "platform/extctrls.h"
#include "platform/menus.h"
#include "program/option_bar_view.h"
#include "program/qt_tool_host.h"
#include "tools/brush_commands.h"
#include "tools/core/brush.h"
#include "tools/core/core_link.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/cut.h"
#include "tools/drop_shadow_form.h"
#include "tools/grid.h"
#include "tools/text_form.h"
#include "tools/tool_table.h"

namespace pixmora {

namespace {

// The rest of the shell's link, over the core's: the start-up, the image
// windows, the grid, the brush and its files, the option bars, the tool
// families and their dialogs.
class WiredToolLink : public tools::CoreLink {
public:
  void StartUp() override {
    LoadToolCursors();
    tools::ResetBrush();
    if (MainForm) InstallOptionBar(*MainForm);
    // Neither bar shows before the first tool is chosen.
    tools::HideOptionBar(&tools::circle_tool, nullptr);
    tools::HideOptionBar(&tools::grid_tool, nullptr);
    tools::SelectTool(&tools::pen_cont_tool, false, -1);
  }
  // The shell says when the active window or its view changes.
  void ActiveViewChanged() override { ReadActiveView(); }
  void ImageClosing(UDBuffer* doc) override { pixmora::ImageClosing(doc); }
  QPoint SnapToGrid(QPoint p) const override {
    int x = p.x(), y = p.y();
    tools::SnapToGrid(x, y);
    return {x, y};
  }
  bool CurrentToolIsWand() const override { return tools::Context().CurrentTool == &tools::cut_wand_tool; }
  bool CurrentToolIsText() const override { return tools::Context().CurrentTool == &tools::text_tool; }
  void CycleBrushHandle() override { tools::CycleBrushHandle(); }
  void ResetBrush() override { tools::ResetBrush(); }
  bool CurrentToolIsSelection() const override {
    const P_icon* t = tools::Context().CurrentTool;
    return t == &tools::cut_box_tool || t == &tools::cut_resize_tool || t == &tools::cut_draw_tool ||
           t == &tools::cut_poly_tool || t == &tools::cut_wand_tool;
  }
  platform::TCursor CurrentToolCursor() const override { return tools::Context().CurrentTool->Cursor; }
  QChar BrushModeLetter() const override {
    static const char letters[] = {'P', 'C', 'R'};
    const unsigned mode = tools::Context().Brush.ColorMode;
    return QLatin1Char(mode < 3 ? letters[mode] : 'P');
  }
  void DeactivateCurrentTool() override {
    if (tools::Context().CurrentTool) tools::Context().CurrentTool->Deactivate(nullptr);
  }
  rasteron::GFXtra32 BrushExtra() const override { return tools::Context().Brush.Extra; }
  bool BrushMulticolor() const override { return tools::Context().Brush.Multicolor != 0; }
  void UpdatePaintBrush(bool useBackground) override { tools::UpdatePaintBrush(useBackground); }
  // The text is rendered at double size with anti-aliasing: its preview
  // follows the setting.
  void AntiAliasChanged() override {
    if (tools::Context().CurrentTool == &tools::text_tool) tools::text_tool.FontChanged(tools::TextChange::Other);
  }
  void BrushLoaded(const rasteron::GFXtra32& extra) override { tools::BrushFileLoaded(extra); }
  bool PrepareBrushSave(rasteron::GFXtra32& extra) override { return tools::PrepareBrushSave(extra); }
  void BrushCommand(TBrushCommand command) override { tools::RunBrushCommand(command); }
  void SetBrushHandle(int handle) override { tools::SetBrushHandle(handle); }
  void DropShadow() override { tools::RunDropShadowDialog(); }
  void SetBrushMode(int mode) override {
    if (mode == tools::bmColor) tools::SetBrushModeColor();
    else if (mode == tools::bmReplace) tools::SetBrushModeReplace();
    else tools::SetBrushModePaint();
  }
  void HideOptionBar() override {
    if (P_icon* t = tools::Context().CurrentTool) tools::HideOptionBar(t, nullptr);
  }
  void ShowOptionBar() override {
    if (P_icon* t = tools::Context().CurrentTool) tools::ShowOptionBar(t);
  }
  void ActivateCurrentTool() override {
    if (P_icon* t = tools::Context().CurrentTool) t->Activate();
  }
  void CutResize(TCutResize how) override {
    static void (*const keys[])() = {tools::CutResizeNarrower, tools::CutResizeWider,   tools::CutResizeLower,
                                     tools::CutResizeTaller,   tools::CutResizeSmaller, tools::CutResizeLarger};
    const int i = int(how);
    if (i >= 0 && i < int(std::size(keys))) keys[i]();
  }
  void ApplyInstantBrushOption() override {
    tools::ApplyInstantBrushOption();
    // The Brush menu's Get Selection takes a selection that only exists while it is off.
    if (MainForm && MainForm->GetSelection1) MainForm->GetSelection1->SetEnabled(!InstBrush);
  }
};

}  // namespace

namespace {

// A tool at work keeps its preview, and what lies under it, in the image it
// works on.
bool ToolAtWork(const tools::ToolContext& c) {
  return c.CurImage && c.ToolSuspendCount >= 0 && c.CurrentTool && c.CurrentTool != &tools::idle_tool;
}

}  // namespace

void ReadActiveView() {
  tools::ToolContext& c = tools::Context();
  TImageForm* w = ActiveImageWindow();
  UDBuffer* const doc = w ? &w->Doc : nullptr;
  // The tool leaves the image it worked on before it follows another one:
  // its preview goes back there, not into the new picture.
  const bool move = doc && doc != c.CurImage && ToolAtWork(c);
  if (move) tools::SuspendTool();
  c.CurImage = doc;
  if (w) {
    const QSize visible = w->MaxSize->VisibleSize();
    c.View = {w->ShowBuf->GetZoom(), w->MaxSize->HorzPosition(), w->MaxSize->VertPosition(), visible.width(),
              visible.height()};
  }
  if (move) tools::ResumeTool();
}

void ImageClosing(UDBuffer* doc) {
  tools::ToolContext& c = tools::Context();
  if (c.CurImage != doc) return;
  // The tool leaves the picture while it is still there, and goes on in the
  // active window (or waits for one).
  const bool working = ToolAtWork(c);
  if (working) tools::SuspendTool();
  c.SaveUnder.Free();
  c.CurImage = nullptr;
  TImageForm* w = ActiveImageWindow();
  if (!w || &w->Doc == doc) return;
  ReadActiveView();
  if (working) tools::ResumeTool();
}

void InstallToolCore() {
  static QtToolHost host;
  static WiredToolLink link;
  tools::Context().Host = &host;
  SetToolLink(&link);
  tools::InstallTextForm();

  UndoHooks& hooks = CurrentUndoHooks();
  InstallBrushUndoHooks(hooks);
  hooks.ResetBrush = tools::ResetBrush;
}

void InstallBrushUndoHooks(UndoHooks& hooks) {
  static_assert(sizeof(TBrushInfoBytes) == sizeof(tools::BrushInfo));
  hooks.GetBrushInfo = [](TBrushInfoBytes& bytes) { std::memcpy(bytes, &tools::Context().Brush, sizeof bytes); };
  hooks.SetBrushInfo = [](const TBrushInfoBytes& bytes) { std::memcpy(&tools::Context().Brush, bytes, sizeof bytes); };
  hooks.BrushRestored = tools::BrushRestored;
}

}  // namespace pixmora
