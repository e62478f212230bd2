// The start-up steps whose work lies in the layers above the shell: the
// tools' cursors, the text tool's font, the tool palette, the palette bar,
// the option bars and the selection tools. program/ installs its side before
// the main window starts up; until then (and in tests of the shell) the
// defaults answer as a program without those parts.
#pragma once

#include <functional>

namespace pixmora {

class TStartUpLink {
public:
  virtual ~TStartUpLink();

  // The tools' sixteen cursors into the screen's table at -59 .. -44; the
  // main window's constructor loads them.
  virtual void LoadToolCursors() {}
  // The text tool's font.
  virtual void CreateTextFont() {}
  // The tool palette's buttons; then the index of its last group (-1: none).
  virtual void BuildToolPalette() {}
  virtual int LastToolGroup() const { return -1; }
  // The palette bar: the "DefPal" file, else the default colours.
  virtual void BuildPaletteBar() {}
  // No option bar is shown before the first tool is chosen.
  virtual void HideOptionBars() {}
  // The selection tools follow "InstBrush".
  virtual void ApplyInstantBrushOption() {}
  // The fixed-size selection's size.
  virtual void SetFixedSelectionSize(int /*width*/, int /*height*/) {}
};

// The installed side, or the defaults. Set returns the previous one (null for
// the defaults); the caller keeps ownership.
TStartUpLink& StartUpLink();
TStartUpLink* SetStartUpLink(TStartUpLink* link);

// Called with each step's number as the start-up sequence reaches it.
extern std::function<void(int step)> OnStartUpStep;

}  // namespace pixmora
