#include "program/tool_wiring.h"

#include <cstring>

#include "app/document/undo_hooks.h"
#include "app/forms/image_form.h"
#include "app/forms/main_form.h"
#include "app/forms/view.h"
#include "app/services/tool_link.h"
#include "components/docking/event_scroll_box.h"
#include "platform/extctrls.h"
#include "program/option_bar_view.h"
#include "program/qt_tool_host.h"
#include "tools/core/brush.h"
#include "tools/core/feedback.h"
#include "tools/core/feedback_canvas.h"
#include "tools/core/feedback_view.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_manager.h"
#include "tools/core/tool_objects.h"
#include "tools/grid.h"

namespace pixmora {

namespace {

class ToolCoreLink : public TToolLink {
public:
  void StartUp() override {
    LoadToolCursors();
    ReadActiveView();
    tools::ResetBrush();
    if (MainForm) InstallOptionBar(*MainForm);
    // Neither bar shows before the first tool is chosen.
    tools::HideOptionBar(&tools::circle_tool, nullptr);
    tools::HideOptionBar(&tools::grid_tool, nullptr);
    tools::SelectTool(&tools::pen_cont_tool, false, -1);
  }
  // Every entry reads the active window first: windows open, close and
  // switch without telling the tools.
  void SuspendTool() override {
    ReadActiveView();
    tools::SuspendTool();
  }
  void ResumeTool() override {
    ReadActiveView();
    tools::ResumeTool();
  }
  void SelectTool(P_icon* tool, bool hideFirst, int variant) override {
    ReadActiveView();
    tools::SelectTool(tool, hideFirst, variant);
  }
  void ReselectLastTool(bool hideFirst) override {
    ReadActiveView();
    tools::ReselectLastTool(hideFirst);
  }
  void SetupClipView() override {
    ReadActiveView();
    tools::SetupClipView();
  }
  void ShowToolFeedback() override {
    ReadActiveView();
    tools::ShowToolFeedback();
  }
  void HideToolFeedback() override {
    ReadActiveView();
    tools::HideToolFeedback();
  }
  void UpdateToolFeedback(bool hide, bool show) override {
    ReadActiveView();
    tools::UpdateToolFeedback(hide, show);
  }
  void RepaintFeedback() override {
    ReadActiveView();
    tools::RepaintCanvasFeedback();
  }
  P_icon* CurrentTool() const override { return tools::Context().CurrentTool; }
  platform::TCursor CurrentToolCursor() const override { return tools::Context().CurrentTool->Cursor; }
  TToolAttributes CurrentToolAttributes() const override {
    const P_icon& t = *tools::Context().CurrentTool;
    return {t.Flags,
            t.TakesUndo,
            t.ClearsSelection,
            t.EdgeMode,
            t.SnapsToGrid,
            t.HelpContext,
            t.Clicks,
            QString::fromStdString(t.IconName),
            QString::fromStdString(t.StatusHint)};
  }
  QPoint SnapToGrid(QPoint p) const override {
    int x = p.x(), y = p.y();
    tools::SnapToGrid(x, y);
    return {x, y};
  }
  QChar BrushModeLetter() const override {
    static const char letters[] = {'P', 'C', 'R'};
    const unsigned mode = tools::Context().Brush.ColorMode;
    return QLatin1Char(mode < 3 ? letters[mode] : 'P');
  }
};

}  // namespace

void ReadActiveView() {
  tools::ToolContext& c = tools::Context();
  TImageForm* w = ActiveImageWindow();
  c.CurImage = w ? &w->Doc : nullptr;
  if (!w) return;
  const QSize visible = w->MaxSize->VisibleSize();
  c.View = {w->ShowBuf->GetZoom(), w->MaxSize->HorzPosition(), w->MaxSize->VertPosition(), visible.width(),
            visible.height()};
}

void InstallToolCore() {
  static QtToolHost host;
  static ToolCoreLink link;
  tools::Context().Host = &host;
  SetToolLink(&link);

  UndoHooks& hooks = CurrentUndoHooks();
  static_assert(sizeof(TBrushInfoBytes) == sizeof(tools::BrushInfo));
  hooks.GetBrushInfo = [](TBrushInfoBytes& bytes) { std::memcpy(bytes, &tools::Context().Brush, sizeof bytes); };
  hooks.SetBrushInfo = [](const TBrushInfoBytes& bytes) { std::memcpy(&tools::Context().Brush, bytes, sizeof bytes); };
  hooks.BrushRestored = tools::BrushRestored;
  hooks.ResetBrush = tools::ResetBrush;
}

}  // namespace pixmora
