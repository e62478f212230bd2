/*
 * Keeps tool groups and their variants in two tables and turns mouse actions on the group buttons
 * into tool selections or a variant panel. AddToolButton fills the tables: a group is an unbroken
 * run of ToolVariants, and its button's Tag is the group's index, by which GroupOf finds the way
 * back from an event. A left press on a group of several variants starts iconTimer_ with the
 * button in the timer's Tag, a release stops it, and ShowIconPanel opens the panel for that
 * button. The panel and the main window are reached through Windows(), which may be null.
 */
#include "app/forms/tool_palette.h"

#include <QPainter>
#include <QPolygon>

#include "app/forms/palette_tools.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "components/docking/toolbar_button.h"
#include "components/kit/timerlist.h"
#include "platform/bitmaps.h"
#include "platform/colors.h"
#include "platform/controls.h"
#include "platform/screen.h"

using namespace platform;

namespace pixmora {

TPaletteWindows::~TPaletteWindows() = default;

namespace {
TPaletteWindows* installedWindows = nullptr;
}

// Only the pointer is kept, so the object must stay alive while installed.
void SetPaletteWindows(TPaletteWindows* windows) { installedWindows = windows; }

// The palette's own windows come first. The installed ones are looked up on each call, so a
// palette made before SetPaletteWindows finds them too.
TPaletteWindows* TToolPalette::Windows() const { return windows_ ? windows_ : installedWindows; }

int TPaletteWindows::ScreenWidth() const { return Screen()->Width(); }

void AppendHotKeyText(QString& text, int hotKey) {
  if (hotKey == 0) return;
  text += QStringLiteral(" (");
  if (hotKey & hkAlt) text += LangText(QStringLiteral("Alt")) + QLatin1Char('+');
  if (hotKey & hkShift) text += LangText(QStringLiteral("Shift")) + QLatin1Char('+');
  if (hotKey & hkCtrl) text += LangText(QStringLiteral("Ctrl")) + QLatin1Char('+');
  // The low byte is the key's character: 0x42 gives B, so with Shift and Ctrl the text ends in
  // "Shift+Ctrl+B)" where those names are not translated.
  text += QChar(char16_t(hotKey & 0xFF));
  text += QLatin1Char(')');
}

// Paints into the given bitmap itself. Without antialiasing the small triangle keeps hard pixel
// edges.
void DrawVariantMark(TBitmap& glyph) {
  const QColor shadow = ColorToQColor(cl3DDkShadow);
  glyph.Canvas()->Paint([&](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(shadow, 0));
    p.setBrush(shadow);
    p.drawPolygon(QPolygon({QPoint(22, 24), QPoint(24, 24), QPoint(24, 22)}));
  });
}

TToolPalette::TToolPalette(TControl* toolPanel, TPaletteTools& tools, kit::TKitTimerEvent* iconTimer,
                           TPaletteWindows* windows)
    : toolPanel_(toolPanel), tools_(tools), iconTimer_(iconTimer), windows_(windows) {}

TToolPalette::~TToolPalette() = default;

// The variant's own name is preferred, and the translated name of the tool stands in when that is
// empty. variant must be a filled index, as it is not checked here.
QString TToolPalette::VariantHint(int variant, int hotKey) const {
  P_icon* tool = ToolVariants[variant].tool;
  QString hint = tools_.VariantHint(tool, variant);
  if (hint.isEmpty()) hint = LangText(tools_.IconName(tool));
  AppendHotKeyText(hint, hotKey);
  return hint;
}

// A refused new group returns -1, while a refused variant returns the last group's index, which is
// also -1 when there is no group yet.
int TToolPalette::AddToolButton(const QString& resourceName, P_icon* tool, int hotKey, int groupIndex, HINSTANCE module,
                                int columns) {
  const bool newGroup = columns != 0;
  // Both tables have room for every palette the program builds; past them,
  // or with no group to join, nothing is added.
  if (newGroup ? LastToolGroup + 1 >= MaxToolGroups : LastToolGroup < 0) return newGroup ? -1 : LastToolGroup;
  if (!newGroup && ToolGroups[LastToolGroup].count >= MaxGroupVariants) return LastToolGroup;
  if (ToolVariantCount >= MaxToolVariants) return newGroup ? -1 : LastToolGroup;

  // Loaded before anything changes, so a missing picture leaves no half group.
  auto glyph = std::make_unique<TBitmap>();
  {
    TBitmap loaded;
    loaded.LoadFromResourceName(module, resourceName);
    glyph->Assign(&loaded);
  }

  if (newGroup) {
    ++LastToolGroup;
    TToolGroup& g = ToolGroups[LastToolGroup];
    g = TToolGroup{};
    // The group starts at the next free slot: with 5 variants stored, first and current are 5 and
    // its further variants take 6, 7 and so on. Only the last group can grow, or the runs would
    // overlap.
    g.first = g.current = ToolVariantCount;
    g.columns = columns;
  }
  const int group = LastToolGroup;
  TToolGroup& g = ToolGroups[group];
  const int variant = ToolVariantCount++;
  ToolVariants[variant].glyph = std::move(glyph);
  ToolVariants[variant].tool = tool;

  if (newGroup) {
    auto* button = new docking::TToolbarButtonEx(toolPanel_, toolPanel_->ClientWidget());
    g.button = button;
    button->SetTag(group);
    button->SetGlyph(ToolVariants[variant].glyph.get());
    button->SetGroupIndex(groupIndex);
    button->SetAllowAllUp(true);
    button->SetFlat(FlatIcons);
    button->SetHint(VariantHint(variant, hotKey));
    button->SetShowHint(true);
    button->OnMouseDown = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
      IconMouseDown(s, b, sh, x, y);
    };
    button->OnMouseUp = [this](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
      IconMouseUp(s, b, sh, x, y);
    };
    button->OnClick = [this](TComponent* s) { IconMouseClick(s); };
    // Even groups go left and odd ones right, two to a row: group 5 sits at x 28 and y 5 / 2 * 28
    // = 56.
    button->SetBounds(group % 2 ? ToolButtonSize : 0, group / 2 * ToolButtonSize, ToolButtonSize, ToolButtonSize);
    button->Widget()->show();
    g.count = 0;
    g.hotKey = hotKey;
  } else {
    // Reached from the group's second variant on, the first time there is something for a long
    // press to show.
    g.button->SetAllowAllUp(false);
    DrawVariantMark(*g.button->Glyph());
  }
  tools_.SetButton(tool, g.button);
  ++g.count;
  return group;
}

void TToolPalette::ShowToolVariant(docking::TToolbarButtonEx* button, P_icon* tool, int variant) {
  TToolGroup* g = GroupOf(button);
  // The right-click tool shares the button but is no variant, so selecting it leaves the picture
  // and the current variant alone.
  if (!g || (g->altTool && tool == g->altTool)) return;
  if (variant == -1) {
    for (int v = g->first; v < g->first + g->count; ++v)
      if (ToolVariants[v].tool == tool) {
        variant = v;
        break;
      }
  }
  // Also catches a failed search, since -1 is below any first. A group with first 5 and count 3
  // accepts 5 to 7.
  if (variant < g->first || variant >= g->first + g->count) return;
  g->current = variant;
  button->SetGlyph(ToolVariants[variant].glyph.get());
  // The picture was just replaced, so the mark has to be drawn on the new one.
  if (g->count > 1) DrawVariantMark(*button->Glyph());
  button->SetHint(VariantHint(variant, g->hotKey));
}

void TToolPalette::RetranslateHints() {
  // LastToolGroup is an index, not a count, hence <=; at -1 the loop does not run.
  for (int i = 0; i <= LastToolGroup; ++i) {
    const TToolGroup& g = ToolGroups[i];
    g.button->SetHint(VariantHint(g.current, g.hotKey));
  }
}

// Applies to the group added last, so call it before the next group is opened.
void TToolPalette::SetGroupAltTool(P_icon* tool, int altHotKey) {
  if (LastToolGroup < 0) return;
  TToolGroup& g = ToolGroups[LastToolGroup];
  g.altTool = tool;
  g.altHotKey = altHotKey;
  tools_.SetButton(tool, g.button);
}

TToolGroup* TToolPalette::GroupOf(TComponent* button) {
  if (!button) return nullptr;
  const qintptr tag = button->Tag();
  // The tag alone proves nothing, as another component may carry a tag in range; the stored button
  // must match too.
  if (tag < 0 || tag > LastToolGroup || ToolGroups[tag].button != button) return nullptr;
  return &ToolGroups[tag];
}

void TToolPalette::CloseIconPanel() {
  if (IconPanelState.Open && Windows()) Windows()->CloseIconPanel();
}

void TToolPalette::IconMouseDown(TComponent* Sender, TMouseButton, TShiftState Shift, int, int) {
  // Stops a count left from an earlier press before anything else, so a right press cannot end in
  // a panel.
  iconTimer_->SetEnabled(false);
  TToolGroup* g = GroupOf(Sender);
  if (!g) return;
  if (Shift & ssRight) {
    if (g->altTool) {
      CloseIconPanel();
      Tools().SelectTool(g->altTool, true, -1);
    }
    return;
  }
  CloseIconPanel();
  if (g->count >= 2) {
    // The timer's Tag carries the pressed button to ShowIconPanel.
    iconTimer_->SetTag(reinterpret_cast<qintptr>(g->button));
    iconTimer_->SetEnabled(true);
  }
}

void TToolPalette::IconMouseUp(TComponent*, TMouseButton, TShiftState, int, int) {
  // A release within the timer's period makes the press a plain click.
  iconTimer_->SetEnabled(false);
  if (!Windows()) return;
  if (IconPanelState.Open) Windows()->FocusIconPanel();
  else Windows()->RaiseMainForm();
}

void TToolPalette::IconMouseClick(TComponent* Sender) {
  TToolGroup* g = GroupOf(Sender);
  if (!g) return;
  // Selecting may move the focus; the open panel must not close for that.
  IconPanelState.CloseOnDeactivate = false;
  Tools().SelectTool(ToolVariants[g->current].tool, true, g->current);
  // Set to true whatever it was before, so from the first click on the panel may close when
  // deactivated.
  IconPanelState.CloseOnDeactivate = true;
  if (IconPanelState.Open && Windows()) Windows()->FocusIconPanel();
}

void TToolPalette::ShowIconPanel(TComponent*) {
  // Stopped at once, so one long press opens one panel.
  iconTimer_->SetEnabled(false);
  CloseIconPanel();
  auto* button = reinterpret_cast<docking::TToolbarButtonEx*>(iconTimer_->Tag());
  TToolGroup* g = GroupOf(button);
  if (!g || !Windows()) return;
  const TIconPanelLayout layout =
      IconPanelLayout(g->count, g->columns, button->ClientToScreen(QPoint(0, 0)), Windows()->ScreenWidth());
  std::vector<TIconPanelItem> items;
  for (int i = 0; i < g->count; ++i) {
    const int variant = g->first + i;
    // Hot key 0 leaves the shortcut out: it belongs to the group and is shown in the button's
    // hint.
    items.push_back({layout.Buttons[std::size_t(i)], ToolVariants[variant].glyph.get(), VariantHint(variant, 0)});
  }
  Windows()->Opener = this;
  // Open stays as it was when no panel was shown.
  if (Windows()->OpenIconPanel(layout.Bounds, items, button)) IconPanelState.Open = true;
}

}  // namespace pixmora
