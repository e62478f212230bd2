/*
 * Turns each call that a tool or the undo engine makes during a test into a line of text in one
 * shared log, so a test can check the order of calls across all of them. Most host methods do
 * nothing else; a few also return an answer or change the context, since the tools depend on it.
 * The undo guards replace hooks when constructed and put them back when destroyed, so guards on
 * the same hook must end in reverse order. ToolTestContext joins the parts into a context ready
 * for use.
 */
#include "tests/tools/fake_tool_host.h"

#include <cstdio>
#include <string>

namespace tools::testing {

namespace {
// Joined without spaces; tests compare whole lines, so a change of format here breaks their
// expected text. OverlayXorLine uses it for two end points as well.
std::string Rect(int l, int t, int r, int b) {
  return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b);
}
// A button is known in the log by its Tag, so tests need distinct tags to tell buttons apart.
std::string Button(const ToolButton* b) { return b ? "button" + std::to_string(b->Tag) : "null"; }
}  // namespace

std::string FakeToolHost::Name(const P_icon* tool) {
  if (!tool) return "null";
  return tool->IconName.empty() ? "?" : tool->IconName;
}

void FakeToolHost::SetStatusText(int panel, const std::string& text) {
  Add("StatusText(" + std::to_string(panel) + "," + text + ")");
}
void FakeToolHost::InvalidateView(int l, int t, int r, int b) { Add("InvalidateView(" + Rect(l, t, r, b) + ")"); }
void FakeToolHost::RepaintViewNow(int l, int t, int r, int b) { Add("RepaintViewNow(" + Rect(l, t, r, b) + ")"); }
void FakeToolHost::WarpPointer(int x, int y) {
  Add("WarpPointer(" + std::to_string(x) + "," + std::to_string(y) + ")");
}
void FakeToolHost::OverlayXorLine(int x1, int y1, int x2, int y2) {
  Add("OverlayXorLine(" + Rect(x1, y1, x2, y2) + ")");
}
void FakeToolHost::SetViewCursors(int cursor) { Add("ViewCursors(" + std::to_string(cursor) + ")"); }
void FakeToolHost::SetActiveViewCursor(int cursor) { Add("ActiveViewCursor(" + std::to_string(cursor) + ")"); }
void FakeToolHost::SetButtonGlyph(ToolButton* b, int variant, bool markMore) {
  Add("ButtonGlyph(" + Button(b) + "," + std::to_string(variant) + (markMore ? ",mark)" : ")"));
}
void FakeToolHost::SetButtonHint(ToolButton* b, const std::string& hint) {
  Add("ButtonHint(" + Button(b) + "," + hint + ")");
}
void FakeToolHost::SetButtonDown(ToolButton* b, bool down) {
  Add("ButtonDown(" + Button(b) + (down ? ",down)" : ",up)"));
}
// The key code is printed as one character: "Brush" with 66 becomes "Brush (B)". Nothing is
// logged.
std::string FakeToolHost::AppendHotKeyText(const std::string& hint, int hotKey) {
  return hint + " (" + char(hotKey) + ")";
}
void FakeToolHost::BeginBarUpdate() { Add("BeginBarUpdate"); }
void FakeToolHost::EndBarUpdate() { Add("EndBarUpdate"); }
void FakeToolHost::HideOptionBar(P_icon* oldTool, P_icon* newTool) {
  Add("HideOptionBar(" + Name(oldTool) + "," + Name(newTool) + ")");
}
void FakeToolHost::ShowOptionBar(P_icon* tool) { Add("ShowOptionBar(" + Name(tool) + ")"); }
void FakeToolHost::SetHelpContext(int context) { Add("HelpContext(" + std::to_string(context) + ")"); }
void FakeToolHost::CloseUndoForm() { Add("CloseUndoForm"); }
void FakeToolHost::CheckMenuItem(const std::string& name, bool checked) {
  Add("CheckMenuItem(" + name + (checked ? ",on)" : ",off)"));
}
void FakeToolHost::PauseActivityTimer(bool paused) { Add(paused ? "ActivityTimer(paused)" : "ActivityTimer(running)"); }
// The number is logged before it is raised: starting at 1, the first call logs and returns 1 and
// leaves 2 for the next.
int FakeToolHost::NextUntitledNumber() {
  Add("NextUntitledNumber(" + std::to_string(NextUntitled) + ")");
  return NextUntitled++;
}
void FakeToolHost::UpdateCaption() { Add("UpdateCaption"); }
void FakeToolHost::SetSwatchColour(bool background, std::uint32_t pixel) {
  // Six digits and the terminator fit; leading zeros are kept, so 0x00B000 reads "00B000".
  char hex[8];
  std::snprintf(hex, sizeof hex, "%06X", unsigned(pixel));
  Add(std::string("Swatch(") + (background ? "back," : "draw,") + hex + ")");
  (background ? Context().BackColor : Context().DrawColor) = pixel;
}
std::string FakeToolHost::LangText(const std::string& key) { return "<" + key + ">"; }
// The answer is 1 whatever the flags, so a tool that asks a question goes the same way in each
// test.
int FakeToolHost::LangMessageBox(const std::string& key, const std::string& captionKey, unsigned flags) {
  Add("MessageBox(" + key + "," + captionKey + "," + std::to_string(flags) + ")");
  return 1;
}

void RecordingTool::Activate() {
  log_.push_back(IconName + ".Activate");
  // Calling an empty std::function throws, so a tool without a callback skips this.
  if (OnActivate) OnActivate();
}

// All the hooks are copied, but only two are replaced. The lambdas hold the log by reference, so
// it must outlive this object.
UndoLog::UndoLog(Log& log) : previous_(pixmora::CurrentUndoHooks()) {
  pixmora::UndoHooks& hooks = pixmora::CurrentUndoHooks();
  hooks.Stepping = [&log](pixmora::UDBuffer&, bool makeRedo) {
    log.push_back(makeRedo ? "UndoStep(redo)" : "UndoStep(no redo)");
  };
  hooks.Trimming = [&log](pixmora::UDBuffer&, int l, int t, int r, int b) {
    log.push_back("TrimUndo(" + Rect(l, t, r, b) + ")");
  };
}

// Puts back just its own two hooks, so changes made to the others in the meantime stay.
UndoLog::~UndoLog() {
  pixmora::UndoHooks& hooks = pixmora::CurrentUndoHooks();
  hooks.Stepping = previous_.Stepping;
  hooks.Trimming = previous_.Trimming;
}

// The old hook is saved in the initialiser, before the body overwrites it; false is the answer
// that refuses a step.
RefusedUndoSteps::RefusedUndoSteps() : previous_(pixmora::CurrentUndoHooks().Pushing) {
  pixmora::CurrentUndoHooks().Pushing = [](pixmora::UDBuffer&, const std::string&, int, int, int, int) {
    return false;
  };
}

RefusedUndoSteps::~RefusedUndoSteps() { pixmora::CurrentUndoHooks().Pushing = previous_; }

// By now the members exist and the context is already the current one; without these pointers it
// would have no host or image to work on.
ToolTestContext::ToolTestContext() {
  context.Host = &host;
  context.CurImage = &image;
  image.Alloc({20, 10});
}

}  // namespace tools::testing
