// The page printer's progress form: which page goes to the printer, a bar,
// and Cancel.
#pragma once

#include "platform/comctrls.h"
#include "platform/extctrls.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"

namespace docking {

class TPPPrnPrgDlg : public platform::TForm {
  Q_OBJECT
public:
  // Built in published order, centred on the screen.
  explicit TPPPrnPrgDlg(platform::TComponent* AOwner);

  platform::TBevel* Bevel;
  platform::TLabel* lblStatus;
  platform::TLabel* lblPageNumber;
  platform::TProgressBar* ProgBar;
  platform::TButton* btnCancel;
};

}  // namespace docking
