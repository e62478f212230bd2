// The question the settings loader asks on the first run, when no user level
// is stored: Novice or Expert. The level can be changed later in the
// preferences.
#pragma once

#include "platform/forms.h"

namespace docking {
class TCaptionPainter;
}
namespace platform {
class TButton;
class TLabel;
}  // namespace platform

namespace pixmora {

class TAskLevelForm : public platform::TForm {
  Q_OBJECT
public:
  explicit TAskLevelForm(platform::TComponent* AOwner);

  platform::TLabel* Info = nullptr;
  platform::TButton* NoviceBtn = nullptr;
  platform::TButton* ExpertBtn = nullptr;
  docking::TCaptionPainter* Cap = nullptr;

  // Set "Level" to 0 or 1; the buttons' modal result then ends the question.
  void NoviceBtnClick(platform::TComponent* Sender);
  void ExpertBtnClick(platform::TComponent* Sender);
  void FormClose(platform::TComponent* Sender, platform::TCloseAction& Action);
};

// Asks modally; returns "Level" afterwards (unchanged when the question was
// closed without a button).
int AskUserLevel();

}  // namespace pixmora
