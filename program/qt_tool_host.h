// The tool core's host in the program: the image windows and the shell's
// services behind tools::ToolHost, over the shell's texts, boxes and main
// window (ShellToolHost).
#pragma once

#include <QPainter>

#include "program/shell_tool_host.h"

namespace pixmora {

class TImageForm;

// The active image window: the one with the focus, else the newest; null
// when none is open.
TImageForm* ActiveImageWindow();

class QtToolHost : public ShellToolHost {
public:
  void SetStatusText(int panel, const std::string& text) override;
  void CheckMenuItem(const std::string& name, bool checked) override;
  void InvalidateView(int left, int top, int right, int bottom) override;
  void RepaintViewNow(int left, int top, int right, int bottom) override;
  void WarpPointer(int viewX, int viewY) override;
  void OverlayXorLine(int x1, int y1, int x2, int y2) override;
  void SetViewCursors(int cursor) override;
  void SetActiveViewCursor(int cursor) override;
  void BeginBarUpdate() override;
  void EndBarUpdate() override;
  void HideOptionBar(tools::P_icon* oldTool, tools::P_icon* newTool) override;
  void ShowOptionBar(tools::P_icon* tool) override;
  void NextClickStage() override;
  void SetButtonGlyph(tools::ToolButton* button, int variant, bool markMore) override;
  void SetButtonHint(tools::ToolButton* button, const std::string& hint) override;
  void SetButtonDown(tools::ToolButton* button, bool down) override;
  std::string AppendHotKeyText(const std::string& hint, int hotKey) override;
  void PauseActivityTimer(bool paused) override;
  void SetSwatchColour(bool background, std::uint32_t pixel) override;
  int NextUntitledNumber() override;
  void UpdateCaption() override;
  void CloseUndoForm() override;
};

// Puts the sixteen tool cursors into their screen slots (-59 .. -44), from
// the program's cursor resources; a picture that does not load leaves its
// slot as it was. Needs the application object.
void LoadToolCursors();

}  // namespace pixmora
