#include "tools/colour/icon_panel.h"

#include "app/services/tool_link.h"
#include "components/docking/toolbar_button.h"
#include "platform/extctrls.h"

using namespace platform;

namespace tools {

unsigned char IconPanelState[2] = {0, 0};
TIconPanel* IconPanel = nullptr;

TIconPanelLink& IconPanelLink() {
  static TIconPanelLink link;
  return link;
}

TIconPanel::TIconPanel(TComponent* AOwner) : TForm(AOwner) {
  // No Name: the next long press makes a new panel while this one may still
  // wait to be freed.
  SetBorderStyle(bsNone);
  SetBorderIcons(TBorderIcons());
  // A tool window, not a pop-up: a pop-up closes on any outside click, which
  // would leave no way for the tool palette to keep it open.
  setWindowFlag(Qt::Tool);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  SetShowHint(true);
  // Holds the focus itself, so that Esc reaches it.
  setFocusPolicy(Qt::StrongFocus);
  IconPanelState[0] = 1;

  IconBevel = new TBevel(this, this);
  IconBevel->SetName("IconBevel");
  IconBevel->SetStyle(bsRaised);
  IconBevel->SetShape(bsBox);

  for (int i = 0; i < IconPanelButtonCount; ++i) {
    auto* button = new docking::TToolbarButtonEx(this, this);
    button->SetBounds(0, 0, 32, 32);
    button->SetTag(i);
    button->SetShowHint(true);
    button->OnClick = [this](TComponent* s) { IconSelected(s); };
    IconPanelButtons[i] = button;
  }

  OnKeyPress = [this](TComponent* s, char16_t& key) { CloseForm2(s, key); };
  OnDeactivate = [this](TComponent* s) { CloseForm(s); };
  OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
  IconPanel = this;
}

TIconPanel::~TIconPanel() {
  if (IconPanel == this) IconPanel = nullptr;
}

docking::TToolbarButtonEx* TIconPanel::GroupButton() const {
  return reinterpret_cast<docking::TToolbarButtonEx*>(Tag());
}

void TIconPanel::SetGroupButton(docking::TToolbarButtonEx* button) { SetTag(reinterpret_cast<qintptr>(button)); }

void TIconPanel::IconSelected(TComponent* Sender) {
  docking::TToolbarButtonEx* groupButton = GroupButton();
  const TIconPanelLink& link = IconPanelLink();
  if (groupButton && Sender) {
    const int group = int(groupButton->Tag());
    const int variant = (link.FirstVariant ? link.FirstVariant(group) : 0) + int(Sender->Tag());
    if (link.VariantGlyph) groupButton->SetGlyph(link.VariantGlyph(variant));
    if (link.SetCurrentVariant) link.SetCurrentVariant(group, variant);
    // A variant whose tool is not there (yet) selects nothing.
    if (P_icon* tool = link.VariantTool ? link.VariantTool(variant) : nullptr)
      pixmora::Tools().SelectTool(tool, true, variant);
  }
  Close();
}

void TIconPanel::CloseForm2(TComponent*, char16_t& Key) {
  if (Key == 27) Close();
}

void TIconPanel::CloseForm(TComponent*) {
  if (IconPanelState[0]) Close();
}

void TIconPanel::FormClose(TComponent*, TCloseAction& Action) {
  IconPanelState[1] = 0;
  Action = caFree;
}

}  // namespace tools

#include "moc_icon_panel.cpp"
