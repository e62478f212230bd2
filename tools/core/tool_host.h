// Every call from the tool core to the windows. Undo goes to the undo engine
// (app/document/undo.h) on the current image, not through here. The program implements it
// with Qt (program/qt_tool_host.*), tests with a recording fake. Each default
// does nothing, as a program without that window would; the palette, the
// option bar and the dialogs of later work override theirs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/message_box_codes.h"

namespace pixmora {
class UDBuffer;
}

namespace tools {

class P_icon;
struct ToolButton;

// A rectangle on the screen, in screen pixels.
struct ScreenRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The flags of LangMessageBox for a refusal: an exclamation mark and an OK button.
constexpr unsigned ErrorIcon = platform::MB_OK | platform::MB_ICONEXCLAMATION;

class ToolHost {
public:
  virtual ~ToolHost();

  // ---- status panels of the active image window (0 brush mode, 1 position,
  // 2 sizes, 3 the tool's hint) ----
  virtual void SetStatusText(int /*panel*/, const std::string& /*text*/) {}

  // ---- the active image view, in view pixels (right and bottom exclusive) ----
  virtual void InvalidateView(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {}
  // Repaints that part at once, so a preview keeps up with the mouse.
  virtual void RepaintViewNow(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {}
  // Moves the mouse pointer onto a point of the active view.
  virtual void WarpPointer(int /*viewX*/, int /*viewY*/) {}
  // The view overlay: inside the view's paint (RepaintFeedback) a line drawn
  // over the image with an XOR composition, end points inclusive.
  virtual void OverlayXorLine(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}

  // ---- cursors (screen cursor indices -59 .. -44) ----
  virtual void SetViewCursors(int /*cursor*/) {}       // every open image view
  virtual void SetActiveViewCursor(int /*cursor*/) {}  // the active one

  // ---- the image window's click sequence ----
  // Advances ClickStage after a click the tool ended itself.
  virtual void NextClickStage() {}

  // ---- the tool palette ----
  // The button's glyph becomes that of the variant; markMore draws the small
  // triangle that says the button holds more tools.
  virtual void SetButtonGlyph(ToolButton* /*button*/, int /*variant*/, bool /*markMore*/) {}
  virtual void SetButtonHint(ToolButton* /*button*/, const std::string& /*hint*/) {}
  virtual void SetButtonDown(ToolButton* /*button*/, bool /*down*/) {}
  // The hint with the group's hot key appended.
  virtual std::string AppendHotKeyText(const std::string& hint, int /*hotKey*/) { return hint; }

  // ---- the option bar and the main window's bottom dock ----
  virtual void BeginBarUpdate() {}
  // Ends the update and fits the main window's height to the visible bars.
  virtual void EndBarUpdate() {}
  virtual void HideOptionBar(P_icon* /*oldTool*/, P_icon* /*newTool*/) {}
  virtual void ShowOptionBar(P_icon* /*tool*/) {}

  // ---- the main window ----
  virtual void SetHelpContext(int /*context*/) {}
  virtual void CloseUndoForm() {}  // the undo/redo step list, when open
  virtual void CheckMenuItem(const std::string& /*name*/, bool /*checked*/) {}
  virtual void PauseActivityTimer(bool /*paused*/) {}
  // The Tools and Palette bars stay on top of the main window only (true)
  // or float as other windows do.
  virtual void SetToolbarsFloating(bool /*onMainWindowOnly*/) {}
  // Off while a dialog's run works on the image.
  virtual void EnableMainWindow(bool /*enable*/) {}
  virtual void ActivateMainWindow() {}
  // A message handed to the main window's dispatcher; its result.
  virtual std::intptr_t SendToMainWindow(unsigned /*msg*/, std::uintptr_t /*wParam*/, std::intptr_t /*lParam*/) {
    return 0;
  }
  // The colour dialog on the plug-ins' own swatch, captioned by the key;
  // the colour chosen (pixel 0x00RRGGBB), else the one given.
  virtual std::uint32_t PickColour(std::uint32_t pixel, const std::string& /*captionKey*/) { return pixel; }
  // The main window as a plug-in's parent window; null without one.
  virtual void* MainWindowHandle() { return nullptr; }

  // ---- the main window's colour swatches ----
  // The drawing (or background) swatch takes pixel (0x00RRGGBB) with its hue,
  // saturation and value, and the tools follow it (ColorsChanged).
  virtual void SetSwatchColour(bool /*background*/, std::uint32_t /*pixel*/) {}

  // ---- the active image window's document ----
  // The number for a document that loses its name, counted on.
  virtual int NextUntitledNumber() { return 0; }
  // The caption names the document again.
  virtual void UpdateCaption() {}

  // ---- the image windows, numbered from 1 in their list's order ----
  virtual int ImageWindowCount() { return 0; }
  // The active window's number; 0 while none is open.
  virtual int ActiveWindowNumber() { return 0; }
  // The document of that window; null for a number outside 1 .. count.
  virtual pixmora::UDBuffer* WindowDocument(int /*number*/) { return nullptr; }
  // The active window's scroll area on the screen, where a dialog first
  // opens; false without one.
  virtual bool ActiveScrollArea(ScreenRect& /*area*/) { return false; }
  // The active view shows its window's document again, after it showed
  // other pixels or the document's pixels moved.
  virtual void ShowDocumentAgain() {}
  // The whole active view is painted again.
  virtual void InvalidateWholeView() {}
  // The active view is laid out again at the zoom in force, as after a
  // change of the image's size.
  virtual void ApplyZoom() {}
  // A key goes to the active image window's hot keys, as if pressed there,
  // so the program's keys work while a dialog has the focus; shift holds
  // the platform's shift-state bits.
  virtual void HandKeyToImageWindow(std::uint16_t& /*key*/, unsigned /*shift*/) {}
  // The end colours of the program's caption gradients (platform colour
  // values) for a dialog's caption; false leaves the dialog's own.
  virtual bool CaptionEndColours(std::int32_t& /*active*/, std::int32_t& /*inactive*/) { return false; }

  // ---- texts and message boxes ----
  virtual std::string LangText(const std::string& key) { return key; }
  virtual int LangMessageBox(const std::string& /*key*/, const std::string& /*captionKey*/, unsigned /*flags*/) {
    return 0;
  }
  // A box of a text already in the language (a message made of several).
  virtual int MessageBox(const std::string& /*text*/, const std::string& /*caption*/, unsigned /*flags*/) { return 0; }
};

}  // namespace tools
