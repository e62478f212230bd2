// A ToolHost that records every call, in order, as one line of text each, and
// tools that record their operations into the same log: the tool manager's
// tests compare call orders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/document/udbuffer.h"
#include "app/document/undo_hooks.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace tools::testing {

using Log = std::vector<std::string>;

class FakeToolHost : public ToolHost {
public:
  explicit FakeToolHost(Log& log) : log_(log) {}

  void SetStatusText(int panel, const std::string& text) override;
  void InvalidateView(int left, int top, int right, int bottom) override;
  void RepaintViewNow(int left, int top, int right, int bottom) override;
  void WarpPointer(int viewX, int viewY) override;
  void OverlayXorLine(int x1, int y1, int x2, int y2) override;
  void SetViewCursors(int cursor) override;
  void SetActiveViewCursor(int cursor) override;
  void SetButtonGlyph(ToolButton* button, int variant, bool markMore) override;
  void SetButtonHint(ToolButton* button, const std::string& hint) override;
  void SetButtonDown(ToolButton* button, bool down) override;
  std::string AppendHotKeyText(const std::string& hint, int hotKey) override;
  void BeginBarUpdate() override;
  void EndBarUpdate() override;
  void HideOptionBar(P_icon* oldTool, P_icon* newTool) override;
  void ShowOptionBar(P_icon* tool) override;
  void SetHelpContext(int context) override;
  void CloseUndoForm() override;
  void CheckMenuItem(const std::string& name, bool checked) override;
  void PauseActivityTimer(bool paused) override;
  // Logs the number it gives, counting on from NextUntitled.
  int NextUntitledNumber() override;
  void UpdateCaption() override;
  // Logs "Swatch(draw|back,RRGGBB)" and, as the program's swatches do, gives
  // the context that colour.
  void SetSwatchColour(bool background, std::uint32_t pixel) override;
  // "<key>" in angle brackets, so a test sees that a text was translated.
  std::string LangText(const std::string& key) override;
  int LangMessageBox(const std::string& key, const std::string& captionKey, unsigned flags) override;

  // How tools are named in the log: their IconName, else "?".
  static std::string Name(const P_icon* tool);

  int NextUntitled = 1;

private:
  void Add(std::string line) { log_.push_back(std::move(line)); }
  Log& log_;
};

// A tool whose six operations write "<IconName>.<operation>" into the log.
class RecordingTool : public P_icon {
public:
  RecordingTool(Log& log, const ToolFields& fields) : P_icon(fields), log_(log) {}

  void ShowFeedback() override { log_.push_back(IconName + ".ShowFeedback"); }
  void RepaintFeedback() override { log_.push_back(IconName + ".RepaintFeedback"); }
  void HideFeedback() override { log_.push_back(IconName + ".HideFeedback"); }
  void Click() override { log_.push_back(IconName + ".Click"); }
  void Activate() override;
  void Deactivate(P_icon* next) override { log_.push_back(IconName + ".Deactivate(" + FakeToolHost::Name(next) + ")"); }

  // Run by Activate after it logged, for commands that do something.
  std::function<void()> OnActivate;

private:
  Log& log_;
};

// While it lives, the undo engine's UndoStep and TrimUndo calls are logged
// as "UndoStep(redo|no redo)" and "TrimUndo(l,t,r,b)", in order with the
// host's calls; the hooks it replaced come back after.
class UndoLog {
public:
  explicit UndoLog(Log& log);
  ~UndoLog();
  UndoLog(const UndoLog&) = delete;
  UndoLog& operator=(const UndoLog&) = delete;

private:
  pixmora::UndoHooks previous_;
};

// While it lives, the undo engine refuses every step, as it does one that
// gets no memory.
class RefusedUndoSteps {
public:
  RefusedUndoSteps();
  ~RefusedUndoSteps();
  RefusedUndoSteps(const RefusedUndoSteps&) = delete;
  RefusedUndoSteps& operator=(const RefusedUndoSteps&) = delete;

private:
  decltype(pixmora::UndoHooks::Pushing) previous_;
};

// A fresh context with the fake host installed for one test, over a shell
// context of its own and a 20 x 10 image; the undo engine's calls go into
// the same log.
class ToolTestContext {
public:
  ToolTestContext();

  // The calls logged so far that start with prefix.
  Log Calls(const std::string& prefix) const {
    Log out;
    for (const std::string& s : log)
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }

  Log log;
  FakeToolHost host{log};
  UndoLog undoLog{log};
  pixmora::TToolContext shared;
  ToolContext context{shared};
  pixmora::UDBuffer image;

private:
  ScopedContext scope_{context};
};

}  // namespace tools::testing
