// The tool palette of the main window: one 28 x 28 button per tool group in
// two columns on the tool panel, each group holding the variants of a tool.
// A click selects the group's current variant, a press held for the icon
// timer's period opens the variant panel beside the button, and a right click
// selects the group's alternate tool (the brush resizer on the brush button).
//
// The tables live as long as the palette; the buttons belong to the tool
// panel, the glyphs to the variant table.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QString>

#include "app/forms/icon_panel_layout.h"
#include "app/services/tool_link.h"
#include "platform/resources.h"
#include "platform/types.h"

namespace platform {
class TBitmap;
class TComponent;
class TControl;
}  // namespace platform

namespace docking {
class TToolbarButtonEx;
}

namespace kit {
class TKitTimerEvent;
}

namespace pixmora {

class TPaletteTools;
class TToolPalette;

constexpr int MaxToolVariants = 128;
constexpr int MaxToolGroups = 32;
constexpr int MaxGroupVariants = 32;
constexpr int ToolButtonSize = 28;

struct TToolVariant {
  std::unique_ptr<platform::TBitmap> glyph;
  P_icon* tool = nullptr;
};

struct TToolGroup {
  docking::TToolbarButtonEx* button = nullptr;
  int first = 0;    // index in ToolVariants of the group's first variant
  int current = 0;  // the variant the button shows and selects
  int count = 0;
  int columns = 0;  // of the variant panel
  int hotKey = 0;
  P_icon* altTool = nullptr;  // selected by a right click
  int altHotKey = 0;
};

// Shared with the variant panel: it closes when deactivated while
// CloseOnDeactivate is set, and Open is set while it is shown.
struct TIconPanelState {
  bool CloseOnDeactivate = false;
  bool Open = false;
};

// A variant panel button: where it sits, its picture and its hint.
struct TIconPanelItem {
  QPoint Pos;
  platform::TBitmap* Glyph = nullptr;
  QString Hint;
};

// What the palette asks of the windows around it. The default has no variant
// panel, so a long press opens nothing.
class TPaletteWindows {
public:
  virtual ~TPaletteWindows();
  // Closes the variant panel (the palette asks only while it is open).
  virtual void CloseIconPanel() {}
  virtual void FocusIconPanel() {}
  // Creates the panel anew with these bounds and buttons, for the pressed
  // group button, and shows it; false when there is no panel to show.
  virtual bool OpenIconPanel(const QRect& /*bounds*/, const std::vector<TIconPanelItem>& /*items*/,
                             docking::TToolbarButtonEx* /*groupButton*/) {
    return false;
  }
  // After a press on the palette: the main window comes to the front when it
  // is the screen's active form.
  virtual void RaiseMainForm() {}
  // The screen's width, for the panel's side.
  virtual int ScreenWidth() const;

  // The palette whose panel is being opened; set before OpenIconPanel.
  TToolPalette* Opener = nullptr;
};

// The windows a palette made without its own uses (the program installs
// the variant panel's side at start-up); null for none.
void SetPaletteWindows(TPaletteWindows* windows);

// Appends " (" + the translated modifiers in the order Alt, Shift, Ctrl, each
// followed by "+", then the key's character and ")"; nothing for 0.
void AppendHotKeyText(QString& text, int hotKey);

// The small triangle in a glyph's lower right corner that tells a long press
// opens more variants.
void DrawVariantMark(platform::TBitmap& glyph);

class TToolPalette {
public:
  // toolPanel owns and shows the buttons; iconTimer is the main window's
  // long-press event (500 ms, stopped); windows may be null.
  TToolPalette(platform::TControl* toolPanel, TPaletteTools& tools, kit::TKitTimerEvent* iconTimer,
               TPaletteWindows* windows = nullptr);
  ~TToolPalette();
  TToolPalette(const TToolPalette&) = delete;
  TToolPalette& operator=(const TToolPalette&) = delete;

  // Adds the glyph of resourceName from module as a variant bound to tool;
  // columns not 0 opens a new group and button. Returns the group's index.
  // A group full at 32 variants takes no more; a missing resource raises
  // EResNotFound and leaves the palette as it was.
  int AddToolButton(const QString& resourceName, P_icon* tool, int hotKey, int groupIndex, platform::HINSTANCE module,
                    int columns);
  // After a language change: every button's hint anew from its current
  // variant and hot key.
  void RetranslateHints();
  // The last group's right-click tool and its hot key.
  void SetGroupAltTool(P_icon* tool, int altHotKey);
  // The hint of a variant: its component's or tool's name, with hotKey.
  QString VariantHint(int variant, int hotKey) const;
  // After the tool was selected: its group (the button's) shows and selects
  // that variant from now on, with the mark and the group's hint. variant -1
  // looks the tool up among the group's variants; the group's right-click
  // tool, or a tool the group does not hold, changes nothing.
  void ShowToolVariant(docking::TToolbarButtonEx* button, P_icon* tool, int variant);

  // The buttons' handlers.
  void IconMouseDown(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X,
                     int Y);
  void IconMouseUp(platform::TComponent* Sender, platform::TMouseButton Button, platform::TShiftState Shift, int X,
                   int Y);
  void IconMouseClick(platform::TComponent* Sender);
  // The icon timer's handler: opens the variant panel of the pressed button.
  void ShowIconPanel(platform::TComponent* Sender);

  // The group whose button this is, or null.
  TToolGroup* GroupOf(platform::TComponent* button);

  std::array<TToolVariant, MaxToolVariants> ToolVariants;
  std::array<TToolGroup, MaxToolGroups> ToolGroups;
  int LastToolGroup = -1;
  int ToolVariantCount = 0;
  TIconPanelState IconPanelState;

  platform::TControl* ToolPanel() const { return toolPanel_; }
  kit::TKitTimerEvent* IconTimer() const { return iconTimer_; }

private:
  void CloseIconPanel();
  TPaletteWindows* Windows() const;

  platform::TControl* toolPanel_;
  TPaletteTools& tools_;
  kit::TKitTimerEvent* iconTimer_;
  TPaletteWindows* windows_;
};

}  // namespace pixmora
