// A form like the program's browser: a tree panel on the left and a form
// storage keeping the placement and the panel's width in the registry.
#pragma once

#include "components/kit/form_storage.h"
#include "platform/extctrls.h"
#include "platform/forms.h"

namespace kit_test {

class TBrowseForm : public platform::TForm {
  Q_OBJECT
public:
  // Built as a form file would load it; Prepare runs before EndLoad, so
  // handlers and settings it makes are the form file's.
  explicit TBrowseForm(platform::TComponent* AOwner, const std::function<void(TBrowseForm*)>& Prepare = {})
      : TForm(AOwner) {
    BeginLoad();
    SetName(QStringLiteral("BrowseForm"));
    SetCaption(QStringLiteral("Browser"));
    SetBounds(100, 80, 500, 340);
    TreePanel = new platform::TPanel(this, this);
    TreePanel->SetName(QStringLiteral("TreePanel"));
    TreePanel->SetAlign(platform::alLeft);
    TreePanel->SetWidth(185);
    FormStorage1 = new kit::TFormStorage(this);
    FormStorage1->SetName(QStringLiteral("FormStorage1"));
    FormStorage1->SetIniFileName(QStringLiteral("Software\\Dorvain\\PX"));
    FormStorage1->SetIniSection(QStringLiteral("Browser"));
    FormStorage1->SetUseRegistry(true);
    FormStorage1->setProperty("StoredProps", QStringList{QStringLiteral("TreePanel.Width")});
    if (Prepare) Prepare(this);
    EndLoad();
  }

  platform::TPanel* TreePanel;
  kit::TFormStorage* FormStorage1;
};

}  // namespace kit_test
