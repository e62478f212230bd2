// TIconPanel: the borderless panel of a tool group's variants that a long
// press on the group's palette button opens. A click on a variant puts its
// glyph on the group button, makes it the group's current variant and
// selects its tool; Esc, or the focus going elsewhere, closes it without a
// choice. It frees itself when closed.
#pragma once

#include <functional>

#include "platform/forms.h"

namespace platform {
class TBevel;
class TBitmap;
}  // namespace platform
namespace docking {
class TToolbarButtonEx;
}
namespace tools {
class P_icon;
}

namespace tools {

constexpr int IconPanelButtonCount = 32;

// [0] set: deactivation closes the panel (the main window clears it while
// it handles a palette click); [1] set while a panel is open.
extern unsigned char IconPanelState[2];

// The tool palette's groups and variants, as the palette installs them.
struct TIconPanelLink {
  std::function<int(int group)> FirstVariant;
  std::function<void(int group, int variant)> SetCurrentVariant;
  std::function<platform::TBitmap*(int variant)> VariantGlyph;
  std::function<P_icon*(int variant)> VariantTool;
};
TIconPanelLink& IconPanelLink();

class TIconPanel : public platform::TForm {
  Q_OBJECT
public:
  explicit TIconPanel(platform::TComponent* AOwner);
  ~TIconPanel() override;

  // The group button that was pressed (also kept in Tag).
  docking::TToolbarButtonEx* GroupButton() const;
  void SetGroupButton(docking::TToolbarButtonEx* button);

  void IconSelected(platform::TComponent* Sender);
  void CloseForm2(platform::TComponent* Sender, char16_t& Key);
  void CloseForm(platform::TComponent* Sender);
  void FormClose(platform::TComponent* Sender, platform::TCloseAction& Action);

  platform::TBevel* IconBevel;
  docking::TToolbarButtonEx* IconPanelButtons[IconPanelButtonCount];
};

// The open panel, or null.
extern TIconPanel* IconPanel;

}  // namespace tools
